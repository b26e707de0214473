// The SDL back end as one System: its parts, and how each call of the game
// reaches the part it concerns. For the back end's own files only; the
// program makes it with CreateSdlSystem (platform/sdl/system.h).
#pragma once

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/audio.h"
#include "platform/sdl/dialogs.h"
#include "platform/sdl/keys.h"
#include "platform/sdl/message_box.h"
#include "platform/sdl/pointer.h"
#include "platform/sdl/startup.h"
#include "platform/sdl/text.h"
#include "platform/sdl/windows.h"
#include "platform/system.h"
#include "platform/windowing/scale.h"

namespace platform {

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

    // Everything after SDL_Init that the game can survive without, but the
    // pads: StartAfterFirstPicture opens them.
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
#ifdef __EMSCRIPTEN__
        windows_.SceneOnly();  // the page's one canvas
#endif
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
#ifdef __EMSCRIPTEN__
        if (!audio_) OpenSound();  // the page's sound opens with its first use
#endif
        return audio_ && audio_->MusicOpenAndPlay(fullPath);
    }
    void MusicClose() override {
        if (audio_) audio_->MusicClose();
    }
    void MusicPause(bool paused) override {
        if (audio_) audio_->MusicPause(paused);
    }
    void PlayEffect(const std::string& fullPath) override {
#ifdef __EMSCRIPTEN__
        if (!audio_) OpenSound();
#endif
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
    // The sound device, the mixer and the music (Start, or the first sound).
    void OpenSound();
    // What the first picture does without (the menu windows it does not
    // show, the pads), once: at the game's first wait (WaitNextFrame or
    // Sleep), when that picture is up, as every screen shows its picture
    // before it waits.
    void StartAfterFirstPicture();

    ScreenScale scale_;  // every layout pixel an S x S square on the screen
    SdlText text_;
    SdlKeys keys_;
    SdlWindows windows_;
    SdlPointer pointer_;
    SdlDialogs dialogs_;
    SdlMessageBox box_;
    std::unique_ptr<SdlAudio> audio_;
    OneSecondTimer timer_;
    bool startedAfterFirstPicture_ = false;
    bool frameEpochSet_ = false;
    std::chrono::steady_clock::time_point frameEpoch_;
    bool reportedEvents_ = false;
    bool startFullscreen_ = false;
    std::string settingsPath_;
    bool reportedSettings_ = false;
};

}  // namespace platform
