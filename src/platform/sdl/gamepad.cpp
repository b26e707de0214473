/*
 * Turns SDL game-controller events into key changes for the game and keeps an open handle for each
 * connected pad. Watch runs as each event enters SDL's queue and, under mutex_, passes buttons,
 * the left stick and removals to keys_; it queues the resulting changes in pending_ and sets the
 * latch for presses. Handle, called from the event processing, opens and closes the handles, keyed
 * by instance id, and does nothing until Open has succeeded. TakeChanges empties pending_ under
 * the same mutex and adds the repeats that repeat_ says are due.
 */
#include "platform/sdl/gamepad.h"

namespace platform {

namespace {

// Only the d-pad, A, B, Start and Back have a PadButton; any other button returns false, leaves
// *out untouched, and Watch then drops the event.
bool PadButtonOf(Uint8 button, PadButton* out) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: *out = PadButton::DpadUp; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: *out = PadButton::DpadDown; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: *out = PadButton::DpadLeft; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: *out = PadButton::DpadRight; return true;
        case SDL_CONTROLLER_BUTTON_A: *out = PadButton::South; return true;
        case SDL_CONTROLLER_BUTTON_B: *out = PadButton::East; return true;
        case SDL_CONTROLLER_BUTTON_START: *out = PadButton::Start; return true;
        case SDL_CONTROLLER_BUTTON_BACK: *out = PadButton::Back; return true;
        default: return false;
    }
}

}  // namespace

bool SdlPads::Open(std::string* error) {
    // A second Open leaves the subsystem as it is, so the single quit in Close balances it.
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        // The error may be null when the caller wants no reason.
        if (error) *error = std::string("kometrix: no gamepads (") + SDL_GetError() + ")";
        return false;
    }
    open_ = true;
    // The pads present now are announced as added by the next event
    // processing, like those plugged in later.
    return true;
}

void SdlPads::Close() {
    if (!open_) return;
    // The handles are closed before the subsystem they belong to is shut down.
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    pads_.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    open_ = false;
}

void SdlPads::Watch(const SDL_Event& event, std::array<std::atomic<bool>, 256>& latch) {
    std::vector<KeyChange> changes;
    std::lock_guard<std::mutex> lock(mutex_);
    switch (event.type) {
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            PadButton b;
            if (PadButtonOf(event.cbutton.button, &b))
                keys_.Button(event.cbutton.which, b, event.type == SDL_CONTROLLERBUTTONDOWN, changes);
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                keys_.Axis(event.caxis.which, PadAxis::LeftX, event.caxis.value, changes);
            else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                keys_.Axis(event.caxis.which, PadAxis::LeftY, event.caxis.value, changes);
            break;
        case SDL_CONTROLLERDEVICEREMOVED: keys_.Remove(event.cdevice.which, changes); break;
        // Any other event returns here without touching pending_ or the latch.
        default: return;
    }
    for (const KeyChange& c : changes) {
        // Only presses with a key from 1 to 255 set the latch; releases and other keys are still
        // queued.
        if (c.Down && c.Key > 0 && c.Key < 256) latch[static_cast<size_t>(c.Key)].store(true);
        pending_.push_back(c);
    }
}

void SdlPads::Handle(const SDL_Event& event) {
    if (!open_) return;
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        // `which` is a device index here; the pad is known by its
        // instance id from now on.
        SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which);
        if (!pad) return;
        // Button, axis and removal events name the pad by this instance id, so it is the key of
        // pads_.
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        if (pads_.count(id)) {
            SDL_GameControllerClose(pad);  // announced twice: keep one handle
            return;
        }
        pads_[id] = pad;
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        // In a removal event, `which` is the instance id, which matches the keys of pads_.
        auto it = pads_.find(event.cdevice.which);
        if (it == pads_.end()) return;
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
    }
}

void SdlPads::TakeChanges(std::vector<KeyChange>& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    // One timestamp serves both for noting the new changes and for choosing the repeats that are
    // due.
    const int64_t now = static_cast<int64_t>(SDL_GetTicks64());
    for (const KeyChange& c : pending_) repeat_.Note(c, now);
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
    // Repeats come after every pending change, so a fresh press or release is seen before any
    // repeat of it.
    repeat_.Due(now, out);
}

void SdlPads::Forget() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the queued changes go; keys_ and repeat_ keep their state, so Down still reports a
    // button that is held.
    pending_.clear();
}

bool SdlPads::Down(int key) {
    std::lock_guard<std::mutex> lock(mutex_);
    return keys_.Down(key);
}

}  // namespace platform
