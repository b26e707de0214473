// The pointer held in a rectangle of the screen by Windows itself
// (ClipCursor): it holds whichever of the game's windows has the keyboard,
// where SDL's rectangle holds only in the one window it belongs to. The
// same interface as the X server's barriers (x11/barriers.h), which the
// pointer uses in its place on Windows.
#pragma once

#include "platform/windowing/image.h"

struct SDL_Window;

namespace platform {

class WindowsClip {
public:
    WindowsClip() = default;
    WindowsClip(const WindowsClip&) = delete;
    WindowsClip& operator=(const WindowsClip&) = delete;

    // True when the window is one of Windows' (SDL's windows video
    // driver); false elsewhere, and the caller confines with SDL.
    bool Open(SDL_Window* window);
    bool Usable() const { return usable_; }
    // Holds the pointer inside r (screen pixels), or frees it (r empty).
    // Call Set with an empty rectangle before SDL_Quit.
    void Set(Rect r);

private:
    bool tried_ = false, usable_ = false;
    bool reportedRefused_ = false;  // the one line when Windows refuses the rectangle
    Rect set_;
    unsigned long long setAt_ = 0;  // GetTickCount64 when set_ was last given to Windows
};

}  // namespace platform
