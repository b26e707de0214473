// The X server's own word on where a window is. SDL works out a window's
// place from each ConfigureNotify it reads, against the window's parent as
// it is when the event is read: an event from before a window manager took
// the window into its frame is added to the frame's place once more (the
// game window reported at twice its place under openbox), and SDL holds the
// pointer in a window by that record. One question to the server when SDL
// reports a move, never once a pass.
#pragma once

struct SDL_Window;

namespace platform {

// The place of the window's top-left corner on the root window, screen
// pixels; false (and x, y untouched) when the driver is not X11 or the
// server cannot tell.
bool X11WindowPlace(SDL_Window* window, int* x, int* y);

}  // namespace platform
