#include "platform/sdl/windows/clip.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <cstdio>

#include <windows.h>
// Names of ours that windows.h takes as macros.
#undef ClipCursor

namespace platform {

bool WindowsClip::Open(SDL_Window* window) {
    if (tried_ || !window) return usable_;
    tried_ = true;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    usable_ = SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_WINDOWS;
    return usable_;
}

namespace {

// Whether the window in front is one of this program's: the keyboard focus
// SDL reports can lag behind it (under wine, when another program's window
// is activated by the window manager).
bool OursInFront() {
    const HWND front = GetForegroundWindow();
    DWORD process = 0;
    if (front) GetWindowThreadProcessId(front, &process);
    return process == GetCurrentProcessId();
}

}  // namespace

void WindowsClip::Set(Rect r) {
    if (!usable_) return;
    if (!r.Empty() && !OursInFront()) r = Rect{};
    // Right and bottom are outside the rectangle, as with Rect.
    const RECT clip{r.X, r.Y, r.X + r.W, r.Y + r.H};
    const ULONGLONG now = GetTickCount64();
    if (r == set_) {
        // Asked for again every pass of the title. The cursor is everyone's:
        // Windows, or another program, may have freed it meanwhile. Wine
        // also lets go of it now and then as the focus comes back, and goes
        // on reporting the rectangle: renewed once a second all the same.
        RECT held{};
        if (r.Empty() || (now - setAt_ < 1000 && GetClipCursor(&held) && held.left == clip.left &&
                          held.top == clip.top && held.right == clip.right && held.bottom == clip.bottom))
            return;
    }
    set_ = r;
    setAt_ = now;
    if (r.Empty()) {
        ::ClipCursor(nullptr);
        return;
    }
    if (!::ClipCursor(&clip) && !reportedRefused_) {
        reportedRefused_ = true;
        std::fprintf(stderr, "kometrix: Windows does not hold the pointer in the menu (error %lu)\n",
                     static_cast<unsigned long>(GetLastError()));
    }
}

}  // namespace platform
