#include "platform/sdl_system.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/end_signals.h"
#include "platform/scale.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_dialogs.h"
#include "platform/sdl_display.h"
#include "platform/sdl_keys.h"
#include "platform/sdl_message_box.h"
#include "platform/sdl_pointer.h"
#include "platform/sdl_report.h"
#include "platform/sdl_startup.h"
#include "platform/sdl_text.h"
#include "platform/sdl_windows.h"
#include "platform/sdl_x11_window.h"
#include "platform/settings.h"

namespace platform {

namespace {

// Starts the parts (keys, windows, pointer, dialogs, text, sound), hands
// each call of the game to the part it concerns, and goes through SDL's
// events once a poll, telling each part what concerns it.
class SdlSystem final : public System {
public:
    explicit SdlSystem(int scale)
        : windows_(scale_, text_), pointer_(scale_, windows_), box_(scale_, windows_, keys_, text_) {
        scale_.S = scale;
    }
    ~SdlSystem() override;
    SdlSystem(const SdlSystem&) = delete;
    SdlSystem& operator=(const SdlSystem&) = delete;

    // Everything after SDL_Init that the game can survive without.
    void Start();

    // --- windows -------------------------------------------------------
    void AddForm(Form& form) override {
        windows_.Add(form);
        // Fullscreen from the start, or the one window of native Wayland:
        // it comes with the game window.
        if ((startFullscreen_ || windows_.ShowsSceneOnly()) && windows_.Main() &&
            windows_.Main()->form == &form) {
            SetFullscreen(startFullscreen_);
            startFullscreen_ = false;
        }
    }
    // Fullscreen at start, and where the player's choice is kept. Natively
    // on Wayland the scene is shown in one window throughout; where the
    // compositor cannot hold the pointer the game says so once when it asks.
    void ChooseDisplay(bool fullscreen, const VideoFound& video, std::string settingsPath) {
        startFullscreen_ = fullscreen;
        if (video.Wayland) windows_.SceneOnly();
        if (!video.PointerConstraints) pointer_.CannotHold();
        settingsPath_ = std::move(settingsPath);
    }
    void ShowForm(Form& form) override;
    void HideForm(Form& form) override;
    void PlaceForm(Form& form) override;
    void PresentForm(Form& form) override {
        if (SdlWindow* w = windows_.Find(form)) windows_.Present(*w);
    }
    void LendPicture(Form& form, std::string_view control, Image& picture) override {
        windows_.Lend(form, control, picture);
    }
    void SetFocus(Form& form) override { windows_.SetFocus(form); }
    // The display as the rules see it: its size in layout pixels at our scale.
    int DisplayWidthTwips() override { return scale_.TwipsFromScreen(windows_.DisplaySize().w); }
    int DisplayHeightTwips() override { return scale_.TwipsFromScreen(windows_.DisplaySize().h); }

    // --- events and time -------------------------------------------------
    std::vector<Event> PollEvents() override;
    void SetTimerEnabled(bool enabled) override { timer_.SetEnabled(enabled, NowMs()); }
    void HoldTimer(bool held) override { timer_.SetHeld(held, NowMs()); }
    int16_t GetAsyncKeyState(int vk) override { return keys_.GetAsyncKeyState(vk); }
    void FlushKeys() override { keys_.Flush(); }
    void ForgetKeyPress(int vk) override { keys_.ForgetPress(vk); }
    void Sleep(int ms) override;
    void WaitNextFrame() override;
    int64_t NowMs() override { return static_cast<int64_t>(SDL_GetTicks64()); }
    double SecondsSinceMidnight() override;

    // --- pointer, dialogs, shell ----------------------------------------
    void ClipCursor(int left, int top, int right, int bottom) override {
        pointer_.Clip(left, top, right, bottom);
    }
    MessageBoxResult MessageBox(const std::string& text, const std::string& title) override;
    void OpenUrl(const std::string& address) override { dialogs_.OpenUrl(address); }

    // --- files ------------------------------------------------------------
    std::string BasePath() override { return dialogs_.BasePath(); }
    std::string PrefPath() override { return dialogs_.PrefPath(); }

    // --- sound ----------------------------------------------------------------
    bool MusicOpenAndPlay(const std::string& fullPath) override {
        return audio_ && audio_->MusicOpenAndPlay(fullPath);
    }
    void MusicClose() override {
        if (audio_) audio_->MusicClose();
    }
    void MusicPause(bool paused) override {
        if (audio_) audio_->MusicPause(paused);
    }
    void PlayEffect(const std::string& fullPath) override {
        if (audio_) audio_->PlayEffect(fullPath);
    }

    // --- text ---------------------------------------------------------------
    void DrawText(Image& dst, int x, int y, std::string_view text, const FontSpec& font,
                  uint32_t rgb) override {
        text_.DrawText(dst, x, y, text, font, rgb);
    }
    int TextWidth(std::string_view text, const FontSpec& font) override {
        return text_.TextWidth(text, font);
    }
    int LineHeight(const FontSpec& font) override { return text_.LineHeight(font); }

private:
    void WindowEvent(const SDL_WindowEvent& e, bool& closing);
    // The window is at (x, y) by SDL's word: its form takes the real place.
    void TakePlace(SdlWindow& w, int x, int y);
    // Asks the window system where the window is, and takes a new place.
    void CheckPlace(SdlWindow& w);
    void SetFullscreen(bool on);

