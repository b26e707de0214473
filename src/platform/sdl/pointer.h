// The pointer of the SDL platform: confined to a rectangle of the display
// while the menu is up (platform/confinement.h says which). On X11 the X
// server's pointer barriers hold it, whichever of the game's windows has
// the keyboard. Elsewhere SDL's rectangle of one window does, which SDL
// enforces only while that window has the keyboard focus and never beyond
// its edges; in the one window (fullscreen, native Wayland) the menu's
// rectangle there. A grab is never used, since a grabbing window would swallow
// every click meant for the others.
#pragma once

#include <vector>

#include "platform/sdl/windows.h"
#ifdef _WIN32
#include "platform/sdl/windows/clip.h"
#else
#include "platform/sdl/x11/barriers.h"
#endif
#include "platform/windowing/confinement.h"
#include "platform/windowing/image.h"
#include "platform/windowing/scale.h"

namespace platform {

class SdlPointer {
public:
    SdlPointer(const ScreenScale& scale, SdlWindows& windows) : scale_(scale), windows_(windows) {}
    SdlPointer(const SdlPointer&) = delete;
    SdlPointer& operator=(const SdlPointer&) = delete;

    // System::ClipCursor: a rectangle of layout pixels; one covering the
    // display lifts the confinement.
    void Clip(int left, int top, int right, int bottom);
    // Applies the confinement the game asked for anew, after the windows or
    // the focus changed; `force` sets it even when it looks unchanged (the
    // window system may have dropped it).
    void Renew(bool force);
    // A window moved: the confinement moves with it.
    void Moved(SdlWindow& w);
    // A window is about to be hidden: the confinement leaves it.
    void Leave(SdlWindow& w);
    // Frees the pointer on every window (a message box, the end), keeping
    // what the game asked for.
    void Lift();
    // The window system cannot hold the pointer (a Wayland compositor
    // without pointer constraints, where SDL's call succeeds and holds
    // nothing): the game says so once when it asks, and goes on.
    void CannotHold() { cannotHold_ = true; }

private:
    void Apply(bool force);
    void ApplyInWindow(bool force);
    std::vector<WindowPlace> Places() const;

    const ScreenScale& scale_;
    SdlWindows& windows_;
    // What the game asked for (screen pixels) and what is applied (a window
    // and a rectangle in its coordinates).
    bool wanted_ = false;
    Rect request_;
    SdlWindow* window_ = nullptr;
    Rect applied_;
#ifdef _WIN32
    WindowsClip barriers_;  // Windows' own ClipCursor, screen-wide as the barriers
#else
    X11Barriers barriers_;
#endif
    bool reportedClip_ = false;
    bool cannotHold_ = false;
    bool inOne_ = false;  // applied_ holds in the one window
};

}  // namespace platform
