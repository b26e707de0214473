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

void WindowsClip::Set(Rect r) {
    if (!usable_) return;
    // Right and bottom are outside the rectangle, as with Rect.
    const RECT clip{r.X, r.Y, r.X + r.W, r.Y + r.H};
    if (r == set_) {
        // The cursor is everyone's: Windows, or another program, may have
        // freed it meanwhile (the caller renews it when the focus returns).
        RECT now{};
        if (r.Empty() || (GetClipCursor(&now) && now.left == clip.left && now.top == clip.top &&
                          now.right == clip.right && now.bottom == clip.bottom))
            return;
    }
    set_ = r;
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
