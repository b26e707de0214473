// SDL's start, before any part of the SDL platform is made: the hints, the
// choice of video driver (an X display straight, Wayland only with a seat),
// SDL_Init with an empty compose table, and from then on the end after a
// lost display. CreateSdlSystem (platform/sdl_system.h) starts here.
#pragma once

#include <string>

namespace platform {

// What the start found out about the display.
struct VideoFound {
    // SDL runs natively on Wayland, where a program cannot place its
    // windows: the scene is shown in one window from the start.
    bool Wayland = false;
    // The compositor can hold the pointer in a window's rectangle (on X11
    // the X server always can).
    bool PointerConstraints = true;
};

// Starts SDL's video, events and timer. False, with one clear line in
// *error, when there is no display to show windows on (no display variable,
// a Wayland display without a seat and no X display, only an off-screen
// driver unless `allowHeadless`) or SDL_Init fails; SDL is then not
// running. *found says what kind of display it is.
bool StartSdlVideo(bool allowHeadless, VideoFound* found, std::string* error);

// Whether SDL, as the environment stands, will try Wayland first:
// SDL_VIDEODRIVER names it, or it is the only display there is.
bool WaylandChosen(const char* videoDriver, const char* x11Display, const char* waylandDisplay);

}  // namespace platform
