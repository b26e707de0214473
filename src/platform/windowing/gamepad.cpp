/*
 * Turns gamepad buttons and left-stick directions into virtual-key presses and releases, and times
 * repeats for held arrows. PadKeys keeps one bitmask of active sources per pad in held_. Button
 * and Axis convert their input into source bits, and both go through Set. Set compares each
 * affected key's held state across all pads before and after flipping the bit, so a key goes down
 * only with its first source and up only with its last. PadRepeat is separate: the caller passes
 * it the resulting changes through Note and polls Due for repeats.
 */
#include "platform/windowing/gamepad.h"

#include <algorithm>

#include "platform/events.h"

namespace platform {

// Takes a single source bit; any other value, including a mask of several bits, falls to the
// default and stands for no key.
std::array<int, 2> PadKeys::KeysOf(uint16_t source) {
    switch (source) {
        case SrcDpadUp:
        case SrcStickUp: return {VK_UP, 0};
        case SrcDpadDown:
        case SrcStickDown: return {VK_DOWN, 0};
        case SrcDpadLeft:
        case SrcStickLeft: return {VK_LEFT, 0};
        case SrcDpadRight:
        case SrcStickRight: return {VK_RIGHT, 0};
        case SrcSouth: return {VK_SPACE, 0};
        case SrcEast: return {VK_BACK, 0};
        // Return on the title and the game-over screen, Pause in a game:
        // each place listens to only one of them.
        case SrcStart: return {VK_RETURN, VK_PAUSE};
        case SrcBack: return {VK_ESCAPE, 0};
        default: return {0, 0};
    }
}

// Scans each pad's bits one at a time, 1 through kLastSource (twelve bits). Key 0 is rejected
// first because it is the filler for the unused second slot.
bool PadKeys::Down(int key) const {
    if (key == 0) return false;
    for (const auto& [pad, sources] : held_)
        for (uint16_t bit = 1; bit != 0 && bit <= kLastSource; bit = static_cast<uint16_t>(bit << 1))
            if (sources & bit)
                for (const int k : KeysOf(bit))
                    if (k == key) return true;
    return false;
}

void PadKeys::Set(int pad, uint16_t source, bool on, std::vector<KeyChange>& out) {
    uint16_t& sources = held_[pad];
    // A report that matches the current state changes nothing and emits nothing, for example a
    // stick value that stays on the same side. held_[pad] creates the pad's entry on first use.
    if (((sources & source) != 0) == on) return;
    const std::array<int, 2> keys = KeysOf(source);
    // This must be read before the bit flips. For example, with the d-pad up already held, pushing
    // the stick up leaves Down(VK_UP) true both before and after, so no second key-down is
    // emitted.
    const bool before[2] = {Down(keys[0]), Down(keys[1])};
    sources = static_cast<uint16_t>(on ? (sources | source) : (sources & ~source));
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == 0) continue;
        const bool after = Down(keys[i]);
        if (before[i] != after) out.push_back(KeyChange{keys[i], after});
    }
}

void PadKeys::Button(int pad, PadButton button, bool down, std::vector<KeyChange>& out) {
    switch (button) {
        case PadButton::DpadUp: Set(pad, SrcDpadUp, down, out); break;
        case PadButton::DpadDown: Set(pad, SrcDpadDown, down, out); break;
        case PadButton::DpadLeft: Set(pad, SrcDpadLeft, down, out); break;
        case PadButton::DpadRight: Set(pad, SrcDpadRight, down, out); break;
        case PadButton::South: Set(pad, SrcSouth, down, out); break;
        case PadButton::East: Set(pad, SrcEast, down, out); break;
        case PadButton::Start: Set(pad, SrcStart, down, out); break;
        case PadButton::Back: Set(pad, SrcBack, down, out); break;
    }
}

void PadKeys::Axis(int pad, PadAxis axis, int value, std::vector<KeyChange>& out) {
    // On LeftY, negative values count as up and positive as down.
    const uint16_t negative = axis == PadAxis::LeftX ? SrcStickLeft : SrcStickUp;
    const uint16_t positive = axis == PadAxis::LeftX ? SrcStickRight : SrcStickDown;
    const uint16_t sources = held_[pad];
    // Pushed once past kStickPress; held until back inside kStickRelease.
    const bool neg = (sources & negative) ? value < -kStickRelease : value < -kStickPress;
    const bool pos = (sources & positive) ? value > kStickRelease : value > kStickPress;
    // Both directions are set on every call, so swinging straight across releases one side and
    // presses the other in a single call.
    Set(pad, negative, neg, out);
    Set(pad, positive, pos, out);
}

void PadKeys::Remove(int pad, std::vector<KeyChange>& out) {
    auto it = held_.find(pad);
    if (it == held_.end()) return;
    // Each bit is released through Set, so a key that another pad still holds does not go up.
    for (uint16_t bit = 1; bit != 0 && bit <= kLastSource; bit = static_cast<uint16_t>(bit << 1))
        if (it->second & bit) Set(pad, bit, false, out);
    held_.erase(pad);
}

void PadRepeat::Note(const KeyChange& change, int64_t nowMs) {
    const bool arrow =
        change.Key == VK_LEFT || change.Key == VK_UP || change.Key == VK_RIGHT || change.Key == VK_DOWN;
    // Repeats that Due produced are ignored if they are fed back in, so they do not reschedule the
    // timer.
    if (!arrow || change.Repeat) return;
    if (change.Down)
        next_[change.Key] = nowMs + kDelayMs;
    else
        next_.erase(change.Key);
}

void PadRepeat::Due(int64_t nowMs, std::vector<KeyChange>& out) {
    for (auto& [key, next] : next_) {
        // Worked example: with next at 1400 and Due called at 1650, one repeat is emitted and next
        // becomes max(1500, 1651) = 1651.
        if (nowMs < next) continue;
        out.push_back(KeyChange{key, true, true});
        // The next one a step after this, never a burst to catch up.
        next = std::max(next + kEveryMs, nowMs + 1);
    }
}

}  // namespace platform
