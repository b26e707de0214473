// What SDL cannot do with a window on X11: make it a dialog, and stack our
// own unmanaged windows below a managed one.
#pragma once

#include <SDL2/SDL.h>

namespace platform {

// Gives a window that is not mapped yet the dialog type
// (_NET_WM_WINDOW_TYPE_DIALOG); nothing elsewhere than on X11.
void MarkX11Dialog(SDL_Window* window);
// Puts `lower` directly below `upper` (below its window manager's frame,
// when it has one), when `lower` is a window no window manager manages (an
// override-redirect pop-up, which no manager could stack below anything);
// nothing for a managed one, nothing elsewhere than on X11.
void StackBelow(SDL_Window* lower, SDL_Window* upper);

}  // namespace platform
