#include "platform/sdl_display.h"

#include <SDL2/SDL.h>
#include <X11/Xlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/end_signals.h"

namespace platform {

namespace {

bool Plausible(double dpi) { return std::isfinite(dpi) && dpi >= 24 && dpi <= 2000; }

// Xft.dpi as Xft itself reads it: from the resource database of the
// display (the RESOURCE_MANAGER property that xrdb and the desktops set).
double XftDpi(Display* display) {
    const char* text = XGetDefault(display, "Xft", "dpi");
    if (!text) return 0;
    char* end = nullptr;
    const double dpi = std::strtod(text, &end);
    return end != text && Plausible(dpi) ? dpi : 0;
}

// The resolution the X server gives its screen (its size in millimetres).
double CoreScreenDpi(Display* display) {
    const int screen = DefaultScreen(display);
    const int mm = DisplayWidthMM(display, screen);
    if (mm <= 0) return 0;
    const double dpi = DisplayWidth(display, screen) * 25.4 / mm;
    return Plausible(dpi) ? dpi : 0;
}

}  // namespace

double DesktopDpi() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool x11 = driver && std::strcmp(driver, "x11") == 0;
    Display* display = x11 ? XOpenDisplay(nullptr) : nullptr;
    double dpi = 0;
    if (display) dpi = XftDpi(display);
    // The monitor's physical resolution, where the driver knows it.
    float diagonal = 0, horizontal = 0, vertical = 0;
    if (dpi == 0 && SDL_GetDisplayDPI(0, &diagonal, &horizontal, &vertical) == 0 && Plausible(horizontal))
        dpi = horizontal;
    if (dpi == 0 && display) dpi = CoreScreenDpi(display);
    if (display) XCloseDisplay(display);
    return dpi;
}

namespace {

XIOErrorHandler g_before = nullptr;  // an IO error handler SDL set before ours, if any

// Xlib calls this when the connection to the X server is gone, and ends the
// program itself if it returns: nothing may go on from here.
extern "C" int OnDisplayLost(Display* display) {
    // One line on stderr, the last save (it needs no display), and the end.
    std::fprintf(stderr, "kometrix: the connection to the display %s broke\n",
                 display ? DisplayString(display) : "");
    RunLastSave();
    if (g_before) g_before(display);
    std::_Exit(1);
}

}  // namespace

void CatchDisplayLoss() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    // Xlib's own handler comes back with null and says which it is; another
    // one (SDL's, should it set one) is called after our save.
    XIOErrorHandler previous = XSetIOErrorHandler(nullptr);
    XIOErrorHandler xlibs = XSetIOErrorHandler(OnDisplayLost);
    g_before = previous == xlibs || previous == OnDisplayLost ? nullptr : previous;
}

}  // namespace platform
