/*
 * Asks the X server directly about an SDL window. X11Of takes the X display and window from SDL's
 * window-manager info, and the two public functions use it to set the dialog window type and to
 * read the window's place on the root. Built without X11 support, both do nothing and report
 * false.
 */
#include "platform/sdl_x11_window.h"

#include <SDL2/SDL_syswm.h>

#if defined(KOMETRIX_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#define KOMETRIX_X11_WINDOW 1
#endif

namespace platform {

#ifdef KOMETRIX_X11_WINDOW

namespace {

// The X11 display and window of an SDL window; false off X11.
bool X11Of(SDL_Window* window, Display** display, ::Window* xw) {
    if (!window) return false;
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo needs the version field filled in first, or it fails.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
    *display = info.info.x11.display;
    *xw = info.info.x11.window;
    return true;
}

}  // namespace

void MarkX11Dialog(SDL_Window* window) {
    Display* d = nullptr;
    ::Window xw = 0;
    if (!X11Of(window, &d, &xw)) return;
    const Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
    const Atom dialog = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(d, xw, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dialog), 1);
}

bool X11WindowPlace(SDL_Window* window, int* x, int* y) {
    Display* d = nullptr;
    ::Window xw = 0;
    if (!X11Of(window, &d, &xw)) return false;
    int rx = 0, ry = 0;
    ::Window child = 0;
    // Translating the window's own (0, 0) into root coordinates gives its top-left corner; a false
    // return leaves x and y untouched.
    if (!XTranslateCoordinates(d, xw, DefaultRootWindow(d), 0, 0, &rx, &ry, &child)) return false;
    *x = rx;
    *y = ry;
    return true;
}

#else

void MarkX11Dialog(SDL_Window*) {}
bool X11WindowPlace(SDL_Window*, int*, int*) { return false; }

#endif

}  // namespace platform
