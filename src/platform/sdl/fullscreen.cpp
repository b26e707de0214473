// The one window of the SDL windows: fullscreen over the monitor (or,
// natively on Wayland, a window of the scene's size) it shows the scene of
// every visible form (platform/scene.h), composed as the forms' own windows
// would show it and enlarged by one whole number.
#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/sdl/report.h"
#include "platform/sdl/windows.h"
#include "platform/sdl/x11/window.h"

namespace platform {

void SdlWindows::SetFullscreen(bool on) {
    SdlWindow* game = Main();
#ifdef __EMSCRIPTEN__
    if (!game) return;  // the page's forms have no windows of their own
#else
    if (!game || !game->sdl) return;
#endif
    if (!one_) {
        if (on || sceneOnly_) OpenScene(on);
        return;
    }
    if (on == fullscreen_) return;
    if (!sceneOnly_) {
        CloseScene();
        return;
    }
    // The one window stays: the compositor makes it cover the monitor, or
    // gives it back its size of the scene. Its new size comes with an event
    // (RefitScene then).
    if (SDL_SetWindowFullscreen(one_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        std::fprintf(stderr, "kometrix: cannot %s (%s)\n", on ? "go fullscreen" : "leave fullscreen",
                     SDL_GetError());
        return;
    }
    fullscreen_ = on;
    if (!on) {
        const Rect size = SceneWindow(game->form->Width(), game->form->Height(), scale_.S);
        SDL_SetWindowSize(one_, size.W, size.H);
    }
    RefitScene();
}

void SdlWindows::OpenScene(bool fullscreen) {
    SdlWindow* game = Main();
    SDL_Window* one = nullptr;
    if (fullscreen) {
        // The monitor the game window is on.
        int display = SDL_GetWindowDisplayIndex(game->sdl);
        if (display < 0) display = 0;
        SDL_Rect bounds{0, 0, 0, 0};
        if (SDL_GetDisplayBounds(display, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) {
            const SDL_DisplayMode d = DisplaySize();
            bounds = SDL_Rect{0, 0, d.w, d.h};
        }
        // On X11 a borderless window over the monitor that asks the window
        // manager for the fullscreen state when mapped: SDL's own fullscreen
        // flag makes SDL wait up to 100 ms for a window manager to move and
        // size a window that already has its place and size (all of it, on
        // a bare X server or when nothing changes). Elsewhere SDL's flag.
        one = SDL_CreateWindow(game->form->Caption.c_str(), bounds.x, bounds.y, bounds.w, bounds.h,
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
        if (one && !MarkX11Fullscreen(one) &&
            SDL_SetWindowFullscreen(one, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            SDL_DestroyWindow(one);
            one = nullptr;
        }
    } else {
        // Where the compositor likes; a frame if it draws one (the player
        // may move the window by it).
        const Rect size = SceneWindow(game->form->Width(), game->form->Height(), scale_.S);
        one = SDL_CreateWindow(game->form->Caption.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               size.W, size.H, SDL_WINDOW_HIDDEN);
    }
    if (!one) {
        if (sceneOnly_)
            std::fprintf(stderr, "kometrix: cannot show the game in one window, showing its windows (%s)\n",
                         SDL_GetError());
        else
            std::fprintf(stderr, "kometrix: cannot go fullscreen (%s)\n", SDL_GetError());
        sceneOnly_ = false;
        return;
    }
    if (const Image* icon = game->form->Icon; icon && !icon->Empty()) SetWindowIcon(one, *icon);
    // The forms' own windows go; their pictures are composed aside from
    // now on (a picture living in a window surface takes its pixels back).
    for (auto& w : windows_) {
        w->lent.ReleaseAll();
        w->back = Image();
        w->form->InvalidateAll();
        if (w->shown && w->sdl) SDL_HideWindow(w->sdl);
    }
    one_ = one;
    oneId_ = SDL_GetWindowID(one);
    // On X11 the server enlarges the scene; elsewhere it is enlarged here,
    // into the window's surface.
    server_.Open(one);
    fullscreen_ = fullscreen;
    ShowSdlWindow(one_);
    SDL_RaiseWindow(one_);
    SDL_SetWindowInputFocus(one_);
    RefitScene();
}

void SdlWindows::CloseScene() {
    LeaveScenePicture();
    server_.Close();
    SDL_DestroyWindow(one_);
    one_ = nullptr;
    oneId_ = 0;
    fullscreen_ = false;
    // Every window shown again where it was: the game window first, the
    // menu over it, a box over both.
    for (SdlWindow* w : SceneOrder()) {
        w->back = Image();
        w->form->InvalidateAll();
        if (!w->sdl) continue;
        ShowSdlWindow(w->sdl);
        SDL_SetWindowPosition(w->sdl, w->x, w->y);
        w->pending.Add(w->Whole());
        Present(*w);
    }
    ApplyFocus();
}

void SdlWindows::RefitScene() {
    if (!one_ || !Main()) return;
    // Fitted to the surface drawn on: on Wayland the window's size and its
    // surface's may part for a moment while the compositor changes it.
    int w = 0, h = 0;
    if (server_.IsOpen()) {
        SDL_GetWindowSize(one_, &w, &h);
    } else if (SDL_Surface* s = SDL_GetWindowSurface(one_)) {
        w = s->w;
        h = s->h;
    } else {
        SDL_GetWindowSize(one_, &w, &h);
    }
    fitW_ = w;
    fitH_ = h;
    scene_ = FitScene(w, h, Main()->form->Width(), Main()->form->Height());
    if (scene_.Clipped && !reportedClipped_) {
        reportedClipped_ = true;
        if (fullscreen_)
            std::fprintf(
                stderr,
                "kometrix: the screen (%d x %d) is smaller than the game (%d x %d): fullscreen at scale 1, "
                "cut off on the right and at the bottom\n",
                w, h, scene_.Width, scene_.Height);
        else
            std::fprintf(stderr,
                         "kometrix: the window (%d x %d) is smaller than the game (%d x %d): cut off on the "
                         "right and at the bottom\n",
                         w, h, scene_.Width, scene_.Height);
    }
    const bool anew = server_.IsOpen() && !server_.Fits(scene_.Width, scene_.Height, scene_.Scale,
                                                        scene_.OffsetX, scene_.OffsetY);
    if (anew) LeaveScenePicture();  // the picture is made anew
    if (anew && !server_.Fit(scene_.Width, scene_.Height, scene_.Scale, scene_.OffsetX, scene_.OffsetY)) {
        ReportOnce(reportedServerScene_, "the X server does not enlarge the game: enlarging it here");
        RefitScene();  // on the window's surface
        return;
    }
    RepaintScene();
}

Rect SdlWindows::ScenePlace(const SdlWindow& w) const {
    const SdlWindow& game = *windows_.front();
    const int S = scale_.S;
    // Places are kept in screen pixels at the windows' scale; the offsets
    // between them are whole multiples of it.
    const auto rel = [S](int a) { return a >= 0 ? a / S : -((-a + S - 1) / S); };
    return Rect{rel(w.x - game.x), rel(w.y - game.y), w.form->Width(), w.form->Height()};
}

std::vector<SdlWindow*> SdlWindows::SceneOrder() {
    std::vector<SdlWindow*> order;
    for (auto& w : windows_)
        if (w->shown && w->main) order.push_back(w.get());
    // The menus in the order they were made active, then the boxes.
    for (SdlWindow* w : activation_)
        if (w->shown && !w->main && !w->dialog) order.push_back(w);
    for (auto& w : windows_)
        if (w->shown && !w->main && !w->dialog &&
            std::find(order.begin(), order.end(), w.get()) == order.end())
            order.insert(order.begin() + (order.empty() ? 0 : 1), w.get());
    for (auto& w : windows_)
        if (w->shown && w->dialog) order.push_back(w.get());
    return order;
}

void SdlWindows::RepaintScene() {
    if (!one_) return;
    // Black, every form at its place, and then the whole picture handed to
    // the window system once (not the black first and the forms again).
    SDL_Surface* s = nullptr;
    if (server_.IsOpen()) {
        LeaveScenePicture();
        std::fill_n(server_.Pixels(), server_.Pitch() * server_.Height(), 0u);
    } else if ((s = SDL_GetWindowSurface(one_))) {
        SDL_FillRect(s, nullptr, 0);
    } else {
        ReportOnce(reportedSurface_, "cannot draw into a window");
        return;
    }
    repainting_ = true;
    for (SdlWindow* w : SceneOrder()) {
        w->pending.Add(w->Whole());
        Present(*w);
    }
    repainting_ = false;
    if (server_.IsOpen())
        server_.ShowAll(fitW_, fitH_);
    else if (SDL_UpdateWindowSurface(one_) != 0)
        ReportOnce(reportedUpdate_, "cannot update a window");
}

Image SdlWindows::ScenePictureView(SdlWindow& w) {
    if (!one_ || !server_.IsOpen() || !w.shown) return {};
    for (const auto& o : windows_)
        if (o->shown && o.get() != &w) return {};
    const Rect place = ScenePlace(w);
    const int x = place.X - scene_.OriginX, y = place.Y - scene_.OriginY;
    if (x < 0 || y < 0 || x + place.W > server_.Width() || y + place.H > server_.Height()) return {};
    if (!w.inScene) {
        // What the scene picture shows of w came through its own picture:
        // composed anew, straight in.
        w.inScene = true;
        w.back = Image();
        w.form->InvalidateAll();
    }
    return Image::View(server_.Pixels() + static_cast<std::ptrdiff_t>(y) * server_.Pitch() + x, place.W,
                       place.H, server_.Pitch());
}

void SdlWindows::LeaveScenePicture() {
    for (auto& w : windows_) LeaveScenePicture(*w);
}

void SdlWindows::LeaveScenePicture(SdlWindow& w) {
    if (!w.inScene) return;
    w.lent.ReleaseAll();
    w.inScene = false;
    w.back = Image();
    w.form->InvalidateAll();
}

namespace {

// Each changed rectangle of w inside `view` (layout pixels from the game
// window): draw(pixels, pitch, part) for its part of every window from w
// up the scene's order that shows there, bottom to top, then done(the
// rectangle). The window's changes are taken.
template <class PlaceOf, class Draw, class Done>
void EachChange(SdlWindow& w, const std::vector<SdlWindow*>& order, Rect view, PlaceOf placeOf, Draw draw,
                Done done) {
    const Rect place = placeOf(w);
    for (const Rect& p : w.pending.Rects) {
        const Rect r = Intersect(Rect{p.X + place.X, p.Y + place.Y, p.W, p.H}, Intersect(place, view));
        if (r.Empty()) continue;
        for (auto it = std::find(order.begin(), order.end(), &w); it != order.end(); ++it) {
            const SdlWindow& o = **it;
            const Rect op = placeOf(o);
            const Rect part = Intersect(r, op);
            if (part.Empty() || o.back.Width() != o.form->Width() || o.back.Height() != o.form->Height())
                continue;
            draw(o.back.Row(part.Y - op.Y) + (part.X - op.X), o.back.Width(), part);
        }
        done(r);
    }
    w.pending.Clear();
}

}  // namespace

void SdlWindows::BlitScene(SdlWindow& w) {
    if (w.pending.Empty() || !one_) return;
    const auto placeOf = [this](const SdlWindow& o) { return ScenePlace(o); };
    if (server_.IsOpen() && w.inScene) {
        // Composed straight into the picture the X server enlarges: only
        // the changed rectangles to hand over.
        const Rect place = ScenePlace(w);
        for (const Rect& p : w.pending.Rects)
            server_.Show(Rect{p.X + place.X - scene_.OriginX, p.Y + place.Y - scene_.OriginY, p.W, p.H});
        w.pending.Clear();
        server_.Flush();
        return;
    }
    if (server_.IsOpen()) {
        // Composed at scale 1 into the picture the X server enlarges, and
        // the changed rectangles handed over.
        const Rect whole{scene_.OriginX, scene_.OriginY, scene_.Width, scene_.Height};
        const std::ptrdiff_t pitch = server_.Pitch();
        EachChange(
            w, SceneOrder(), whole, placeOf,
            [&](const uint32_t* src, std::ptrdiff_t srcPitch, Rect part) {
                ScaleBlock(src, srcPitch, part.W, part.H, 1,
                           server_.Pixels() + (part.Y - whole.Y) * pitch + (part.X - whole.X), pitch);
            },
            [&](Rect r) {
                if (!repainting_) server_.Show(Rect{r.X - whole.X, r.Y - whole.Y, r.W, r.H});
            });
        if (!repainting_) server_.Flush();
        return;
    }
    SDL_Surface* s = SDL_GetWindowSurface(one_);
    if (!s || s->format->format != SDL_PIXELFORMAT_RGB888) {
        ReportOnce(reportedSurface_, "cannot draw into a window");
        w.pending.Clear();
        return;
    }
    if (s->w != fitW_ || s->h != fitH_) {
        // A surface of another size than the scene was fitted to: all anew.
        RefitScene();
        return;
    }
    const int k = scene_.Scale;
    // What the one window shows, in layout pixels from the game window.
    const Rect view{scene_.LayoutX(0), scene_.LayoutY(0), (s->w - scene_.OffsetX) / k + 1,
                    (s->h - scene_.OffsetY) / k + 1};
    std::array<SDL_Rect, Region::kMaxRects> rects{};
    int n = 0;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    EachChange(
        w, SceneOrder(), view, placeOf,
        [&](const uint32_t* src, std::ptrdiff_t srcPitch, Rect part) {
            const Rect on = scene_.ToScreen(part);
            // Clipped to the window: whole layout pixels only.
            const int maxW = (s->w - on.X) / k, maxH = (s->h - on.Y) / k;
            const int cw = std::min(part.W, maxW), ch = std::min(part.H, maxH);
            if (cw <= 0 || ch <= 0 || on.X < 0 || on.Y < 0) return;
            auto* dst =
                static_cast<uint32_t*>(s->pixels) + static_cast<std::ptrdiff_t>(on.Y) * (s->pitch / 4) + on.X;
            ScaleBlock(src, srcPitch, cw, ch, k, dst, s->pitch / 4);
        },
        [&](Rect r) {
            const Rect on = Intersect(scene_.ToScreen(r), Rect{0, 0, s->w, s->h});
            if (!on.Empty() && n < static_cast<int>(rects.size()))
                rects[static_cast<size_t>(n++)] = SDL_Rect{on.X, on.Y, on.W, on.H};
        });
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (n > 0 && !repainting_ && SDL_UpdateWindowSurfaceRects(one_, rects.data(), n) != 0)
        ReportOnce(reportedUpdate_, "cannot update a window");
}

SdlWindow* SdlWindows::RouteClick(int sx, int sy, int& x, int& y) {
    std::vector<SdlWindow*> order = SceneOrder();
    std::reverse(order.begin(), order.end());  // topmost first
    std::vector<Rect> places;
    for (SdlWindow* w : order) places.push_back(ScenePlace(*w));
    const auto hit = platform::RouteClick(scene_, places, sx, sy);
    if (!hit) return nullptr;
    x = hit->X;
    y = hit->Y;
    return order[static_cast<size_t>(hit->Index)];
}

Rect SdlWindows::SceneFromScreen(Rect screen) const {
    const SdlWindow& game = *windows_.front();
    const int S = scale_.S;
    // The whole layout pixels inside it: a rectangle of screen pixels made
    // from layout pixels has half a pixel of slack around them
    // (ScreenScale::ScreenFromLayout), which must not become a whole pixel
    // more of the scene (the game window beside the menu).
    const auto floorDiv = [S](int a) { return a >= 0 ? a / S : -((-a + S - 1) / S); };
    const auto ceilDiv = [&](int a) { return -floorDiv(-a); };
    const int x0 = ceilDiv(screen.X - game.x), y0 = ceilDiv(screen.Y - game.y);
    const int x1 = floorDiv(screen.X + screen.W - game.x), y1 = floorDiv(screen.Y + screen.H - game.y);
    return scene_.ToScreen(Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
}

Form* SdlWindows::KeyTarget(Uint32 windowId) {
    if (one_ && windowId == oneId_) {
        for (auto it = activation_.rbegin(); it != activation_.rend(); ++it)
            if ((*it)->shown) return (*it)->form;
        return nullptr;
    }
    SdlWindow* w = FindById(windowId);
    return w ? w->form : nullptr;
}

}  // namespace platform
