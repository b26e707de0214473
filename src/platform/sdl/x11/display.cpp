#include "platform/sdl/x11/display.h"

#include <X11/Xlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/os/end_signals.h"

namespace platform {

namespace {

bool Plausible(double dpi) { return std::isfinite(dpi) && PlausibleDpi(dpi); }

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

X11Dpi AskX11Dpi() {
    X11Dpi dpi;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return dpi;
    dpi.Xft = XftDpi(display);
    dpi.Screen = CoreScreenDpi(display);
    XCloseDisplay(display);
    return dpi;
}

void CatchX11DisplayLoss() {
    // Xlib's own handler comes back with null and says which it is; another
    // one (SDL's, should it set one) is called after our save.
    XIOErrorHandler previous = XSetIOErrorHandler(nullptr);
    XIOErrorHandler xlibs = XSetIOErrorHandler(OnDisplayLost);
    g_before = previous == xlibs || previous == OnDisplayLost ? nullptr : previous;
}

}  // namespace platform
