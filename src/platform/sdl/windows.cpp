#include "platform/sdl/windows.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>

#include "platform/sdl/report.h"
#ifdef _WIN32
#include "platform/sdl/windows/window.h"
#endif
#include "platform/sdl/x11/keys.h"
#include "platform/sdl/x11/window.h"

namespace platform {

void SdlWindows::Start() {
    SDL_AddEventWatch(&SdlWindows::WatchSizes, this);
    watching_ = true;
}

void SdlWindows::Close() {
    if (watching_) SDL_DelEventWatch(&SdlWindows::WatchSizes, this);
    watching_ = false;
    for (auto& w : windows_)
        if (w->sdl) SDL_DestroyWindow(w->sdl);
    windows_.clear();
    activation_.clear();
    server_.Close();  // while SDL's connection to the server is open
    if (one_) SDL_DestroyWindow(one_);
    one_ = nullptr;
}

// Runs as each event enters SDL's queue. SDL is about to make a resized
// window a new surface and free the old one (at the next
// SDL_GetWindowSurface): the pictures living in it take their pixels back
// first, while the old surface is still there.
int SDLCALL SdlWindows::WatchSizes(void* self, SDL_Event* event) {
    if (event->type == SDL_WINDOWEVENT && (event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                           event->window.event == SDL_WINDOWEVENT_RESIZED)) {
        if (SdlWindow* w = static_cast<SdlWindows*>(self)->FindById(event->window.windowID))
            w->lent.ReleaseAll();
    }
    return 0;
}

SdlWindow* SdlWindows::Find(const Form& form) {
    for (auto& w : windows_)
        if (w->form == &form) return w.get();
    return nullptr;
}

SdlWindow* SdlWindows::Find(const SDL_Window* sdl) {
    for (auto& w : windows_)
        if (w->sdl && w->sdl == sdl) return w.get();
    return nullptr;
}

SdlWindow* SdlWindows::FindById(Uint32 id) {
    for (auto& w : windows_)
        if (w->sdl && w->id == id) return w.get();
    return nullptr;
}

void SdlWindows::Add(Form& form) {
    if (Find(form)) return;
    auto w = std::make_unique<SdlWindow>();
    w->form = &form;
    w->main = windows_.empty();
    w->x = scale_.ScreenFromTwips(form.Left);
    w->y = scale_.ScreenFromTwips(form.Top);
#ifdef __EMSCRIPTEN__
    // The page has one canvas, the one window's: no form has a window of
    // its own there.
    form.InvalidateAll();
    form.Visible = false;
    windows_.push_back(std::move(w));
    return;
#endif
    // The game window is made now; a menu window when it is first shown,
    // or else at the game's first wait (MakeWindows): the first picture
    // waits for no window it does not show (10 to 20 ms each under wine).
    w->unmade = !w->main;
    if (w->main) Make(*w);
    // The window starts black: the first presentation composes all of it.
    form.InvalidateAll();
    form.Visible = false;
    windows_.push_back(std::move(w));
}

void SdlWindows::MakeWindows() {
    for (auto& w : windows_)
        if (w->unmade) Make(*w);
}

void SdlWindows::Make(SdlWindow& w) {
    w.unmade = false;
    const Form& form = *w.form;
    // Menu windows stay up for minutes: they are managed windows (a
    // window manager stacks them and a dialog above them, and gives them
    // the focus), undecorated, of the utility kind, kept out of the task
    // list, and transient for the game window, which keeps them in front of
    // it. Not SDL's pop-up menus: those are override-redirect on X11, beyond
    // any window manager, and on Wayland need a parent under the pointer
    // (SDL 2.26 crashes without one). docs/desktops.md says more.
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS;
    if (!w.main) flags |= SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_UTILITY;
    // At the place last set: a menu placed before it was made stands there.
    w.sdl = SDL_CreateWindow(form.Caption.c_str(), w.x, w.y, std::max(1, form.Width() * scale_.S),
                             std::max(1, form.Height() * scale_.S), flags);
    if (!w.sdl) {
        std::fprintf(stderr, "kometrix: cannot create the window %s (%s)\n", form.Name().c_str(),
                     SDL_GetError());
        return;
    }
    w.id = SDL_GetWindowID(w.sdl);
    AttachX11Keys(w.sdl);
    // On X11 and Wayland this names the parent only (WM_TRANSIENT_FOR,
    // xdg_toplevel.set_parent); nothing is held modal. On X11 before the
    // window is first mapped, as window managers read it then; Wayland
    // takes it only for shown windows: again when shown.
    if (!w.main && !windows_.empty() && windows_.front()->sdl) {
        // Where the window manager is known to misplace such a window,
        // the menus go unmanaged and stand where the rules put them.
        if (menusUnmanaged_ < 0) menusUnmanaged_ = X11ManagerMisplacesTransients(windows_.front()->sdl);
        if (menusUnmanaged_ && X11Unmanage(w.sdl)) {
            if (!reportedUnmanaged_) {
                reportedUnmanaged_ = true;
                std::fprintf(stderr,
                             "kometrix: the window manager does not keep the menu beside the game window: "
                             "the menus are shown unmanaged\n");
            }
        } else {
#ifdef _WIN32
            // Windows: owned by the game window, which keeps it in front.
            if (!SetWindowsOwner(w.sdl, windows_.front()->sdl))
                ReportOnce(reportedTransient_, "cannot keep the menus in front of the game window");
#else
            w.parentPending = SDL_SetWindowModalFor(w.sdl, windows_.front()->sdl) != 0;
#endif
        }
    }
    const Image* icon = form.Icon;
    if (w.main && icon && !icon->Empty()) SetWindowIcon(w.sdl, *icon);
#ifdef _WIN32
    if (w.main) WatchWindowsSession(w.sdl);
#endif
}

void SetWindowIcon(SDL_Window* window, const Image& icon) {
    // SDL copies the icon from a surface of its own making.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, icon.Width(), icon.Height(), 32, SDL_PIXELFORMAT_RGB888);
    if (s &&
        SDL_ConvertPixels(icon.Width(), icon.Height(), SDL_PIXELFORMAT_RGB888, icon.Row(0),
                          static_cast<int>(icon.Stride()) * 4, s->format->format, s->pixels, s->pitch) == 0) {
        SDL_SetWindowIcon(window, s);
    } else {
        std::fprintf(stderr, "kometrix: no window icon (%s)\n", SDL_GetError());
    }
    if (s) SDL_FreeSurface(s);
}

void SdlWindows::AddDialog(Form& form, SdlWindow& owner) {
    if (Find(form)) return;
    auto w = std::make_unique<SdlWindow>();
    w->form = &form;
    w->x = scale_.ScreenFromTwips(form.Left);
    w->y = scale_.ScreenFromTwips(form.Top);
#ifdef __EMSCRIPTEN__
    w->dialog = true;  // in the page's one canvas, as every form
    form.InvalidateAll();
    form.Visible = false;
    windows_.push_back(std::move(w));
    return;
#endif
    w->sdl =
        SDL_CreateWindow(form.Caption.c_str(), w->x, w->y, std::max(1, form.Width() * scale_.S),
                         std::max(1, form.Height() * scale_.S), SDL_WINDOW_HIDDEN | SDL_WINDOW_SKIP_TASKBAR);
    if (!w->sdl) {
        std::fprintf(stderr, "kometrix: cannot create the window %s (%s)\n", form.Caption.c_str(),
                     SDL_GetError());
    } else {
        w->id = SDL_GetWindowID(w->sdl);
        w->dialog = true;
        // A dialog of the game window's: window managers keep it above its
        // owner and its owner's other windows, and task bars show it with it.
        MarkX11Dialog(w->sdl);
#ifdef _WIN32
        if (owner.sdl) SetWindowsOwner(w->sdl, owner.sdl);
#else
        if (owner.sdl) SDL_SetWindowModalFor(w->sdl, owner.sdl);
#endif
    }
    form.InvalidateAll();
    form.Visible = false;
    windows_.push_back(std::move(w));
}

void SdlWindows::Remove(Form& form) {
    SdlWindow* w = Find(form);
    if (!w) return;
    if (w->shown) Hide(*w);
    if (w->sdl) SDL_DestroyWindow(w->sdl);
    windows_.erase(
        std::remove_if(windows_.begin(), windows_.end(), [&](const auto& p) { return p.get() == w; }),
        windows_.end());
}

bool SdlWindows::Move(SdlWindow& w) {
    const int x = scale_.ScreenFromTwips(w.form->Left), y = scale_.ScreenFromTwips(w.form->Top);
    if (x == w.x && y == w.y) return false;
    w.x = x;
    w.y = y;
    if (w.sdl) SDL_SetWindowPosition(w.sdl, x, y);
    // weston shows an unmanaged window where it was mapped and moves it no
    // more: a menu that moves while shown is shown again, at its new place.
    if (menusUnmanaged_ == 1 && !w.main && w.shown && w.sdl && !one_) {
        SDL_HideWindow(w.sdl);
        ShowSdlWindow(w.sdl);
        w.pending.Add(w.Whole());
        ApplyFocus();
    }
    if (one_ && w.shown) RepaintScene();
    return true;
}

// No round trip of our own: SDL reports a move with the events it reads
// anyway. Twips and screen pixels convert back exactly (at any scale below
// 15), so the window is not sent to where it already is.
void SdlWindows::Moved(SdlWindow& w, int x, int y) {
    // In fullscreen the forms' own windows stand hidden: their places are
    // the ones kept for the return to the windows.
    if (one_ || (x == w.x && y == w.y)) return;
    w.x = x;
    w.y = y;
    w.form->Left = static_cast<float>(scale_.TwipsFromScreen(x));
    w.form->Top = static_cast<float>(scale_.TwipsFromScreen(y));
}

void SdlWindows::ShowSdlWindow(SDL_Window* window) {
    if (ShowWindow(window) || reportedUnshown_) return;
    reportedUnshown_ = true;
    std::fprintf(stderr,
                 "kometrix: the window manager has not shown a window of the game within %d s; going on\n",
                 static_cast<int>(kShowWaitMs / 1000));
}

void SdlWindows::Reveal(SdlWindow& w) {
    if (w.unmade) Make(w);
    w.shown = true;
    if (w.sdl && !one_) {
        ShowSdlWindow(w.sdl);
        if (w.parentPending && !windows_.empty() && windows_.front()->shown) {
            w.parentPending = false;
            if (SDL_SetWindowModalFor(w.sdl, windows_.front()->sdl) != 0)
                ReportOnce(reportedTransient_, "cannot keep the menus in front of the game window");
        }
        // A window manager may map a page below its sibling (mutter puts
        // the options page under the main menu, both transient for the game
        // window): a page shown is a page in front.
        SDL_RaiseWindow(w.sdl);
    }
    // A shown window becomes the active one, as a freshly shown form is.
    Activate(&w);
    ApplyFocus();
    // In the scene a window shown over the game window draws where the
    // playfield may live.
    if (one_) LeaveScenePicture();
    w.pending.Add(w.Whole());
    w.pace.Reset();  // a window just shown shows its picture at once
    Present(w);
}

void SdlWindows::Raise(SdlWindow& w) {
    if (w.shown && w.sdl && !one_) SDL_RaiseWindow(w.sdl);
}

void SdlWindows::Focused(SdlWindow& w) {
    // Unmanaged menus are above the game window only while nothing raises
    // it: weston raises the game window it activates above them, and then
    // the X server hands the clicks on a menu to the game window.
    if (menusUnmanaged_ != 1 || !w.main || one_) return;
    for (auto& m : windows_)
        if (!m->main && !m->dialog && m->shown && m->sdl) SDL_RaiseWindow(m->sdl);
}

void SdlWindows::Hide(SdlWindow& w) {
    w.shown = false;
    if (w.sdl && !one_) SDL_HideWindow(w.sdl);
    activation_.erase(std::remove(activation_.begin(), activation_.end(), &w), activation_.end());
    if (one_) RepaintScene();
    // Hiding the focused window leaves the focus nowhere: hand it on.
    hiddenAt_ = std::max<uint32_t>(1, SDL_GetTicks());
    ApplyFocus();
}

void SdlWindows::FocusArrived(SdlWindow& w) {
    if (one_ || hiddenAt_ == 0) return;
    if (SDL_GetTicks() - hiddenAt_ > 1000) {
        hiddenAt_ = 0;
        return;
    }
    SdlWindow* want = nullptr;
    for (auto it = activation_.rbegin(); it != activation_.rend() && !want; ++it)
        if ((*it)->shown && (*it)->sdl) want = *it;
    if (want && want != &w) {
        hiddenAt_ = 0;  // once: the player's own choice of window stands
        SDL_SetWindowInputFocus(want->sdl);
    }
}

void SdlWindows::Activate(SdlWindow* w) {
    activation_.erase(std::remove(activation_.begin(), activation_.end(), w), activation_.end());
    activation_.push_back(w);
}

// Without a window manager nobody else gives the focus: showing a window
// grabs it and hiding the focused one leaves none.
void SdlWindows::ApplyFocus() {
    if (one_) {
        SDL_SetWindowInputFocus(one_);
        return;
    }
    for (auto it = activation_.rbegin(); it != activation_.rend(); ++it) {
        SdlWindow* w = *it;
        if (!w->shown || !w->sdl) continue;
        SDL_SetWindowInputFocus(w->sdl);  // unsupported on some drivers: no harm
        return;
    }
}

void SdlWindows::SetFocus(Form& form) {
    SdlWindow* w = Find(form);
    if (!w) return;
    Activate(w);
    if (!w->shown || !w->sdl || one_) return;
    // Moves the focus between our own windows only; while another program
    // is active the game does not snatch the keyboard back every pass.
    SDL_Window* has = SDL_GetKeyboardFocus();
    if (!has || has == w->sdl) return;
    if (Find(has)) SDL_SetWindowInputFocus(w->sdl);
}

Form* SdlWindows::Focused() {
    SDL_Window* focus = SDL_GetKeyboardFocus();
    if (one_ && focus == one_) return KeyTarget(oneId_);
    SdlWindow* w = focus ? Find(focus) : nullptr;
    return w ? w->form : nullptr;
}

SDL_DisplayMode SdlWindows::DisplaySize() {
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0) {
        ReportOnce(reportedDisplay_, "cannot read the display size, assuming 1024 x 768");
        mode.w = 1024;
        mode.h = 768;
    }
    return mode;
}

}  // namespace platform
