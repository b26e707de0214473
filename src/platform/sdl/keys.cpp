#include "platform/sdl/keys.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/sdl/x11/keys.h"
#include "platform/windowing/forgotten_press.h"

namespace platform {

int VirtualKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + static_cast<int>(k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + static_cast<int>(k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return 112 + static_cast<int>(k - SDLK_F1);
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return 97 + static_cast<int>(k - SDLK_KP_1);
    switch (k) {
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER: return VK_RETURN;
        case SDLK_ESCAPE: return VK_ESCAPE;
        case SDLK_SPACE: return VK_SPACE;
        case SDLK_LEFT: return VK_LEFT;
        case SDLK_UP: return VK_UP;
        case SDLK_RIGHT: return VK_RIGHT;
        case SDLK_DOWN: return VK_DOWN;
        case SDLK_BACKSPACE: return 8;
        case SDLK_TAB: return 9;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return 16;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return 17;
        case SDLK_LALT:
        case SDLK_RALT: return 18;
        case SDLK_PAUSE: return 19;
        case SDLK_CAPSLOCK: return 20;
        case SDLK_PAGEUP: return 33;
        case SDLK_PAGEDOWN: return 34;
        case SDLK_END: return 35;
        case SDLK_HOME: return 36;
        case SDLK_INSERT: return 45;
        case SDLK_DELETE: return 46;
        case SDLK_KP_0: return 96;
        case SDLK_KP_MULTIPLY: return 106;
        case SDLK_KP_PLUS: return 107;
        case SDLK_KP_MINUS: return 109;
        case SDLK_KP_PERIOD: return 110;
        case SDLK_KP_DIVIDE: return 111;
        default: return 0;
    }
}

void SdlKeys::Start() {
    // Keys are read as keys, never as typed text.
    SDL_StopTextInput();
    SDL_EventState(SDL_TEXTINPUT, SDL_IGNORE);
    SDL_EventState(SDL_TEXTEDITING, SDL_IGNORE);

    // The filter comes first: a key-down it drops never reaches the latch.
    SDL_SetEventFilter(&SdlKeys::Filter, this);
    SDL_AddEventWatch(&SdlKeys::Watch, this);
    hooked_ = true;
    WatchX11Events();
}

void SdlKeys::OpenPads() {
    // A pad plays like the keyboard; without one nothing changes.
    std::string error;
    if (!pads_.Open(&error)) std::fprintf(stderr, "%s\n", error.c_str());
}

void SdlKeys::Stop() {
    if (hooked_) {
        SDL_DelEventWatch(&SdlKeys::Watch, this);
        SDL_SetEventFilter(nullptr, nullptr);
        hooked_ = false;
    }
    pads_.Close();
}

int64_t SdlKeys::NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SdlKeys::Fetch() {
    SDL_PumpEvents();
    fetchedAt_ = NowNs();
}

void SdlKeys::FetchUnlessFresh() {
    if (NowNs() - fetchedAt_ > kFreshFetchNs) Fetch();
}

// Feeds the "pressed since the last query" latch of GetAsyncKeyState. Runs
// as each event enters SDL's queue; auto-repeats are not presses. A pad's
// buttons and stick become key changes here too, so that a press counts
// even when it is let go before the next event processing.
int SDLCALL SdlKeys::Watch(void* self, SDL_Event* event) {
    auto* keys = static_cast<SdlKeys*>(self);
    if (event->type == SDL_KEYDOWN && event->key.repeat == 0) {
        const int vk = VirtualKey(event->key.keysym.sym);
        if (vk > 0 && vk < 256) keys->latched_[static_cast<size_t>(vk)].store(true);
    } else {
        keys->pads_.Watch(*event, keys->latched_);
    }
    return 0;
}

// Keeps a key that is held from an earlier screen out of the game: its
// key-downs (auto-repeats) are dropped as they arrive, until it is really
// released. The key's own release ends that, whatever the key does after
// it. A key-up that SDL makes up when the focus moves to another of our
// windows is no release: there the X server, where it can be asked, says
// whether the key is still down.
int SDLCALL SdlKeys::Filter(void* self, SDL_Event* event) {
    auto* keys = static_cast<SdlKeys*>(self);
    if (event->type == SDL_SYSWMEVENT) {
        // Looked at here, and wanted by nobody else.
        keys->afterRelease_.store(IsX11KeyRelease(*event));
        NoteX11Input(*event);
        return 0;
    }
    const bool release = keys->afterRelease_.exchange(false);
    if (event->type != SDL_KEYDOWN && event->type != SDL_KEYUP) return 1;
    // F11 and Alt+Return switch fullscreen; the game never sees them.
    // SDL makes up a key-down for a key still held when a window gets the
    // focus (the fullscreen window, just after the press): only a press
    // after a release counts.
    const SDL_Keycode sym = event->key.keysym.sym;
    const bool toggleKey = sym == SDLK_F11 || sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
    if (event->type == SDL_KEYUP && toggleKey) keys->toggleHeld_.store(false);
    if (sym == SDLK_F11 ||
        ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (event->key.keysym.mod & KMOD_ALT))) {
        if (event->type == SDL_KEYDOWN && event->key.repeat == 0 && !keys->toggleHeld_.exchange(true))
            keys->toggle_.store(true);
        if (sym != SDLK_F11) keys->ignored_[VK_RETURN].store(true);
        return 0;
    }
    const int vk = VirtualKey(event->key.keysym.sym);
    if (vk <= 0 || vk > 255) return 1;
    auto& ignored = keys->ignored_[static_cast<size_t>(vk)];
    if (!ignored.load()) return 1;
    if (event->type == SDL_KEYUP) {
        if (KeyUpEndsIgnore(release, X11KeyDown(vk))) ignored.store(false);
        return 1;
    }
    return 0;
}

bool SdlKeys::DownNow(int vk) {
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    if (!state) return false;
    for (int sc = 0; sc < count; ++sc)
        if (state[sc] && VirtualKey(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(sc))) == vk) return true;
    return false;
}

