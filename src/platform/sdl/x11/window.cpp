#include "platform/sdl/x11/window.h"

#include <SDL2/SDL_syswm.h>

#include <string>

#include "platform/sdl/x11/keys.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace platform {

namespace {

// The X11 display and window of an SDL window; false off X11.
bool X11Of(SDL_Window* window, Display** display, ::Window* xw) {
    if (!window) return false;
    SDL_SysWMinfo info;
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
    // Opened in answer to the player's latest press: with its time a window
    // manager gives it the focus and the top when it is mapped. Without it
    // mutter's focus-stealing prevention now and then kept the focus on the
    // menu and stacked the box just below it.
    if (const unsigned long time = X11LastInputTime(); time != 0) {
        const Atom userTime = XInternAtom(d, "_NET_WM_USER_TIME", False);
        const long value = static_cast<long>(time);
        XChangeProperty(d, xw, userTime, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&value), 1);
    }
}

bool MarkX11Fullscreen(SDL_Window* window) {
    Display* d = nullptr;
    ::Window xw = 0;
    if (!X11Of(window, &d, &xw)) return false;
    const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
    const Atom full = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
    XChangeProperty(d, xw, state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&full),
                    1);
    return true;
}

bool X11WindowPlace(SDL_Window* window, int* x, int* y) {
    Display* d = nullptr;
    ::Window xw = 0;
    if (!X11Of(window, &d, &xw)) return false;
    int rx = 0, ry = 0;
    ::Window child = 0;
    if (!XTranslateCoordinates(d, xw, DefaultRootWindow(d), 0, 0, &rx, &ry, &child)) return false;
    *x = rx;
    *y = ry;
    return true;
}

namespace {

// The check window a window manager names on the root
// (_NET_SUPPORTING_WM_CHECK); 0 without one. The name stays on the root when
// its manager quits: the window itself is then gone.
::Window ManagerCheckWindow(Display* d) {
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    ::Window wm = 0;
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &n, &after,
                           &data) == Success &&
        data && type == XA_WINDOW && format == 32 && n == 1)
        wm = *reinterpret_cast<const ::Window*>(data);
    if (data) XFree(data);
    return wm;
}

// Runs ask(), which questions a window manager's check window: one that is
// gone (a manager that just quit) is an error, not a reason to end the
// program. Errors of earlier requests still go to the handler before.
template <class Ask>
auto IgnoringErrors(Display* d, Ask ask) {
    XSync(d, False);
    XErrorHandler old = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    auto answer = ask();
    XSync(d, False);
    XSetErrorHandler(old);
    return answer;
}

// The running window manager's check window; 0 when none runs (or one that
// names none).
::Window LiveManager(Display* d) {
    const ::Window wm = ManagerCheckWindow(d);
    if (wm == 0) return 0;
    XWindowAttributes a;
    return IgnoringErrors(d, [&] { return XGetWindowAttributes(d, wm, &a) != 0; }) ? wm : 0;
}

bool IsMapped(Display* d, ::Window xw) {
    XWindowAttributes a;
    return XGetWindowAttributes(d, xw, &a) != 0 && a.map_state != IsUnmapped;
}

// The name the running window manager gives itself on its check window
// (_NET_WM_NAME); empty without one.
std::string ManagerName(Display* d) {
    const Atom name = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    const ::Window wm = ManagerCheckWindow(d);
    if (wm == 0) return {};
    return IgnoringErrors(d, [&] {
        Atom type = 0;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        std::string result;
        if (XGetWindowProperty(d, wm, name, 0, 64, False, utf8, &type, &format, &n, &after, &data) ==
                Success &&
            data && format == 8)
            result.assign(reinterpret_cast<const char*>(data), n);
        if (data) XFree(data);
        return result;
    });
}

}  // namespace

bool ShowWindow(SDL_Window* window) {
    Display* d = nullptr;
    ::Window xw = 0;
    if (!X11Of(window, &d, &xw) || (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) != 0) {
        SDL_ShowWindow(window);
        return true;
    }
    // Mapped and raised, as SDL maps it; a window manager maps it in a few
    // milliseconds. Whether the manager asked still runs is looked at only
    // when it takes longer (a name left behind by one that quit earlier
    // counts as asked, and is found gone then).
    ::Window asked = ManagerCheckWindow(d);
    XMapRaised(d, xw);
    const Uint64 start = SDL_GetTicks64();
    Uint64 lookedAtManager = start;
    while (!IsMapped(d, xw)) {
        const Uint64 now = SDL_GetTicks64();
        if (now - start >= kShowWaitMs) return false;
        if (now - lookedAtManager >= 20) {
            lookedAtManager = now;
            // The manager that got the request quit (or another replaced
            // it) before it answered: the request went with it. Asked
            // again, the server maps the window, or the next manager does.
            if (const ::Window live = LiveManager(d); live != asked) {
                asked = live;
                XMapRaised(d, xw);
            }
        }
        SDL_Delay(1);
    }
    // Mapped: SDL records the window as shown and does not wait.
    SDL_ShowWindow(window);
    return true;
}

bool X11ManagerMisplacesTransients(SDL_Window* window) {
    Display* d = nullptr;
    ::Window xw = 0;
    if (!X11Of(window, &d, &xw)) return false;
    return ManagerName(d) == "Weston WM";
}

bool X11Unmanage(SDL_Window* window) {
    Display* d = nullptr;
    ::Window xw = 0;
    if (!X11Of(window, &d, &xw)) return false;
    XSetWindowAttributes a{};
    a.override_redirect = True;
    XChangeWindowAttributes(d, xw, CWOverrideRedirect, &a);
    return true;
}

}  // namespace platform
