// How a window's picture reaches the screen: composed on the window's own
// surface or aside and copied over at the scale, the changed rectangles
// handed to the window system at most once a refresh of the monitor.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>

#include "platform/sdl/report.h"
#include "platform/sdl/windows.h"

namespace platform {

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

}  // namespace platform
