// The SDL back end's events and time: SDL's events once a poll, each told
// to the part it concerns, and the waits of the game.
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

#include "platform/os/end_signals.h"
#include "platform/os/settings.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/report.h"
#include "platform/sdl/x11/window.h"
#ifdef __EMSCRIPTEN__
#include "platform/sdl/emscripten/page.h"
#endif

namespace platform {

// --- events and time ---------------------------------------------------------

std::vector<Event> SdlSystem::PollEvents() {
    ThrowIfEndSignal();
#ifdef __EMSCRIPTEN__
    // The browser gets its turn here too, and the page's fullscreen (F11,
    // Alt+Return, its button) is the player's choice for the next start.
    PageYieldIfDue();
    if (bool on = false; TakePageFullscreen(&on)) {
        std::string error;
        if (!WriteFullscreenSetting(settingsPath_, on, &error) && !reportedSettings_) {
            reportedSettings_ = true;
            std::fprintf(stderr, "%s\n", error.c_str());
        }
    }
#endif
    std::vector<Event> out;
    bool closing = false;
    keys_.FetchUnlessFresh();
    // Once through what is queued now; whatever arrives meanwhile waits for
    // the next call.
    SDL_Event batch[32];
    int n;
    while ((n = SDL_PeepEvents(batch, 32, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0) {
        for (int i = 0; i < n; ++i) {
            const SDL_Event& e = batch[i];
            switch (e.type) {
                case SDL_QUIT:  // the last window closed (signals are ours, not SDL's)
                    closing = true;
                    break;
                case SDL_WINDOWEVENT: WindowEvent(e.window, closing); break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    const int vk = VirtualKey(e.key.keysym.sym);
                    if (vk == 0) break;
                    Event ev;
                    ev.Type = e.type == SDL_KEYDOWN ? Event::Kind::KeyDown : Event::Kind::KeyUp;
                    ev.Key = vk;
                    ev.Repeat = e.key.repeat != 0;
                    ev.Target = windows_.KeyTarget(e.key.windowID);
                    out.push_back(ev);
                    break;
                }
                case SDL_MOUSEBUTTONDOWN: {
                    if (e.button.button != SDL_BUTTON_LEFT) break;
                    Event ev;
                    ev.Type = Event::Kind::Click;
                    if (windows_.OneWindow() && e.button.windowID == windows_.OneWindowId()) {
                        // The form under the pointer in the scene.
                        SdlWindow* w = windows_.RouteClick(e.button.x, e.button.y, ev.X, ev.Y);
                        if (!w) break;
                        ev.Target = w->form;
                    } else {
                        SdlWindow* w = windows_.FindById(e.button.windowID);
                        if (!w) break;
                        ev.Target = w->form;
                        ev.X = scale_.LayoutFromScreen(e.button.x);
                        ev.Y = scale_.LayoutFromScreen(e.button.y);
                    }
                    out.push_back(ev);
                    break;
                }
                case SDL_CONTROLLERDEVICEADDED:
                case SDL_CONTROLLERDEVICEREMOVED: keys_.HandlePadDevice(e); break;
                default: break;
            }
        }
    }
    if (n < 0) ReportOnce(reportedEvents_, "cannot read events");
    if (keys_.TakeFullscreenToggle()) {
        SetFullscreen(!windows_.Fullscreen());
        // The player's choice holds for the next start as well.
        std::string error;
        if (!WriteFullscreenSetting(settingsPath_, windows_.Fullscreen(), &error) && !reportedSettings_) {
            reportedSettings_ = true;
            std::fprintf(stderr, "%s\n", error.c_str());
        }
    }
    keys_.ReleaseIgnored();

    // The pads' key changes since the last call, on the window that has
    // the keyboard focus, as a key's would be.
    keys_.TakePadEvents(windows_.Focused(), out);

    // Repaint what the window system asked for.
    windows_.PresentPending();

    if (closing) out.push_back(Event{Event::Kind::Close});

    if (timer_.Enabled() && timer_.TakeTick(NowMs())) out.push_back(Event{Event::Kind::Timer});
    return out;
}

void SdlSystem::SetFullscreen(bool on) {
    pointer_.Lift();
    windows_.SetFullscreen(on);
    pointer_.Renew(true);
}

void SdlSystem::TakePlace(SdlWindow& w, int x, int y) {
    // Where the window really is, from the X server where there is one.
    // SDL's own record can be off under a reparenting window manager (see
    // sdl_x11_window.h), and SDL holds the pointer by that record: set it
    // right (the window stays where it is).
    if (X11WindowPlace(w.sdl, &x, &y)) {
        int sx = 0, sy = 0;
        SDL_GetWindowPosition(w.sdl, &sx, &sy);
        if (sx != x || sy != y) SDL_SetWindowPosition(w.sdl, x, y);
    }
    // The game window's real place (a window manager's choice, the
    // player's drag) is where the menu is placed from.
    if (w.main) windows_.Moved(w, x, y);
    pointer_.Moved(w);
}

void SdlSystem::CheckPlace(SdlWindow& w) {
    // A window manager that moves the window inside a frame of its own
    // without telling the window (weston's, which places every new window
    // itself) sends no move: ask where it is when it is shown or focused,
    // one question to the server per such event.
    int x = 0, y = 0;
    if (X11WindowPlace(w.sdl, &x, &y) && (x != w.x || y != w.y)) TakePlace(w, x, y);
}

void SdlSystem::WindowEvent(const SDL_WindowEvent& e, bool& closing) {
    if (windows_.OneWindow() && e.windowID == windows_.OneWindowId()) {
        switch (e.event) {
            case SDL_WINDOWEVENT_CLOSE: closing = true; break;
            case SDL_WINDOWEVENT_SIZE_CHANGED: windows_.RefitScene(); break;
            case SDL_WINDOWEVENT_EXPOSED: windows_.RefitScene(); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_SHOWN: pointer_.Renew(true); break;
            default: break;
        }
        return;
    }
    SdlWindow* w = windows_.FindById(e.windowID);
    if (!w) return;
    switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE:
            if (w->main) closing = true;
            break;
        case SDL_WINDOWEVENT_MOVED: TakePlace(*w, e.data1, e.data2); break;
        case SDL_WINDOWEVENT_EXPOSED:
            w->pending.Add(w->Whole());
            if (w->main) CheckPlace(*w);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: w->pending.Add(w->Whole()); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (w->main) {
                CheckPlace(*w);
                keys_.HeldIntoGameWindow(e.windowID);
            }
            windows_.Focused(*w);
            windows_.FocusArrived(*w);
            pointer_.Renew(true);
            break;
        case SDL_WINDOWEVENT_SHOWN:
            // The confinement holds only while the game has the focus:
            // renew it whenever the focus or a window's visibility changes.
            pointer_.Renew(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST: pointer_.Renew(false); break;
        default: break;
    }
}

void SdlSystem::Sleep(int ms) {
    StartAfterFirstPicture();
    if (ms <= 0) return;
#ifdef __EMSCRIPTEN__
    // The browser runs meanwhile (a thread sleeping here would hang the tab).
    PageSleep(ms);
    return;
#endif
    // In short steps, so that a signal ends even the long pause of a
    // level-up within a fraction of a second.
    using namespace std::chrono;
    const auto until = steady_clock::now() + milliseconds(ms);
    for (auto now = steady_clock::now(); now < until; now = steady_clock::now()) {
        std::this_thread::sleep_until(std::min(until, now + milliseconds(50)));
        ThrowIfEndSignal();
    }
}

void SdlSystem::WaitNextFrame() {
    StartAfterFirstPicture();
    // Boundaries k/60 s after the first call: a steady schedule that never
    // drifts and never catches up on frames it missed.
    using namespace std::chrono;
    const auto now = steady_clock::now();
    if (!frameEpochSet_) {
        frameEpoch_ = now;
        frameEpochSet_ = true;
    }
    const int64_t elapsed = duration_cast<nanoseconds>(now - frameEpoch_).count();
    const int64_t k = elapsed * 60 / 1'000'000'000 + 1;
#ifdef __EMSCRIPTEN__
    // Yielding to the browser until then.
    PageSleep(static_cast<int>((k * 1'000'000'000 / 60 - elapsed + 999'999) / 1'000'000));
    return;
#endif
    std::this_thread::sleep_until(frameEpoch_ + nanoseconds(k * 1'000'000'000 / 60));
}

double SdlSystem::SecondsSinceMidnight() {
    using namespace std::chrono;
    const int64_t us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    const int64_t whole = us / 1'000'000;
    const std::time_t t = static_cast<std::time_t>(whole);
    std::tm local{};
#ifdef _WIN32
    const bool known = localtime_s(&local, &t) == 0;
#else
    const bool known = localtime_r(&t, &local) != nullptr;
#endif
    if (!known) return static_cast<double>(whole % 86400);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
           static_cast<double>(us - whole * 1'000'000) / 1e6;
}

}  // namespace platform
