// A gamepad as a second keyboard.
//
// The game knows keys only. A pad's d-pad and left stick stand for the
// arrow keys, its south button (A) for Space, Start for Return and
// Back/Select for Escape. PadKeys turns what the pads report into key
// presses and releases of those virtual-key codes, so that they reach the
// key table and the "pressed since the last query" latch exactly as the
// keyboard's do. Plain C++: the SDL backend feeds it and passes its key
// changes on.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace platform {

enum class PadButton : uint8_t { DpadUp, DpadDown, DpadLeft, DpadRight, South, Start, Back };
enum class PadAxis : uint8_t { LeftX, LeftY };

struct KeyChange {
    int Key = 0;  // virtual-key code
    bool Down = false;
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
    };
    void Set(int pad, uint16_t source, bool on, std::vector<KeyChange>& out);
    static int KeyOf(uint16_t source);

    std::map<int, uint16_t> held_;  // per pad: its sources that are on
};

}  // namespace platform
