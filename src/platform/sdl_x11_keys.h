// The X server's own word on a key, for the one thing SDL's key state
// cannot tell: SDL reports every held key released when the keyboard focus
// leaves a window, and the auto-repeats of a key still held as new presses
// in the next.
#pragma once

struct SDL_Window;

namespace platform {

// Learns the X display from one of the program's windows; does nothing
// when the video driver is not X11.
void AttachX11Keys(SDL_Window* window);

// 1 when the key of this virtual-key code (Return, Escape, and the menus'
// Space and Backspace) is down on the X server now, 0 when it is up, -1
// when that cannot be told (no X11, or another key).
int X11KeyDown(int vk);

}  // namespace platform
