// A gamepad as a second keyboard.
//
// The game knows keys only. A pad's d-pad and left stick stand for the
// arrow keys, its south button (A) for Space, its east button (B) for
// Backspace, Start for Return and Pause at once (Return where a game starts
// or the game-over screen waits, Pause during a game, where Return does
// nothing), and Back/Select for Escape. PadKeys turns what the pads report
// into key presses and releases of those virtual-key codes, so that they
// reach the key table and the "pressed since the last query" latch exactly
// as the keyboard's do; PadRepeat repeats a held arrow as a keyboard does.
// Plain C++: the SDL backend feeds them and passes their key changes on.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace platform {

enum class PadButton : uint8_t { DpadUp, DpadDown, DpadLeft, DpadRight, South, East, Start, Back };
enum class PadAxis : uint8_t { LeftX, LeftY };

struct KeyChange {
    int Key = 0;  // virtual-key code
    bool Down = false;
    bool Repeat = false;  // a key-down repeating a held key (PadRepeat)
    friend bool operator==(const KeyChange&, const KeyChange&) = default;
};

class PadKeys {
public:
    // The stick counts as pushed past this (of 32767) and as back in the
    // middle below the second value; the gap keeps a stick resting near the
    // edge of the dead zone from chattering.
    static constexpr int kStickPress = 12000;
    static constexpr int kStickRelease = 8000;

    // Each call appends the key changes it causes: a key goes down when the
    // first of its sources (on any pad) does, and up when the last one lets go.
    void Button(int pad, PadButton button, bool down, std::vector<KeyChange>& out);
    void Axis(int pad, PadAxis axis, int value, std::vector<KeyChange>& out);
    // A pad went away: everything it held is let go.
    void Remove(int pad, std::vector<KeyChange>& out);

    // Whether any pad holds the key now.
    bool Down(int key) const;

private:
    // Sources of one pad, one bit each.
    enum Source : uint16_t {
        SrcDpadUp = 1 << 0,
        SrcDpadDown = 1 << 1,
        SrcDpadLeft = 1 << 2,
        SrcDpadRight = 1 << 3,
        SrcSouth = 1 << 4,
        SrcStart = 1 << 5,
        SrcBack = 1 << 6,
        SrcStickUp = 1 << 7,
        SrcStickDown = 1 << 8,
        SrcStickLeft = 1 << 9,
        SrcStickRight = 1 << 10,
        SrcEast = 1 << 11,
    };
    static constexpr uint16_t kLastSource = SrcEast;
    void Set(int pad, uint16_t source, bool on, std::vector<KeyChange>& out);
    // The keys a source stands for: one, or two (the second 0 when none).
    static std::array<int, 2> KeysOf(uint16_t source);

    std::map<int, uint16_t> held_;  // per pad: its sources that are on
};

// A held arrow of the pad repeats like a held key of the keyboard: a
// repeating key-down kDelayMs after it went down, then every kEveryMs,
// until it is let go. The other buttons do not repeat (no one wants a
// repeated Start).
class PadRepeat {
public:
    static constexpr int64_t kDelayMs = 400;
    static constexpr int64_t kEveryMs = 100;

    // A change of the pad's keys at nowMs.
    void Note(const KeyChange& change, int64_t nowMs);
    // The repeats due at nowMs, appended to out (one per key at most: a
    // repeat missed while no one asked is not made up).
    void Due(int64_t nowMs, std::vector<KeyChange>& out);

private:
    std::map<int, int64_t> next_;  // per held arrow: when it repeats next
};

}  // namespace platform
