#include "platform/sdl_x11_window.h"

#include <SDL2/SDL_syswm.h>

#if defined(KOMETRIX_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#define KOMETRIX_X11_WINDOW 1
#endif

namespace platform {

#ifdef KOMETRIX_X11_WINDOW

void MarkX11Dialog(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
    Display* d = info.info.x11.display;
    const Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
    const Atom dialog = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(d, info.info.x11.window, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dialog), 1);
}

namespace {
// The window's ancestor that is a child of the root: a window manager's
// frame, or the window itself when it has none.
Window TopLevel(Display* d, Window w) {
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(d, w, &root, &parent, &children, &n)) return w;
        if (children) XFree(children);
        if (parent == root || parent == 0) return w;
        w = parent;
    }
}
}  // namespace

void StackBelow(SDL_Window* lower, SDL_Window* upper) {
    SDL_SysWMinfo lo, up;
    SDL_VERSION(&lo.version);
    SDL_VERSION(&up.version);
    if (!lower || !upper || SDL_GetWindowWMInfo(lower, &lo) != SDL_TRUE || lo.subsystem != SDL_SYSWM_X11 ||
        SDL_GetWindowWMInfo(upper, &up) != SDL_TRUE || up.subsystem != SDL_SYSWM_X11)
        return;
    Display* d = lo.info.x11.display;
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, lo.info.x11.window, &a) || !a.override_redirect) return;
    XWindowChanges c{};
    c.sibling = TopLevel(d, up.info.x11.window);
    c.stack_mode = Below;
    XConfigureWindow(d, lo.info.x11.window, CWSibling | CWStackMode, &c);
    XFlush(d);
}

#else

void MarkX11Dialog(SDL_Window*) {}
void StackBelow(SDL_Window*, SDL_Window*) {}

#endif

}  // namespace platform
