// A pointer confinement of the X server's own (XFixes pointer barriers): it
// holds the pointer in a rectangle of the screen whichever of the game's
// windows has the keyboard, where SDL's rectangle holds only in the one
// window it belongs to, and never beyond that window's edges.
#pragma once

#include "platform/windowing/image.h"

struct SDL_Window;

namespace platform {

class X11Barriers {
public:
    X11Barriers() = default;
    X11Barriers(const X11Barriers&) = delete;
    X11Barriers& operator=(const X11Barriers&) = delete;

    // Learns the X display from one of the program's windows; false when
    // there are no barriers to be had (another video driver, an X server
    // without XFixes 5), and the caller confines with SDL.
    bool Open(SDL_Window* window);
    bool Usable() const { return usable_; }
    // Holds the pointer inside r (screen pixels), or frees it (r empty).
    // Call Set with an empty rectangle before SDL_Quit.
    void Set(Rect r);

private:
    void Clear();
    bool tried_ = false, usable_ = false;
    bool reportedRefused_ = false;  // the one line when the server refuses a barrier
    void* display_ = nullptr;       // SDL's own connection (Display*)
    unsigned long root_ = 0;        // the root window of its screen
    unsigned long barriers_[4]{};   // left, right, top, bottom; 0 for none
    Rect set_;
};

}  // namespace platform
