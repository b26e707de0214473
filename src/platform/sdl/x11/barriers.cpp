#include "platform/sdl/x11/barriers.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <cstdio>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace platform {

bool X11Barriers::Open(SDL_Window* window) {
    if (tried_ || !window) return usable_;
    tried_ = true;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XFixesQueryExtension(display, &event, &error) || !XFixesQueryVersion(display, &major, &minor) ||
        major < 5)
        return false;
    display_ = display;
    root_ = DefaultRootWindow(display);
    usable_ = true;
    return true;
}

void X11Barriers::Clear() {
    auto* display = static_cast<Display*>(display_);
    for (unsigned long& b : barriers_) {
        if (b != 0) XFixesDestroyPointerBarrier(display, b);
        b = 0;
    }
}

namespace {

// An X error from a barrier the server refuses must not end the program
// (Xlib's own handler exits): it is noted here and the pointer stays free.
bool g_refused = false;
int NoteRefusal(Display*, XErrorEvent*) {
    g_refused = true;
    return 0;
}

}  // namespace

void X11Barriers::Set(Rect r) {
    if (!usable_ || r == set_) return;
    auto* display = static_cast<Display*>(display_);
    Clear();
    set_ = r;
    if (!r.Empty()) {
        // Four lines across the whole screen, each letting the pointer pass
        // only inwards, as SDL draws its own. A side of the rectangle beyond
        // the screen's edge (a menu that reaches past it at a large scale)
        // gets no line: the edge holds the pointer there, and the server
        // refuses a barrier outside the screen.
        const int w = DisplayWidth(display, DefaultScreen(display));
        const int h = DisplayHeight(display, DefaultScreen(display));
        const int x1 = r.X, y1 = r.Y, x2 = r.X + r.W, y2 = r.Y + r.H;
        XSync(display, False);
        g_refused = false;
        int (*before)(Display*, XErrorEvent*) = XSetErrorHandler(NoteRefusal);
        if (x1 > 0 && x1 < w)
            barriers_[0] =
                XFixesCreatePointerBarrier(display, root_, x1, 0, x1, h, BarrierPositiveX, 0, nullptr);
        if (x2 > 0 && x2 < w)
            barriers_[1] =
                XFixesCreatePointerBarrier(display, root_, x2, 0, x2, h, BarrierNegativeX, 0, nullptr);
        if (y1 > 0 && y1 < h)
            barriers_[2] =
                XFixesCreatePointerBarrier(display, root_, 0, y1, w, y1, BarrierPositiveY, 0, nullptr);
        if (y2 > 0 && y2 < h)
            barriers_[3] =
                XFixesCreatePointerBarrier(display, root_, 0, y2, w, y2, BarrierNegativeY, 0, nullptr);
        XSync(display, False);
        const bool refused = g_refused;
        if (refused) {
            // Whatever was made of them is let go: half a confinement
            // would trap the pointer in a strip.
            Clear();
            XSync(display, False);
        }
        XSetErrorHandler(before);
        if (refused) {
            if (!reportedRefused_) {
                reportedRefused_ = true;
                std::fprintf(stderr, "kometrix: the X server refused to hold the pointer in the menu\n");
            }
        }
    }
    XFlush(display);
}

}  // namespace platform
