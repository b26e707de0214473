// The rule that ends the ignore of a forgotten press (System::ForgetKeyPress),
// in one place for the SDL platform and the fake.
#pragma once

namespace platform {

// Whether a key-up ends the ignore of a key held from an earlier screen.
// `release` says that it is the key's own release, as the window system
// sent it; a key-up made up by the platform is none (SDL sends one for
// every held key when the keyboard focus leaves one of the game's windows,
// and the key's auto-repeats then look like new presses in the next).
// `downNow` is the window system's word on the key now: 1 down, 0 up, -1
// when it cannot be told.
//
// Mended: A key press belongs to its screen
// A real release ends the ignore whatever the X server says about the key now: when the release and
// a new press arrive in one fetch (a quick second press, a bouncing key, a
// pass that came late), the server already says "down" again, and asking it
// lost the new press.
constexpr bool KeyUpEndsIgnore(bool release, int downNow) { return release || downNow != 1; }

// Whether a look at the key, with no key-up of its own (one may never come:
// a key let go while the focus was on another window), ends the ignore.
// `downNow` as above; `seenDown` is the key's state as the events read so
// far leave it, which lags behind the window system by the events not read
// yet. Only when neither says down: on the window system's word alone the
// ignore ended while the key's release was still unread, the key counted as
// held, and the Return that left the game-over screen started a game on
// the title.
constexpr bool LookEndsIgnore(int downNow, bool seenDown) { return downNow != 1 && !seenDown; }

}  // namespace platform