// Down now, by the window system's word or by the events read so far (a
// release the server has made may not be read yet), or on a pad.
bool SdlKeys::Held(int vk) { return pads_.Down(vk) || !LookEndsIgnore(X11KeyDown(vk), DownNow(vk)); }

int16_t SdlKeys::GetAsyncKeyState(int vk) {
    if (vk <= 0 || vk > 255) return 0;
    FetchUnlessFresh();  // brings the key state and the latch up to date
    ReleaseIgnored();
    const auto k = static_cast<size_t>(vk);
    const bool pressed = latched_[k].exchange(false);
    const bool down = !ignored_[k].load() && (DownNow(vk) || pads_.Down(vk));
    // As the original call reports it: the high bit for "down now", the low
    // bit for "pressed since the last query".
    const uint16_t result = static_cast<uint16_t>((down ? 0x8000u : 0u) | (pressed ? 1u : 0u));
    return static_cast<int16_t>(result);
}

void SdlKeys::Flush() {
    Fetch();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_KEYUP);
    pads_.Forget();
    for (auto& l : latched_) l.store(false);
}

namespace {

// Drops the queued key-downs of one key (SDL_FilterEvents).
int SDLCALL DropKeyDowns(void* vk, SDL_Event* event) {
    return event->type == SDL_KEYDOWN && VirtualKey(event->key.keysym.sym) == *static_cast<int*>(vk) ? 0 : 1;
}

}  // namespace

void SdlKeys::ForgetPress(int vk) {
    if (vk <= 0 || vk > 255) return;
    Fetch();  // everything pressed until now is in the queue
    SDL_FilterEvents(&DropKeyDowns, &vk);
    const auto k = static_cast<size_t>(vk);
    latched_[k].store(false);
    ignored_[k].store(Held(vk));
}

// A held key released while SDL thought it up already (after a move of the
// focus) sends no key-up: ask again at every query and poll.
void SdlKeys::ReleaseIgnored() {
    for (int vk = 1; vk < 256; ++vk)
        if (ignored_[static_cast<size_t>(vk)].load() && !Held(vk))
            ignored_[static_cast<size_t>(vk)].store(false);
}

// SDL lets go of every held key when the keyboard leaves one of the game's
// windows (a key-up for each, which clears the key's entry in the game's
// table), and the X server repeats only the key pressed last. So an arrow or
// Space held since, say fire held through the game-over screen and the
// Return that started the next game, would send nothing more until pressed
// again, and the game would not see it. A ship's key that the window system
// still has down comes back to the game window as held: a key-down marked as
// an auto-repeat, which is no new press anywhere. A key kept out since a
// screen forgot it (the Space that chose a menu entry) stays out.
void SdlKeys::HeldIntoGameWindow(Uint32 windowId) {
    static constexpr std::pair<int, SDL_Keycode> kShipKeys[] = {{VK_LEFT, SDLK_LEFT},
                                                                {VK_UP, SDLK_UP},
                                                                {VK_RIGHT, SDLK_RIGHT},
                                                                {VK_DOWN, SDLK_DOWN},
                                                                {VK_SPACE, SDLK_SPACE}};
    for (const auto& [vk, sym] : kShipKeys) {
        if (ignored_[static_cast<size_t>(vk)].load() || DownNow(vk) || X11KeyDown(vk) != 1) continue;
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = windowId;
        e.key.state = SDL_PRESSED;
        e.key.repeat = 1;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        SDL_PushEvent(&e);
    }
}

void SdlKeys::TakePadEvents(Form* target, std::vector<Event>& out) {
    padChanges_.clear();
    pads_.TakeChanges(padChanges_);
    for (const KeyChange& c : padChanges_) {
        // A button held from an earlier screen is kept out like a key.
        if (c.Down && c.Key > 0 && c.Key < 256 && ignored_[static_cast<size_t>(c.Key)].load()) continue;
        Event ev;
        ev.Type = c.Down ? Event::Kind::KeyDown : Event::Kind::KeyUp;
        ev.Key = c.Key;
        ev.Repeat = c.Repeat;
        ev.Target = target;
        out.push_back(ev);
    }
}

}  // namespace platform
