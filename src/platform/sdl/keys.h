// The keyboard of the SDL platform, and the gamepads, which play as a
// second keyboard: SDL's keys as the game's virtual-key codes, the "pressed
// since the last query" latch of GetAsyncKeyState, and the filter that keeps
// a key held from an earlier screen out of the game until it is released.
#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/sdl/gamepad.h"
#include "platform/system.h"

namespace platform {

// The Windows virtual-key code of an SDL key, or 0 for keys the game has no
// code for (those events are dropped).
int VirtualKey(SDL_Keycode k);

class SdlKeys {
public:
    SdlKeys() = default;
    SdlKeys(const SdlKeys&) = delete;
    SdlKeys& operator=(const SdlKeys&) = delete;

    // Hooks the latch and the filter into SDL's event queue (after
    // SDL_Init); Stop undoes it and lets the pads go (before SDL_Quit).
    void Start();
    void Stop();
    // Starts SDL's game-controller layer; without it the game has no pad.
    void OpenPads();

    // Fetches the window system's news (SDL_PumpEvents): the key state and
    // the latch come up to date.
    void Fetch();
    // Fetches them unless that was done a moment ago (a key query at the
    // start of a pass, then the pass's events, then another query): one trip
    // to the X server instead of three per pass; what arrives in between is
    // seen a pass later at most.
    void FetchUnlessFresh();

    // System::GetAsyncKeyState, FlushKeys and ForgetKeyPress.
    int16_t GetAsyncKeyState(int vk);
    void Flush();
    void ForgetPress(int vk);

    // True once after F11 or Alt+Return was pressed: the player asks to
    // switch between fullscreen and the windows. Those presses never reach
    // the game (a held Return counts as up until it is released).
    bool TakeFullscreenToggle() { return toggle_.exchange(false); }

    // After each round of events: ends the ignore of keys that are up now.
    void ReleaseIgnored();
    // The game window (SDL's window `windowId`) got the keyboard: the ship's
    // keys still held come back to it as held.
    void HeldIntoGameWindow(Uint32 windowId);
    // A pad plugged in or pulled out (from the event processing).
    void HandlePadDevice(const SDL_Event& e) { pads_.Handle(e); }
    // The pads' key changes since the last call, as key events on `target`
    // (the form whose window has the keyboard focus).
    void TakePadEvents(Form* target, std::vector<Event>& out);

private:
    static int SDLCALL Watch(void* self, SDL_Event* event);
    static int SDLCALL Filter(void* self, SDL_Event* event);
    bool DownNow(int vk);
    bool Held(int vk);
    static int64_t NowNs();

    std::array<std::atomic<bool>, 256> latched_{};  // pressed since the last query
    std::array<std::atomic<bool>, 256> ignored_{};  // held from an earlier screen, until released
    std::atomic<bool> toggle_{false};               // F11 or Alt+Return pressed
    std::atomic<bool> toggleHeld_{false};           // ... and not released yet
    SdlPads pads_;                                  // gamepads as a second keyboard
    std::vector<KeyChange> padChanges_;
    // The event SDL sent last was the X server's message of a key release:
    // the key-up that follows is the key's real release.
    std::atomic<bool> afterRelease_{false};
    bool hooked_ = false;
    static constexpr int64_t kFreshFetchNs = 2'000'000;
    int64_t fetchedAt_ = INT64_MIN / 2;  // when the events were last fetched
};

}  // namespace platform
