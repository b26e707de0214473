// Where the build has no X11 (no such desktop to run on): what the SDL back
// end asks of the X server answers "cannot tell" and does nothing. The
// build chooses this file or the X11 room, x11/ (CMakeLists.txt).
#include <SDL2/SDL.h>

#include "platform/sdl/x11/barriers.h"
#include "platform/sdl/x11/display.h"
#include "platform/sdl/x11/keys.h"
#include "platform/sdl/x11/scene.h"
#include "platform/sdl/x11/window.h"

namespace platform {

// barriers
bool X11Barriers::Open(SDL_Window*) { return false; }
void X11Barriers::Clear() {}
void X11Barriers::Set(Rect) {}

// display
X11Dpi AskX11Dpi() { return {}; }
void CatchX11DisplayLoss() {}

// keys
void AttachX11Keys(SDL_Window*) {}
void WatchX11Events() {}
bool IsX11KeyRelease(const SDL_Event&) { return false; }
void NoteX11Input(const SDL_Event&) {}
unsigned long X11LastInputTime() { return 0; }
int X11KeyDown(int) { return -1; }

// scene (in the browser the page enlarges it: emscripten/scene.cpp)
#ifndef __EMSCRIPTEN__
bool X11Scene::Open(SDL_Window*) { return false; }
void X11Scene::Close() {}
void X11Scene::FreePicture() {}
bool X11Scene::Fit(int, int, int, int, int) { return false; }
void X11Scene::Show(Rect) {}
void X11Scene::Flush() {}
void X11Scene::ShowAll(int, int) {}
#endif

// window
bool ShowWindow(SDL_Window* window) {
    SDL_ShowWindow(window);
    return true;
}
void MarkX11Dialog(SDL_Window*) {}
bool MarkX11Fullscreen(SDL_Window*) { return false; }
bool X11WindowPlace(SDL_Window*, int*, int*) { return false; }
bool X11ManagerMisplacesTransients(SDL_Window*) { return false; }
bool X11Unmanage(SDL_Window*) { return false; }

}  // namespace platform
