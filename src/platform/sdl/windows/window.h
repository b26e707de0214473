// The game's windows as Windows alone treats them.
#pragma once

struct SDL_Window;

namespace platform {

// Makes owner the owner of window: Windows keeps an owned window above its
// owner, hides it with it, and gives it no button of its own in the task
// bar (SDL 2.26 does not do this for SDL_SetWindowModalFor on Windows).
// False when either is not one of Windows' windows.
bool SetWindowsOwner(SDL_Window* window, SDL_Window* owner);

// The session ending (log-off, shutdown) reaches the game window as
// WM_ENDSESSION, sent, not posted, so beyond SDL's message hook: the
// window's procedure is wrapped to keep a better score (RunLastSave) and
// end the program as by SIGTERM, without the farewell box. Once, for the
// game window.
void WatchWindowsSession(SDL_Window* game);

}  // namespace platform
