// Gamepads through SDL's game-controller layer (its own mapping database
// knows the common pads), turned into key presses by PadKeys.
#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/windowing/gamepad.h"

namespace platform {

class SdlPads {
public:
    SdlPads() = default;
    SdlPads(const SdlPads&) = delete;
    SdlPads& operator=(const SdlPads&) = delete;
    ~SdlPads() { Close(); }

    // Starts SDL's game-controller layer. False, with the reason in
    // *error, when there is none; the game then simply has no pad.
    bool Open(std::string* error);
    // Lets every pad go; call before SDL_Quit.
    void Close();

    // From the event watch, as each event enters SDL's queue: a button,
    // stick or removal becomes key changes, kept for TakeChanges; presses
    // also set their key's "pressed since the last query" latch.
    void Watch(const SDL_Event& event, std::array<std::atomic<bool>, 256>& latch);
    // From the event processing: pads plugged in are opened, pads pulled
    // out closed.
    void Handle(const SDL_Event& event);
    // The key changes since the last call, oldest first, then the
    // repeats of held arrows that are due.
    void TakeChanges(std::vector<KeyChange>& out);
    // Forgets the changes not yet taken (the keys went to a message box).
    void Forget();
    // Whether a pad holds the key now.
    bool Down(int key);

private:
    bool open_ = false;
    std::mutex mutex_;  // the watch may run on whichever thread adds events
    PadKeys keys_;
    PadRepeat repeat_;
    std::vector<KeyChange> pending_;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
};

}  // namespace platform
