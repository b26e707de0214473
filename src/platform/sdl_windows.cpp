#include "platform/sdl_windows.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>

#include "platform/sdl_report.h"
#include "platform/sdl_x11_keys.h"
#include "platform/sdl_x11_window.h"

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

    // Menu windows stay up for minutes: they are managed windows (a
    // window manager stacks them and a dialog above them, and gives them
    // the focus), undecorated, of the utility kind, kept out of the task
    // list, and transient for the game window, which keeps them in front of
    // it. Not SDL's pop-up menus: those are override-redirect on X11, beyond
    // any window manager, and on Wayland need a parent under the pointer
    // (SDL 2.26 crashes without one). docs/desktops.md says more.
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS;
    if (!w->main) flags |= SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_UTILITY;
    w->sdl = SDL_CreateWindow(form.Caption.c_str(), w->x, w->y, std::max(1, form.Width() * scale_.S),
                              std::max(1, form.Height() * scale_.S), flags);
    if (!w->sdl) {
        std::fprintf(stderr, "kometrix: cannot create the window %s (%s)\n", form.Name().c_str(),
                     SDL_GetError());
    } else {
        w->id = SDL_GetWindowID(w->sdl);
        AttachX11Keys(w->sdl);
        // On X11 and Wayland this names the parent only (WM_TRANSIENT_FOR,
        // xdg_toplevel.set_parent); nothing is held modal. On X11 before the
        // window is first mapped, as window managers read it then; Wayland
        // takes it only for shown windows: again when shown.
        if (!w->main && !windows_.empty() && windows_.front()->sdl) {
            // Where the window manager is known to misplace such a window,
            // the menus go unmanaged and stand where the rules put them.
            if (menusUnmanaged_ < 0) menusUnmanaged_ = X11ManagerMisplacesTransients(windows_.front()->sdl);
            if (menusUnmanaged_ && X11Unmanage(w->sdl)) {
                if (!reportedUnmanaged_) {
                    reportedUnmanaged_ = true;
                    std::fprintf(
                        stderr,
                        "kometrix: the window manager does not keep the menu beside the game window: "
                        "the menus are shown unmanaged\n");
                }
            } else {
                w->parentPending = SDL_SetWindowModalFor(w->sdl, windows_.front()->sdl) != 0;
            }
        }
        const Image* icon = form.Icon;
        if (w->main && icon && !icon->Empty()) SetWindowIcon(w->sdl, *icon);
    }
    // The window starts black: the first presentation composes all of it.
    form.InvalidateAll();
    form.Visible = false;
    windows_.push_back(std::move(w));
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
        if (owner.sdl) SDL_SetWindowModalFor(w->sdl, owner.sdl);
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

void SdlWindows::Lend(Form& form, std::string_view control, Image& picture) {
    if (SdlWindow* w = Find(form))
        w->lent.Lend(form, control, picture);
    else
        form[control].Picture = &picture;  // no window: shown, never lent
}

void SdlWindows::Present(SdlWindow& w) {
    if (Image view = ScenePictureView(w); !view.Empty()) {
        w.lent.Settle(*w.form, view);
        w.pending.Add(Compose(*w.form, view, text_));
        if (repainting_)
            w.pending.Clear();  // the repaint hands the whole scene over
        else if (HandOverNow(w))
            BlitScene(w);
        return;
    }
    LeaveScenePicture(w);  // composed aside from now on
    SDL_Surface* surface = nullptr;
    if (Image view = SurfaceView(w, surface); !view.Empty()) {
        w.lent.Settle(*w.form, view);
        w.pending.Add(Compose(*w.form, view, text_));
        if (w.shown && HandOverNow(w)) Blit(w, surface);
        return;
    }
    if (w.back.Width() != w.form->Width() || w.back.Height() != w.form->Height()) {
        w.back = Image(w.form->Width(), w.form->Height(), kBlack);
        w.form->InvalidateAll();
    }
    w.pending.Add(Compose(*w.form, w.back, text_));
    // A repaint hands the whole scene over at its end, whatever the pace.
    if (!w.shown || (!repainting_ && !HandOverNow(w))) return;
    if (one_)
        BlitScene(w);
    else
        Blit(w, nullptr);
}

bool SdlWindows::HandOverNow(SdlWindow& w) {
    if (w.pending.Empty()) return false;
    // The monitor the picture shows on: the one window's in fullscreen.
    SDL_Window* on = one_ ? one_ : w.sdl;
    SDL_DisplayMode mode{};
    const int display = on ? SDL_GetWindowDisplayIndex(on) : -1;
    const int hz = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    if (!w.pace.Due(now, hz)) return false;
    w.pace.HandedOver(now, hz);
    return true;
}

// Also where a picture held back by the pace goes, once its refresh came:
// the game polls between its passes, never while it draws.
void SdlWindows::PresentPending() {
    for (auto& w : windows_)
        if (w->shown && !w->pending.Empty()) Present(*w);
}

