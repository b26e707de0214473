#include "platform/sdl/startup.h"

#include <strings.h>

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/os/end_signals.h"
#include "platform/sdl/display.h"
#include "platform/sdl/wayland/probe.h"

namespace platform {

bool WaylandChosen(const char* videoDriver, const char* x11Display, const char* waylandDisplay) {
    if (videoDriver && *videoDriver) return strcasecmp(videoDriver, "wayland") == 0;
    // SDL tries X11 before Wayland: with both displays there, X11 wins.
    return !(x11Display && *x11Display) && waylandDisplay && *waylandDisplay;
}

namespace {

bool RealVideoDriver(const char* driver) {
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0 &&
           std::strcmp(driver, "evdev") != 0;
}

}  // namespace

bool StartSdlVideo(bool allowHeadless, VideoFound* found, std::string* error) {
    *found = VideoFound{};
    // Window surfaces go straight to the X server; without this SDL would
    // route them through an OpenGL texture and load a GPU driver for it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A windowed game leaves the desktop compositor and screensaver alone.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A click that gives one of our windows the focus is a click all the
    // same: SDL would drop it, and a click on a menu entry, just after the
    // window manager handed the focus to the game window, did nothing.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
    // Without any display to talk to, say so in one line before SDL probes
    // its drivers (some of them print complaints of their own).
    const bool haveDisplayVariable = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (!haveDisplayVariable && !std::getenv("SDL_VIDEODRIVER")) {
        *error = "kometrix: no display found (is DISPLAY set?)";
        return false;
    }
    // An X display alone: go straight to it, so that a display that cannot
    // be opened is reported as such and not after a round of other drivers.
    const char* x11 = std::getenv("DISPLAY");
    if (x11 && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
#else
    // Windows and the browser: the one display there is, which SDL's
    // driver finds.
    const char* x11 = nullptr;
#endif
    SDL_SetHint(SDL_HINT_APP_NAME, "Kometrix");
    // Every window of ours is borderless: on Wayland no decoration library
    // need be loaded (it only complains when it finds no plugin).
    SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0");
    // SDL would turn SIGTERM and SIGINT into a quit event, which the game
    // could not tell from the window's close; the game catches them itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    CatchEndSignals();

    // The window class names the desktop entry (its StartupWMClass), so that
    // docks and task bars put the game under its launcher's icon. SDL reads
    // it from the environment only; a class the player set stays.
#if defined(__unix__) && !defined(__EMSCRIPTEN__)
    setenv("SDL_VIDEO_X11_WMCLASS", "kometrix", 0);
#endif

    // SDL would crash on a Wayland compositor without a seat: take its X
    // display instead where there is one, or say why the game cannot run.
    WaylandGlobals globals;
    bool waylandChosen = WaylandChosen(std::getenv("SDL_VIDEODRIVER"), x11, std::getenv("WAYLAND_DISPLAY"));
    if (waylandChosen) globals = ProbeWayland();
    if (globals.Seat == WaylandSeat::Missing) {
        if (!x11) {
            *error = "kometrix: the Wayland display offers no keyboard and no pointer (no seat)";
            return false;
        }
        std::fprintf(stderr,
                     "kometrix: the Wayland display offers no keyboard and no pointer (no seat); "
                     "playing on the X display %s\n",
                     x11);
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
        waylandChosen = false;
    }

    const std::string cannotOpen =
        std::string("kometrix: cannot open the display") + (x11 ? std::string(" ") + x11 : "");
#if defined(__unix__) && !defined(__EMSCRIPTEN__)
    // SDL opens an X input method for typed text, and the input method reads
    // the locale's whole compose table (some 5,000 lines: 9 ms, a third of
    // SDL_Init). The game takes no typed text, only keys: it gets an empty
    // table. Only for SDL_Init: the browser that Information opens gets the
    // player's own.
    // Not on Wayland: xkbcommon there reads the file itself and calls an
    // empty one an error.
    const bool emptyCompose = std::getenv("XCOMPOSEFILE") == nullptr && !waylandChosen;
    if (emptyCompose) setenv("XCOMPOSEFILE", "/dev/null", 1);
    const int initialised = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
    if (emptyCompose) unsetenv("XCOMPOSEFILE");
#else
    SDL_SetMainReady();  // our own main() is the program's entry
    const int initialised = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
#endif
    if (initialised != 0) {
        *error = cannotOpen + " (" + SDL_GetError() + ")";
        return false;
    }
    // Without a display SDL quietly starts an invisible off-screen driver.
    if (!allowHeadless && !RealVideoDriver(SDL_GetCurrentVideoDriver())) {
        SDL_Quit();
        *error = x11 ? cannotOpen : "kometrix: no display found (is DISPLAY set?)";
        return false;
    }
    // Wayland gives SDL no framebuffer of its own: window surfaces go
    // through a texture there. Nor does it let a program place its windows:
    // the platform shows the scene in one window instead.
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "wayland") == 0) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
        found->Wayland = true;
        found->PointerConstraints = globals.PointerConstraints;
    }
    // From here on a broken connection to the display ends the program
    // after the last save.
    CatchDisplayLoss();
    return true;
}

}  // namespace platform
