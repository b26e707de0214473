// The SDL implementation of System: the only code that includes SDL.
//
// Every form becomes a borderless window of the form's inner size (times the
// scale), placed where the form's Left/Top (twips) say; positions are set,
// never read back.
// The first form added is the game window (in the task list, with its caption
// and icon; closing it asks the game to close); every later form is a menu
// window that floats above it and stays out of the task list. Pictures are
// composed in memory and put on the window surfaces (no GPU renderer), and
// text is drawn with the Liberation Sans faces carried inside the program.
#pragma once

#include <memory>
#include <string>

#include "platform/system.h"
#ifdef _WIN32
// ShowOutputInParentConsole, which main() calls first on Windows.
#include "platform/os/windows/console.h"
#endif

namespace platform {

// Starts SDL's video, text and sound. Returns null and puts one clear line
// into *error when there is no display to show windows on (DISPLAY unset,
// or only an off-screen driver came up) or video cannot start. Problems that
// the game survives (no sound device, no font) are reported with one line
// on stderr each and leave those parts silent or blank.
//
// Everything is shown at a whole-pixel scale of 1 to 4 chosen here: the
// desktop's resolution in multiples of 96 dpi, as far as the game window and
// its menu fit on the display; KOMETRIX_SCALE (1 to 4) overrides it, and
// `scale` (1 to 4, the command line's --scale; 0: not given) overrides both.
// The game itself keeps working in its own pixels and twips.
//
// allowHeadless: the tests drive this backend under SDL's dummy video
// driver, which the program itself refuses.
//
// display: fullscreen or the windows at start; Remembered takes the choice
// the player last made with F11 or Alt+Return (platform/settings.h).
enum class DisplayStart : unsigned char { Remembered, Fullscreen, Window };
std::unique_ptr<System> CreateSdlSystem(std::string* error, bool allowHeadless = false, int scale = 0,
                                        DisplayStart display = DisplayStart::Window);

}  // namespace platform