    ScreenScale scale_;  // every layout pixel an S x S square on the screen
    SdlText text_;
    SdlKeys keys_;
    SdlWindows windows_;
    SdlPointer pointer_;
    SdlDialogs dialogs_;
    SdlMessageBox box_;
    std::unique_ptr<SdlAudio> audio_;
    OneSecondTimer timer_;
    bool frameEpochSet_ = false;
    std::chrono::steady_clock::time_point frameEpoch_;
    bool reportedEvents_ = false;
    bool startFullscreen_ = false;
    std::string settingsPath_;
    bool reportedSettings_ = false;
};

SdlSystem::~SdlSystem() {
    keys_.Stop();
    pointer_.Lift();
    audio_.reset();  // closes the mixer before SDL goes
    text_.Close();
    windows_.Close();
    SDL_Quit();
}

void SdlSystem::Start() {
    // Pointer movement is of no interest; clicks are.
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    keys_.Start();
    windows_.Start();

    std::string error;
    if (!text_.Open(&error)) std::fprintf(stderr, "%s\n", error.c_str());

    keys_.OpenPads();

    audio_ = std::make_unique<SdlAudio>();
    error.clear();
    // No device, or no soundfont for the music: one line, and the game
    // plays on without them.
    audio_->Open(&error);
    if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
}

// --- windows -----------------------------------------------------------------

void SdlSystem::ShowForm(Form& form) {
    SdlWindow* w = windows_.Find(form);
    if (!w) return;
    form.Visible = true;
    const bool moved = windows_.Move(*w);
    if (moved) pointer_.Moved(*w);
    if (!w->shown) {
        windows_.Reveal(*w);
        pointer_.Renew(false);
    } else if (moved) {
        windows_.Raise(*w);
    }
}

void SdlSystem::HideForm(Form& form) {
    SdlWindow* w = windows_.Find(form);
    if (!w) return;
    form.Visible = false;
    if (!w->shown) return;
    pointer_.Leave(*w);
    windows_.Hide(*w);
    // The focus went on to another window: the confinement goes with it.
    pointer_.Renew(false);
}

void SdlSystem::PlaceForm(Form& form) {
    SdlWindow* w = windows_.Find(form);
    if (!w || !windows_.Move(*w)) return;
    pointer_.Moved(*w);
    windows_.Raise(*w);
}

// --- events and time ---------------------------------------------------------

std::vector<Event> SdlSystem::PollEvents() {
    ThrowIfEndSignal();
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
    if (ms <= 0) return;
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
    std::this_thread::sleep_until(frameEpoch_ + nanoseconds(k * 1'000'000'000 / 60));
}

double SdlSystem::SecondsSinceMidnight() {
    using namespace std::chrono;
    const int64_t us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    const int64_t whole = us / 1'000'000;
    const std::time_t t = static_cast<std::time_t>(whole);
    std::tm local{};
    if (!localtime_r(&t, &local)) return static_cast<double>(whole % 86400);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
           static_cast<double>(us - whole * 1'000'000) / 1e6;
}

// --- dialogs -----------------------------------------------------------------

MessageBoxResult SdlSystem::MessageBox(const std::string& text, const std::string& title) {
    // Mended: The farewell box frees the pointer
    // The pointer must be free to reach the box.
    pointer_.Lift();
    const MessageBoxResult result = box_.Run(text, title);
    // Keys that went to the box are not the game's.
    keys_.Flush();
    windows_.ApplyFocus();
    pointer_.Renew(true);
    return result;
}

}  // namespace

std::unique_ptr<System> CreateSdlSystem(std::string* error, bool allowHeadless, int scaleOption,
                                        DisplayStart display) {
    std::string ignored;
    if (!error) error = &ignored;
    error->clear();

    VideoFound video;
    if (!StartSdlVideo(allowHeadless, &video, error)) return nullptr;
    // Whole-pixel scaling for big screens, chosen once from the desktop's
    // resolution and the display's size (or the player's --scale or KOMETRIX_SCALE).
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) mode.w = mode.h = 0;
    const ScaleChoice scale = scaleOption >= 1 && scaleOption <= kMaxScale
                                  ? ScaleChoice{scaleOption, {}}
                                  : ChooseScale(DesktopDpi(), mode.w, mode.h, std::getenv("KOMETRIX_SCALE"));
    if (!scale.Warning.empty()) std::fprintf(stderr, "%s\n", scale.Warning.c_str());

    auto system = std::make_unique<SdlSystem>(scale.Scale);
    const std::string settings = SettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    bool fullscreen = display == DisplayStart::Fullscreen;
    if (display == DisplayStart::Remembered) {
        std::string warning;
        fullscreen = ReadFullscreenSetting(settings, &warning);
        if (!warning.empty()) std::fprintf(stderr, "%s\n", warning.c_str());
    }
    system->ChooseDisplay(fullscreen, video, settings);
    system->Start();
    return system;
}

}  // namespace platform
