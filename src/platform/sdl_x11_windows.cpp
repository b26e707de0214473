/*
 * Finds where an SDL window's top-left corner sits on the X root window by asking the server,
 * using SDL's window-manager info. Without X11 support it only reports false.
 */
#include "platform/sdl_x11_windows.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#if defined(KOMETRIX_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#define KOMETRIX_X11_WINDOWS 1
#endif

namespace platform {

#ifdef KOMETRIX_X11_WINDOWS

bool X11WindowPlace(SDL_Window* window, int* x, int* y) {
    if (!window) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    const ::Window xw = info.info.x11.window;
    int rx = 0, ry = 0;
    ::Window child = 0;
    // The window's own origin, translated to root coordinates, is the corner.
    if (!XTranslateCoordinates(display, xw, DefaultRootWindow(display), 0, 0, &rx, &ry, &child)) return false;
    *x = rx;
    *y = ry;
    return true;
}

#else

bool X11WindowPlace(SDL_Window*, int*, int*) { return false; }

#endif

}  // namespace platform
