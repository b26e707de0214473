// What SDL cannot do or tell about a window on X11: make it a dialog, say
// where it really is, and keep it out of a window manager that misplaces it.
#pragma once

#include <SDL2/SDL.h>

namespace platform {

// How long ShowWindow waits for a window manager to show a window.
constexpr Uint64 kShowWaitMs = 5000;

// SDL_ShowWindow without its wait that can have no end. On X11 SDL maps a
// window and then waits, without a limit, for the server to report it
// mapped: when the window manager that got the request quits or is
// replaced before it answers, the report never comes and the game hangs
// before its first frame. Here the window is mapped and watched; when the
// manager asked is gone, it is asked for again (the server maps it, or the
// next manager does), and SDL gets a window that is mapped already. False
// when no manager has shown it within kShowWaitMs: the game goes on, and
// SDL takes the window as shown when the report comes with its events.
// Elsewhere than on X11 it is SDL_ShowWindow.
bool ShowWindow(SDL_Window* window);

// Gives a window that is not mapped yet the dialog type
// (_NET_WM_WINDOW_TYPE_DIALOG) and the time of the player's latest press
// (_NET_WM_USER_TIME); nothing elsewhere than on X11.
void MarkX11Dialog(SDL_Window* window);

// Asks for a window that is not mapped yet to be shown fullscreen
// (_NET_WM_STATE_FULLSCREEN, read by a window manager when the window is
// mapped); false, and nothing done, elsewhere than on X11.
bool MarkX11Fullscreen(SDL_Window* window);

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

// True when the running window manager is known to put a transient window
// of the utility kind elsewhere than it asks to be: weston's X window
// manager places it at its parent's corner, whatever place it carries (it
// measures the offset between the two inside their own frames, where both
// sit at the same margin), and lets no managed window move afterwards.
// False off X11 and under every other manager.
bool X11ManagerMisplacesTransients(SDL_Window* window);

// Takes a window that is not mapped yet out of the window manager's hands
// (override-redirect): it is shown where it asks to be, and no manager
// stacks, frames or focuses it. False off X11.
bool X11Unmanage(SDL_Window* window);

}  // namespace platform
