// The narrow interface between the game and the operating system.
//
// Everything the game takes from outside itself (windows, keys, the clock,
// sleeping, the pointer, the message box, the web-address opener, sound)
// comes through System. There are two implementations: the SDL one that the
// program runs on (platform/sdl_system.h) and a fake used by the unit tests
// (platform/fake_system.h) that scripts keys and clicks, advances a fake clock
// and records what the game asked for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/events.h"
#include "platform/windowing/forms.h"
#include "platform/windowing/image.h"

namespace platform {

// The one-second timer as both platforms keep it: a tick is due each whole
// second after it was switched on, at most one is pending, and ticks missed
// meanwhile are not queued up.
class OneSecondTimer {
public:
    void SetEnabled(bool enabled, int64_t nowMs) {
        if (enabled && !enabled_) {
            next_ = nowMs + 1000;
            held_ = false;
        }
        enabled_ = enabled;
    }
    bool Enabled() const { return enabled_; }
    // Held, the timer stands: no tick falls due, and let go it goes on with
    // the second it stood in, as if the time between had not been.
    void SetHeld(bool held, int64_t nowMs) {
        if (held == held_) return;
        if (held)
            heldAt_ = nowMs;
        else
            next_ += nowMs - heldAt_;
        held_ = held;
    }
    // True when a tick is due at nowMs; the tick is taken.
    bool TakeTick(int64_t nowMs) {
        if (!enabled_ || held_ || nowMs < next_) return false;
        while (next_ <= nowMs) next_ += 1000;
        return true;
    }

private:
    bool enabled_ = false;
    bool held_ = false;
    int64_t next_ = 0;
    int64_t heldAt_ = 0;
};

class System : public TextRenderer {
public:
    ~System() override = default;

    // --- windows -------------------------------------------------------
    // Create the window of a form (hidden). Call once per form at start-up.
    virtual void AddForm(Form& form) = 0;
    // Show without modality and bring forward; acts only when something
    // changed (visibility or place).
    virtual void ShowForm(Form& form) = 0;
    virtual void HideForm(Form& form) = 0;
    // Move the window to the form's Left/Top (twips), when they changed.
    virtual void PlaceForm(Form& form) = 0;
    // Put the form's changed parts on the screen.
    virtual void PresentForm(Form& form) = 0;
    // Lend the picture of one of the form's picture boxes (the playfield) to
    // the form's window, after AddForm: the control named `control` shows
    // `picture` from now on, and the game goes on drawing into it. The
    // platform may move the picture's pixels into memory of its own (the
    // window's surface, where the game then draws straight onto the screen)
    // and back into the picture's own memory, at any PresentForm and
    // whenever that memory is about to go; every pixel is kept as it was and
    // the size never changes. It never draws into the picture itself: what
    // the game drew is what the box shows. The picture must outlive every
    // later PresentForm of the form.
    virtual void LendPicture(Form& form, std::string_view control, Image& picture) = 0;
    // Give the keyboard focus to the form's window.
    virtual void SetFocus(Form& form) = 0;
    // Display size in twips.
    virtual int DisplayWidthTwips() = 0;
    virtual int DisplayHeightTwips() = 0;

    // --- events and time -------------------------------------------------
    // Process pending events once: what arrived since the last call.
    virtual std::vector<Event> PollEvents() = 0;
    // The one-second timer: ticks are delivered by PollEvents while enabled,
    // at most one pending at a time.
    virtual void SetTimerEnabled(bool enabled) = 0;
    // Holds the timer while a game stands, and lets it go on (OneSecondTimer::SetHeld).
    virtual void HoldTimer(bool held) = 0;
    // Nonzero when the key is down now or was pressed since the previous
    // query for it (auto-repeats do not count as presses).
    virtual int16_t GetAsyncKeyState(int vk) = 0;
    // Forget the "pressed since" latches (after a message box).
    virtual void FlushKeys() = 0;
    // A screen starts waiting for this key: a press of it made before now
    // is forgotten (latch and queued key-down events), and while the key is
    // still held from before it counts as up (no "down now", no key-down
    // events, auto-repeats included) until it has been released.
    virtual void ForgetKeyPress(int vk) = 0;
    // Block for ms milliseconds; zero or less returns at once.
    virtual void Sleep(int ms) = 0;
    // Wait until the next sixtieth of a second (loops that should yield).
    virtual void WaitNextFrame() = 0;
    // Monotonic milliseconds.
    virtual int64_t NowMs() = 0;
    // Seconds since local midnight, the "time of day" of the random reseed.
    virtual double SecondsSinceMidnight() = 0;

    // --- pointer, dialogs, shell ----------------------------------------
    // Confine the pointer to a rectangle of display pixels (left, top,
    // right, bottom); a rectangle covering the display lifts it.
    virtual void ClipCursor(int left, int top, int right, int bottom) = 0;
    // Modal box with OK (default) and Cancel; no icon.
    virtual MessageBoxResult MessageBox(const std::string& text, const std::string& title) = 0;
    // Open a web address in the desktop's handler, without a shell; returns
    // at once.
    virtual void OpenUrl(const std::string& address) = 0;

    // --- files ------------------------------------------------------------
    // The program's folder, ending in a path separator.
    virtual std::string BasePath() = 0;
    // The player's own data folder for the game, ending in a separator
    // (created when needed); empty when there is none.
    virtual std::string PrefPath() = 0;

    // --- sound ----------------------------------------------------------------
    // The music channel: open a MIDI file and start it once. False when it
    // could not be opened. Only one piece is open at a time.
    virtual bool MusicOpenAndPlay(const std::string& fullPath) = 0;
    virtual void MusicClose() = 0;
    // The open piece stands, and goes on where it stood.
    virtual void MusicPause(bool paused) = 0;
    // Play a WAV file once in the background on the one effect channel,
    // cutting off the effect that plays there.
    virtual void PlayEffect(const std::string& fullPath) = 0;
};

// Thrown by the exit sequence to end the program at once; caught in main().
struct ProgramEnd {
    int ExitCode = 0;
};

}  // namespace platform
