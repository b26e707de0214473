// The X server's own word on a key, for the one thing SDL's key state
// cannot tell: SDL reports every held key released when the keyboard focus
// leaves a window, and the auto-repeats of a key still held as new presses
// in the next.
#pragma once

struct SDL_Window;
union SDL_Event;

namespace platform {

// Learns the X display from one of the program's windows; does nothing
// when the video driver is not X11.
void AttachX11Keys(SDL_Window* window);

// Has SDL hand on the X server's own events as window-system messages
// (after SDL_Init), so that a key's real release can be told from a key-up
// SDL makes up when the keyboard focus moves; does nothing off X11.
void WatchX11Events();

// True when the event is the window-system message of a key release from
// the X server: the key-up SDL makes of it is the very next event it sends.
bool IsX11KeyRelease(const SDL_Event& event);

// Keeps the time of the player's latest key or button press from the X
// server's messages; X11LastInputTime gives it (0 before the first, and off
// X11). A window opened in answer to that press carries it, so that a
// window manager's focus-stealing prevention lets it come up in front.
void NoteX11Input(const SDL_Event& event);
unsigned long X11LastInputTime();

// 1 when the key of this virtual-key code (Return, Escape, the menus'
// Space and Backspace, and the arrows) is down on the X server now, 0 when
// it is up, -1 when that cannot be told (no X11, or another key).
int X11KeyDown(int vk);

}  // namespace platform
