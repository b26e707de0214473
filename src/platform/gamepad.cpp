/*
 * Turns gamepad buttons and left-stick moves into key presses and releases. Each pad keeps a bit
 * set of held sources in held_, and several sources map to one key. Set reports a KeyChange only
 * when a key's state, combined over every pad and source, flips, so letting go of the d-pad while
 * the stick still points the same way sends no release. Button and Axis feed Set, and Remove
 * releases a pad's sources before dropping it.
 */
#include "platform/gamepad.h"

#include "platform/system.h"

namespace platform {

int PadKeys::KeyOf(uint16_t source) {
    switch (source) {
        case SrcDpadUp:
        case SrcStickUp: return VK_UP;
        case SrcDpadDown:
        case SrcStickDown: return VK_DOWN;
        case SrcDpadLeft:
        case SrcStickLeft: return VK_LEFT;
        case SrcDpadRight:
        case SrcStickRight: return VK_RIGHT;
        case SrcSouth: return VK_SPACE;
        case SrcStart: return VK_RETURN;
        case SrcBack: return VK_ESCAPE;
        // A source with no key gives 0.
        default: return 0;
    }
}

bool PadKeys::Down(int key) const {
    for (const auto& [pad, sources] : held_)
        for (uint16_t bit = 1; bit != 0 && bit <= SrcStickRight; bit = static_cast<uint16_t>(bit << 1))
            if ((sources & bit) && KeyOf(bit) == key) return true;
    return false;
}

void PadKeys::Set(int pad, uint16_t source, bool on, std::vector<KeyChange>& out) {
    uint16_t& sources = held_[pad];
    // An unchanged state is ignored, so repeated reports send nothing.
    if (((sources & source) != 0) == on) return;
    const int key = KeyOf(source);
    const bool before = Down(key);
    sources = static_cast<uint16_t>(on ? (sources | source) : (sources & ~source));
    const bool after = Down(key);
    if (before != after) out.push_back(KeyChange{key, after});
}

void PadKeys::Button(int pad, PadButton button, bool down, std::vector<KeyChange>& out) {
    switch (button) {
        case PadButton::DpadUp: Set(pad, SrcDpadUp, down, out); break;
        case PadButton::DpadDown: Set(pad, SrcDpadDown, down, out); break;
        case PadButton::DpadLeft: Set(pad, SrcDpadLeft, down, out); break;
        case PadButton::DpadRight: Set(pad, SrcDpadRight, down, out); break;
        case PadButton::South: Set(pad, SrcSouth, down, out); break;
        case PadButton::Start: Set(pad, SrcStart, down, out); break;
        case PadButton::Back: Set(pad, SrcBack, down, out); break;
    }
}

void PadKeys::Axis(int pad, PadAxis axis, int value, std::vector<KeyChange>& out) {
    // Any axis other than LeftX is taken as the vertical one, where negative means up.
    const uint16_t negative = axis == PadAxis::LeftX ? SrcStickLeft : SrcStickUp;
    const uint16_t positive = axis == PadAxis::LeftX ? SrcStickRight : SrcStickDown;
    // Read once, before either Set below changes it.
    const uint16_t sources = held_[pad];
    // Pushed once past kStickPress; held until back inside kStickRelease.
    const bool neg = (sources & negative) ? value < -kStickRelease : value < -kStickPress;
    const bool pos = (sources & positive) ? value > kStickRelease : value > kStickPress;
    Set(pad, negative, neg, out);
    Set(pad, positive, pos, out);
}

void PadKeys::Remove(int pad, std::vector<KeyChange>& out) {
    auto it = held_.find(pad);
    if (it == held_.end()) return;
    // Each bit is cleared through Set, so every key the pad alone held is reported as released.
    for (uint16_t bit = 1; bit != 0 && bit <= SrcStickRight; bit = static_cast<uint16_t>(bit << 1))
        if (it->second & bit) Set(pad, bit, false, out);
    held_.erase(pad);
}

}  // namespace platform
