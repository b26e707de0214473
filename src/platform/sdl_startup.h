// SDL's start, before any part of the SDL platform is made: the hints, the
// choice of video driver (an X display straight, Wayland only with a seat),
// SDL_Init with an empty compose table, and from then on the end after a
// lost display. CreateSdlSystem (platform/sdl_system.h) starts here.
#pragma once

#include <string>

namespace platform {

// Starts SDL's video, events and timer. False, with one clear line in
// *error, when there is no display to show windows on (no display variable,
// a Wayland display without a seat and no X display, only an off-screen
// driver unless `allowHeadless`) or SDL_Init fails; SDL is then not
// running. On Wayland says once on stderr that the compositor places the
// windows.
bool StartSdlVideo(bool allowHeadless, std::string* error);

}  // namespace platform
