#include "platform/sdl/system.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/os/end_signals.h"
#include "platform/os/settings.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/display.h"
#include "platform/sdl/report.h"
#include "platform/sdl/x11/window.h"
#include "platform/windowing/scale.h"
#ifdef __EMSCRIPTEN__
#include "platform/sdl/emscripten/page.h"
#endif

namespace platform {

SdlSystem::~SdlSystem() {
    keys_.Stop();
    pointer_.Lift();
    audio_.reset();  // closes the mixer before SDL goes
    text_.Close();
    windows_.Close();
    SDL_Quit();
#ifdef __EMSCRIPTEN__
    EndPage();  // the page says the game has ended
#endif
}

void SdlSystem::Start() {
    // Pointer movement is of no interest; clicks are.
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    keys_.Start();
    windows_.Start();

    std::string error;
    if (!text_.Open(&error)) std::fprintf(stderr, "%s\n", error.c_str());

#ifdef __EMSCRIPTEN__
    // A browser takes its time to make an audio device (a new AudioContext,
    // up to half a second): the first sound opens it, after the first
    // picture.
    return;
#endif
    OpenSound();
}

void SdlSystem::StartAfterFirstPicture() {
    if (startedAfterFirstPicture_) return;
    startedAfterFirstPicture_ = true;
    // The menu windows not shown yet.
    windows_.MakeWindows();
    // SDL's game controllers start the system's pad libraries (on Windows
    // the HID and DirectInput ones among them: 60 to 240 ms under wine),
    // which the first picture need not wait for. The pads plugged in before
    // are announced as added all the same, by the next event processing.
    keys_.OpenPads();
}

void SdlSystem::OpenSound() {
    audio_ = std::make_unique<SdlAudio>();
    std::string error;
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

std::unique_ptr<System> CreateSdlSystem(std::string* error, bool allowHeadless, int scaleOption,
                                        DisplayStart display) {
    std::string ignored;
    if (!error) error = &ignored;
    error->clear();

    VideoFound video;
#ifdef __EMSCRIPTEN__
    // The player's files first, from the browser's storage; the page
    // enlarges the scene itself.
    StartPage();
    scaleOption = 1;
#endif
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
    const std::string settings = DefaultSettingsPath();
    bool fullscreen = display == DisplayStart::Fullscreen;
    if (display == DisplayStart::Remembered) {
        std::string warning;
        fullscreen = ReadFullscreenSetting(settings, &warning);
        if (!warning.empty()) std::fprintf(stderr, "%s\n", warning.c_str());
    }
#ifdef __EMSCRIPTEN__
    // Only a press on the page may make it fullscreen: the start gate's.
    PageStartsFullscreen(fullscreen);
    fullscreen = false;
#endif
    system->ChooseDisplay(fullscreen, video, settings);
    system->Start();
    return system;
}

}  // namespace platform
