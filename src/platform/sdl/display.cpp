/*
 * Finds the desktop's dots per inch by taking X11's Xft.dpi first, then SDL's horizontal reading
 * for display 0, then the X11 screen's resolution; on X11 it also has a lost display connection
 * caught.
 */
#include "platform/sdl/display.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstring>

#include "platform/sdl/x11/display.h"

namespace platform {

namespace {

bool OnX11() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "x11") == 0;
}

}  // namespace

double DesktopDpi() {
    const X11Dpi x11 = OnX11() ? AskX11Dpi() : X11Dpi{};
    double dpi = x11.Xft;
    // The monitor's physical resolution, where the driver knows it.
    float diagonal = 0, horizontal = 0, vertical = 0;
    // A horizontal reading that is not finite or not plausible is skipped, so the X11 screen's
    // value decides.
    if (dpi == 0 && SDL_GetDisplayDPI(0, &diagonal, &horizontal, &vertical) == 0 &&
        std::isfinite(horizontal) && PlausibleDpi(horizontal))
        dpi = horizontal;
    if (dpi == 0) dpi = x11.Screen;
    return dpi;
}

void CatchDisplayLoss() {
    if (OnX11()) CatchX11DisplayLoss();
}

}  // namespace platform
