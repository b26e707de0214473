/*
 * Reads the keyboard and the player's input times straight from SDL's own X11 connection.
 * AttachX11Keys keeps the display from a window, and WatchX11Events must run first so that SDL
 * hands on raw X events for NoteX11Input and IsX11KeyRelease to inspect. X11KeyDown asks the
 * server's keymap directly.
 */
#include "platform/sdl/x11/keys.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace platform {

namespace {
Display* g_display = nullptr;  // SDL's own connection; used on the game's thread only
Time g_inputTime = 0;          // the latest key or button press, server time
}  // namespace

void AttachX11Keys(SDL_Window* window) {
    // Once a display is kept, later calls return at once.
    if (g_display || !window) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
        g_display = info.info.x11.display;
}

void WatchX11Events() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && SDL_strcmp(driver, "x11") == 0) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool IsX11KeyRelease(const SDL_Event& event) {
    return event.type == SDL_SYSWMEVENT && event.syswm.msg && event.syswm.msg->subsystem == SDL_SYSWM_X11 &&
           event.syswm.msg->msg.x11.event.type == KeyRelease;
}

void NoteX11Input(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type == KeyPress)
        g_inputTime = x.xkey.time;
    else if (x.type == ButtonPress)
        g_inputTime = x.xbutton.time;
}

unsigned long X11LastInputTime() { return g_inputTime; }

int X11KeyDown(int vk) {
    if (!g_display) return -1;
    KeySym syms[2] = {NoSymbol, NoSymbol};
    // Return also counts the keypad Enter key: either one held gives 1.
    if (vk == 13) {
        syms[0] = XK_Return;
        syms[1] = XK_KP_Enter;
    } else if (vk == 27) {
        syms[0] = XK_Escape;
    } else if (vk == 32) {
        syms[0] = XK_space;
    } else if (vk == 8) {
        syms[0] = XK_BackSpace;
    } else if (vk >= 37 && vk <= 40) {
        constexpr KeySym kArrows[] = {XK_Left, XK_Up, XK_Right, XK_Down};
        // Codes 37 to 40 map in order to Left, Up, Right, Down; for example vk 39 gives
        // kArrows[2], Right.
        syms[0] = kArrows[vk - 37];
    } else {
        return -1;
    }
    char keys[32] = {};
    XQueryKeymap(g_display, keys);
    for (KeySym sym : syms) {
        if (sym == NoSymbol) continue;
        const KeyCode code = XKeysymToKeycode(g_display, sym);
        // The keymap holds one bit per keycode, eight to a byte: keycode 36 is bit 4 of byte 4.
        if (code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0) return 1;
    }
    return 0;
}

}  // namespace platform
