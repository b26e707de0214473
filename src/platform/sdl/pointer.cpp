#include "platform/sdl/pointer.h"

#include <algorithm>
#include <cstdio>

#include "platform/sdl/report.h"
#include "platform/windowing/confinement.h"

namespace platform {

void SdlPointer::Clip(int left, int top, int right, int bottom) {
    const SDL_DisplayMode d = windows_.DisplaySize();
    const Rect r = scale_.ScreenFromLayout(Rect{left, top, right - left, bottom - top});
    if (r.X <= 0 && r.Y <= 0 && r.X + r.W >= d.w && r.Y + r.H >= d.h) {
        wanted_ = false;
        Lift();
        return;
    }
    wanted_ = true;
    request_ = r;
    Apply(false);
}

void SdlPointer::Renew(bool force) {
    if (wanted_) Apply(force);
}

void SdlPointer::Moved(SdlWindow& w) {
    if (window_ == &w) Apply(true);
}

void SdlPointer::Leave(SdlWindow& w) {
    if (window_ != &w) return;
    if (w.sdl) SDL_SetWindowMouseRect(w.sdl, nullptr);
    window_ = nullptr;
}

void SdlPointer::Lift() {
    barriers_.Set(Rect{});
    for (auto& w : windows_.All())
        if (w->sdl) SDL_SetWindowMouseRect(w->sdl, nullptr);
    if (SDL_Window* full = windows_.OneWindow()) SDL_SetWindowMouseRect(full, nullptr);
    window_ = nullptr;
    inOne_ = false;
}

void SdlPointer::Apply(bool force) {
    if (!wanted_ || request_.Empty()) return;
    if (cannotHold_ && !reportedClip_) {
        reportedClip_ = true;
        std::fprintf(stderr,
                     "kometrix: the compositor cannot hold the pointer (no pointer constraints); the pointer "
                     "stays free on the title\n");
    }
    if (SDL_Window* full = windows_.OneWindow()) {
        // The one window: the same rectangle, where the scene shows it, held
        // by SDL in it.
        // Set once, not each pass: a Wayland compositor takes every call
        // for a new confinement.
        barriers_.Set(Rect{});
        const Rect on = windows_.SceneFromScreen(request_);
        if (!force && inOne_ && applied_ == on) return;
        const SDL_Rect r{on.X, on.Y, on.W, on.H};
        if (SDL_SetWindowMouseRect(full, &r) != 0)
            ReportOnce(reportedClip_, "cannot hold the pointer in the menu");
        window_ = nullptr;
        inOne_ = true;
        applied_ = on;
        return;
    }
    inOne_ = false;
    for (auto& w : windows_.All())
        if (w->sdl && barriers_.Open(w->sdl)) break;
    if (!barriers_.Usable()) {
        ApplyInWindow(force);
        return;
    }
    std::vector<WindowPlace> places = Places();
    // Held while one of the game's windows has the keyboard; another
    // program's window gets the pointer free.
    SDL_Window* focus = SDL_GetKeyboardFocus();
    const bool ours = focus && windows_.Find(focus);
    barriers_.Set(ours ? ConfinementRect(request_, places) : Rect{});
}

// The hidden windows first, then the shown ones, most recently activated
// last: a hidden main menu still marks the rectangle the pointer is held in
// while a page stands in front of it.
std::vector<WindowPlace> SdlPointer::Places() const {
    std::vector<WindowPlace> places;
    for (const auto& w : windows_.All())
        if (w->sdl && !w->shown) places.push_back(WindowPlace{w->OnScreen(scale_.S), false});
    for (const SdlWindow* w : windows_.Activation())
        if (w->sdl) places.push_back(WindowPlace{w->OnScreen(scale_.S), w->shown});
    return places;
}

// Without barriers: SDL's rectangle, held in the visible window in front
// that overlaps the requested rectangle (the menu page), or else in the
// one that overlaps it most. The rectangle is the main menu's, as with
// barriers, even where it reaches a row beyond the page in front.
void SdlPointer::ApplyInWindow(bool force) {
    SdlWindow* best = nullptr;
    Rect bestPart;
    long long bestArea = 0;
    const std::vector<SdlWindow*>& activation = windows_.Activation();
    // The window given the focus (the menu page in front) holds it when it
    // covers part of the rectangle: a page shown over the main menu covers
    // it all the same, and only the focused window's rectangle holds.
    for (auto it = activation.rbegin(); it != activation.rend(); ++it) {
        SdlWindow* w = *it;
        if (!w->shown || !w->sdl) continue;
        const Rect part = Intersect(w->OnScreen(scale_.S), request_);
        if (!part.Empty()) {
            best = w;
            bestPart = part;
        }
        break;  // only the window in front
    }
    // Otherwise the window that overlaps it most.
    const bool inFront = best != nullptr;
    for (auto& w : windows_.All()) {
        if (inFront) break;
        if (!w->shown || !w->sdl) continue;
        const Rect part = Intersect(w->OnScreen(scale_.S), request_);
        if (part.Empty()) continue;
        const long long area = static_cast<long long>(part.W) * part.H;
        // A window that holds the whole rectangle wins; the topmost (most
        // recently activated) among equals.
        const bool better = area > bestArea || (area == bestArea && best &&
                                                std::find(activation.begin(), activation.end(), w.get()) >
                                                    std::find(activation.begin(), activation.end(), best));
        if (better) {
            best = w.get();
            bestPart = part;
            bestArea = area;
        }
    }
    if (!best) {
        // No window to hold the pointer in (none shown there): free it.
        if (window_ && window_->sdl) SDL_SetWindowMouseRect(window_->sdl, nullptr);
        window_ = nullptr;
        return;
    }
    // The main menu's rectangle, whichever of the windows holds it.
    bestPart = ConfinementRect(request_, Places());
    if (bestPart.Empty()) bestPart = Intersect(best->OnScreen(scale_.S), request_);
    // The rectangle holds only while its window has the keyboard; a window
    // manager hands the focus to the game window when a page hides itself.
    // Between our own windows, take it back.
    if (SDL_Window* has = SDL_GetKeyboardFocus(); has && has != best->sdl && windows_.Find(has)) {
        SDL_SetWindowInputFocus(best->sdl);
        force = true;
    }
    const Rect local{bestPart.X - best->x, bestPart.Y - best->y, bestPart.W, bestPart.H};
    if (!force && window_ == best && applied_ == local) return;
    if (window_ && window_ != best && window_->sdl) SDL_SetWindowMouseRect(window_->sdl, nullptr);
    const SDL_Rect r{local.X, local.Y, local.W, local.H};
    if (SDL_SetWindowMouseRect(best->sdl, &r) != 0)
        ReportOnce(reportedClip_, "cannot hold the pointer in the menu");
    window_ = best;
    applied_ = local;
}

}  // namespace platform
