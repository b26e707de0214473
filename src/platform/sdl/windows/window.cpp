#include "platform/sdl/windows/window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <csignal>
#include <cstdio>

#include "platform/os/end_signals.h"

#include <windows.h>

namespace platform {

namespace {

HWND Handle(SDL_Window* window) {
    if (!window) return nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WINDOWS) return nullptr;
    return info.info.win.window;
}

WNDPROC g_sdlProcedure = nullptr;  // SDL's procedure of the game window

LRESULT CALLBACK SessionProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The session ends for certain: nothing after this returns is sure to
    // run. The score first, then the end the other outside requests take.
    if (message == WM_ENDSESSION && wParam) {
        RunLastSave();
        EndBySignal(SIGTERM);
    }
    return CallWindowProcW(g_sdlProcedure, hwnd, message, wParam, lParam);
}

}  // namespace

bool SetWindowsOwner(SDL_Window* window, SDL_Window* owner) {
    HWND w = Handle(window), o = Handle(owner);
    if (!w || !o) return false;
    // The owner, despite the index's name; 0 returned is an error only
    // when the last error says so (there was no owner before).
    SetLastError(0);
    return SetWindowLongPtrW(w, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(o)) != 0 || GetLastError() == 0;
}

void WatchWindowsSession(SDL_Window* game) {
    HWND w = Handle(game);
    if (!w || g_sdlProcedure) return;
    g_sdlProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SessionProcedure)));
    if (!g_sdlProcedure)
        std::fprintf(stderr,
                     "kometrix: a score better than the stored one is not kept when Windows ends the "
                     "session (error %lu)\n",
                     static_cast<unsigned long>(GetLastError()));
}

}  // namespace platform
