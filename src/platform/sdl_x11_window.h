// What SDL cannot do or tell about a window on X11: make it a dialog, and
// say where it really is.
#pragma once

#include <SDL2/SDL.h>

namespace platform {

// Gives a window that is not mapped yet the dialog type
// (_NET_WM_WINDOW_TYPE_DIALOG); nothing elsewhere than on X11.
void MarkX11Dialog(SDL_Window* window);

// The X server's own word on where a window is. SDL works out a window's
// place from each ConfigureNotify it reads, against the window's parent as
// it is when the event is read: an event from before a window manager took
// the window into its frame is added to the frame's place once more (the
// game window reported at twice its place under openbox), and SDL holds the
// pointer in a window by that record. One question to the server when SDL
// reports a move, never once a pass.
//
// The place of the window's top-left corner on the root window, screen
// pixels; false (and x, y untouched) when the driver is not X11 or the
// server cannot tell.
bool X11WindowPlace(SDL_Window* window, int* x, int* y);

}  // namespace platform