// The window's own surface as an image to compose on, when its pixels are
// ours as they are (0x00RRGGBB, one screen pixel a layout pixel): one copy
// of every changed pixel fewer than composing aside and copying it over.
// Empty when the window needs its picture composed aside; else `surface`
// is the surface it shows.
Image SdlWindows::SurfaceView(SdlWindow& w, SDL_Surface*& surface) {
    if (scale_.S != 1 || !w.sdl || one_) return {};
    SDL_Surface* s = SDL_GetWindowSurface(w.sdl);
    if (!s || s->format->format != SDL_PIXELFORMAT_RGB888 || SDL_MUSTLOCK(s) || !s->pixels) return {};
    surface = s;
    // A surface SDL made anew (after a resize, say) holds nothing of ours
    // yet: it gets all of the form. Our mark on it tells the two apart.
    if (s->userdata != &w) {
        s->userdata = &w;
        w.form->InvalidateAll();
        w.back = Image();
        // Pictures still living in a surface SDL freed without telling
        // (never seen: the size-change watch lets them go first) have lost
        // their pixels.
        w.lent.Lost();
    }
    return Image::View(static_cast<uint32_t*>(s->pixels), std::min(s->w, w.form->Width()),
                       std::min(s->h, w.form->Height()), s->pitch / 4);
}

// Hands the pending parts to the window system, each changed rectangle on
// its own (the playfield and a bar of the side panel are two small updates,
// not one across the window). Composed aside (`direct` null), they are first
// copied onto the window surface, every layout pixel an S x S square of
// screen pixels.
void SdlWindows::Blit(SdlWindow& w, SDL_Surface* direct) {
    if (w.pending.Empty() || !w.sdl) return;
    SDL_Surface* s = direct ? direct : SDL_GetWindowSurface(w.sdl);
    if (!s) {
        ReportOnce(reportedSurface_, "cannot draw into a window");
        return;
    }
    const int k = direct ? 1 : scale_.S;
    const Rect bounds = Intersect(direct ? w.Whole() : Rect{0, 0, w.back.Width(), w.back.Height()},
                                  Rect{0, 0, s->w / k, s->h / k});
    std::array<Rect, Region::kMaxRects> parts{};
    int n = 0;
    for (const Rect& p : w.pending.Rects) {
        const Rect r = Intersect(p, bounds);
        if (!r.Empty() && n < static_cast<int>(parts.size())) parts[static_cast<size_t>(n++)] = r;
    }
    w.pending.Clear();
    if (n == 0) return;
    if (!direct && !CopyToSurface(w, s, parts.data(), n)) return;
    std::array<SDL_Rect, Region::kMaxRects> rects{};
    for (int i = 0; i < n; ++i) {
        const Rect& r = parts[static_cast<size_t>(i)];
        rects[static_cast<size_t>(i)] = SDL_Rect{r.X * k, r.Y * k, r.W * k, r.H * k};
    }
    if (SDL_UpdateWindowSurfaceRects(w.sdl, rects.data(), n) != 0) {
        // The surface went away (a resize, say): show all of it next time.
        ReportOnce(reportedUpdate_, "cannot update a window");
        w.pending.Add(w.Whole());
    }
}

// Copies composed-aside parts onto the window surface, scaled and in the
// surface's pixel format. False (said once) when the surface refused.
bool SdlWindows::CopyToSurface(SdlWindow& w, SDL_Surface* s, const Rect* parts, int n) {
    const int k = scale_.S;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) {
        ReportOnce(reportedSurface_, "cannot draw into a window");
        return false;
    }
    int rc = 0;
    for (int i = 0; i < n && rc == 0; ++i) {
        const Rect& r = parts[i];
        auto* dst = static_cast<uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(r.Y) * k * s->pitch +
                    static_cast<std::ptrdiff_t>(r.X) * k * s->format->BytesPerPixel;
        if (s->format->format == SDL_PIXELFORMAT_RGB888) {
            // Our pixels are 0x00RRGGBB, which is SDL's RGB888 and what most
            // X servers want: scaled straight onto the surface.
            ScaleBlock(w.back.Row(r.Y) + r.X, w.back.Width(), r.W, r.H, k, reinterpret_cast<uint32_t*>(dst),
                       s->pitch / 4);
        } else if (k == 1) {
            rc = SDL_ConvertPixels(r.W, r.H, SDL_PIXELFORMAT_RGB888, w.back.Row(r.Y) + r.X,
                                   w.back.Width() * 4, s->format->format, dst, s->pitch);
        } else {
            scratch_.Reset(r.W * k, r.H * k, kBlack);
            ScaleBlock(w.back.Row(r.Y) + r.X, w.back.Width(), r.W, r.H, k, scratch_.Data(), scratch_.Width());
            rc = SDL_ConvertPixels(scratch_.Width(), scratch_.Height(), SDL_PIXELFORMAT_RGB888,
                                   scratch_.Data(), scratch_.Width() * 4, s->format->format, dst, s->pitch);
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (rc != 0) {
        ReportOnce(reportedSurface_, "cannot draw into a window");
        return false;
    }
    return true;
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
