// The message box of the SDL platform: our own form (platform/message_box.h)
// in a dialog window of its own, centred over the game window, and a modal
// wait for its answer in which no pass of the game runs.
#pragma once

#include <string>

#include "platform/sdl/keys.h"
#include "platform/sdl/windows.h"
#include "platform/system.h"
#include "platform/windowing/scale.h"

namespace platform {

class SdlMessageBox {
public:
    SdlMessageBox(const ScreenScale& scale, SdlWindows& windows, SdlKeys& keys, TextRenderer& text)
        : scale_(scale), windows_(windows), keys_(keys), text_(text) {}
    SdlMessageBox(const SdlMessageBox&) = delete;
    SdlMessageBox& operator=(const SdlMessageBox&) = delete;

    // Shows the box and waits for the answer; the windows below are
    // repainted when the window system asks, and nothing else happens. The
    // caller frees the pointer before and sets the keys and the focus right
    // after.
    MessageBoxResult Run(const std::string& text, const std::string& title);

private:
    const ScreenScale& scale_;
    SdlWindows& windows_;
    SdlKeys& keys_;
    TextRenderer& text_;
};

}  // namespace platform
