// A gamepad's buttons and stick as key presses, without SDL.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/system.h"
#include "platform/windowing/gamepad.h"

namespace {

using platform::KeyChange;
using platform::PadAxis;
using platform::PadButton;
using platform::PadKeys;

// Each row pairs a button with the keys it stands for. A fresh PadKeys per row keeps keys held by
// an earlier row out of the checks. Every row then goes through the same steps: the press, no
// other key code from 0 to 255 held, a repeated down report that emits nothing, and the release.
TEST(PadKeys, EachButtonIsItsKeys) {
    const struct {
        PadButton Button;
        std::vector<int> Keys;
    } table[] = {
        {PadButton::DpadUp, {platform::VK_UP}},
        {PadButton::DpadDown, {platform::VK_DOWN}},
        {PadButton::DpadLeft, {platform::VK_LEFT}},
        {PadButton::DpadRight, {platform::VK_RIGHT}},
        {PadButton::South, {platform::VK_SPACE}},
        {PadButton::East, {platform::VK_BACK}},
        // Return for the title and the game-over screen, Pause for a game.
        {PadButton::Start, {platform::VK_RETURN, platform::VK_PAUSE}},
        {PadButton::Back, {platform::VK_ESCAPE}},
    };
    for (const auto& row : table) {
        PadKeys pad;
        std::vector<KeyChange> out, downs, ups;
        // The expected releases are listed in the same order as the presses, so Start must let go
        // of Return before Pause.
        for (int k : row.Keys) {
            downs.push_back({k, true});
            ups.push_back({k, false});
        }
        pad.Button(0, row.Button, true, out);
        EXPECT_EQ(out, downs);
        for (int k : row.Keys) EXPECT_TRUE(pad.Down(k));
        // Only those keys.
        for (int k = 0; k < 256; ++k)
            if (std::find(row.Keys.begin(), row.Keys.end(), k) == row.Keys.end()) {
                EXPECT_FALSE(pad.Down(k)) << k;
            }
        // Cleared so that any change from the repeated report would show.
        out.clear();
        pad.Button(0, row.Button, true, out);  // reported again: no new press
        EXPECT_TRUE(out.empty());
        pad.Button(0, row.Button, false, out);
        EXPECT_EQ(out, ups);
        for (int k : row.Keys) EXPECT_FALSE(pad.Down(k));
    }
}

// Note records each key change with its time in milliseconds, and Due appends the repeats that
// have fallen due by the given time. Here Down, Space and Return are pressed at 1000, and only
// Down repeats. The first repeat is due at exactly 1000 + kDelayMs, not one millisecond earlier,
// and the next one kEveryMs after that.
TEST(PadRepeat, AHeldArrowRepeatsLikeAKeyAndStopsWhenLetGo) {
    platform::PadRepeat repeat;
    std::vector<KeyChange> out;
    repeat.Note({platform::VK_DOWN, true}, 1000);
    repeat.Note({platform::VK_SPACE, true}, 1000);   // not an arrow: never repeats
    repeat.Note({platform::VK_RETURN, true}, 1000);  // nor Start
    repeat.Due(1000 + platform::PadRepeat::kDelayMs - 1, out);
    EXPECT_TRUE(out.empty());
    repeat.Due(1000 + platform::PadRepeat::kDelayMs, out);
    // The repeat carries a third field set to true, which the plain presses given to Note do not
    // carry.
    EXPECT_EQ(out, (std::vector<KeyChange>{{platform::VK_DOWN, true, true}}));
    out.clear();
    repeat.Due(1000 + platform::PadRepeat::kDelayMs + platform::PadRepeat::kEveryMs - 1, out);
    EXPECT_TRUE(out.empty());
    // Asked late: one repeat, not a burst to catch up.
    repeat.Due(1000 + platform::PadRepeat::kDelayMs + 5 * platform::PadRepeat::kEveryMs, out);
    EXPECT_EQ(out.size(), 1u);
    out.clear();
    // Releasing Down ends its repeats, so even a call long after the last repeat brings nothing.
    repeat.Note({platform::VK_DOWN, false}, 2000);
    repeat.Due(5000, out);
    EXPECT_TRUE(out.empty());
}

// The stick has two thresholds. A press needs a value strictly above kStickPress, and a release
// comes at kStickRelease or nearer the middle. Between the two, the key keeps its state. Axis
// values span the signed 16-bit range, and the steps run in order on one PadKeys, so each step
// starts from the state the last one left.
TEST(PadKeys, TheStickPressesOnlyPastTheDeadZoneAndLetsGoNearTheMiddle) {
    PadKeys pad;
    std::vector<KeyChange> out;
    // (axis value, changes expected)
    const struct {
        PadAxis Axis;
        int Value;
        std::vector<KeyChange> Changes;
    } steps[] = {
        {PadAxis::LeftX, 3000, {}},                  // resting slightly off centre
        {PadAxis::LeftX, PadKeys::kStickPress, {}},  // at the edge: not yet
        {PadAxis::LeftX, PadKeys::kStickPress + 1, {{platform::VK_RIGHT, true}}},
        {PadAxis::LeftX, 32767, {}},
        {PadAxis::LeftX, PadKeys::kStickRelease + 1, {}},  // easing back: still held
        {PadAxis::LeftX, PadKeys::kStickRelease, {{platform::VK_RIGHT, false}}},
        {PadAxis::LeftX, PadKeys::kStickPress - 1, {}},  // must pass the press edge again
        {PadAxis::LeftX, -32768, {{platform::VK_LEFT, true}}},
        {PadAxis::LeftX, 32767, {{platform::VK_LEFT, false}, {platform::VK_RIGHT, true}}},  // flicked across
        {PadAxis::LeftX, 0, {{platform::VK_RIGHT, false}}},
        {PadAxis::LeftY, -20000, {{platform::VK_UP, true}}},    // up is negative
        {PadAxis::LeftX, 20000, {{platform::VK_RIGHT, true}}},  // diagonal: both
        {PadAxis::LeftY, 20000, {{platform::VK_UP, false}, {platform::VK_DOWN, true}}},
        {PadAxis::LeftY, -100, {{platform::VK_DOWN, false}}},
    };
    // Counts the steps so that a failure names its step.
    int n = 0;
    for (const auto& step : steps) {
        // Cleared each step, so each step is compared only with its own changes.
        out.clear();
        pad.Axis(0, step.Axis, step.Value, out);
        EXPECT_EQ(out, step.Changes) << "step " << n;
        ++n;
    }
    // The last two steps leave LeftX at 20000 and LeftY at -100, so only Right is still held.
    EXPECT_TRUE(pad.Down(platform::VK_RIGHT));
    EXPECT_FALSE(pad.Down(platform::VK_LEFT));
    EXPECT_FALSE(pad.Down(platform::VK_UP));
    EXPECT_FALSE(pad.Down(platform::VK_DOWN));
}

// A key stays down while any source still holds it, whether a button, the stick or another pad. It
// goes up only when the last source lets go, and a second source never sends a second press.
TEST(PadKeys, AKeyHeldByTwoSourcesGoesUpWithTheLast) {
    PadKeys pad;
    std::vector<KeyChange> out;
    pad.Button(0, PadButton::DpadLeft, true, out);
    pad.Axis(0, PadAxis::LeftX, -30000, out);        // the stick too: no second press
    pad.Button(0, PadButton::DpadLeft, false, out);  // the stick still holds it
    EXPECT_EQ(out, (std::vector<KeyChange>{{platform::VK_LEFT, true}}));
    EXPECT_TRUE(pad.Down(platform::VK_LEFT));
    // Out was never cleared, so the expectation covers the whole sequence: one press and one
    // release.
    pad.Axis(0, PadAxis::LeftX, 0, out);
    EXPECT_EQ(out, (std::vector<KeyChange>{{platform::VK_LEFT, true}, {platform::VK_LEFT, false}}));

    // The same across two pads.
    out.clear();
    pad.Button(1, PadButton::South, true, out);
    pad.Button(2, PadButton::South, true, out);
    pad.Button(1, PadButton::South, false, out);
    EXPECT_TRUE(pad.Down(platform::VK_SPACE));
    pad.Button(2, PadButton::South, false, out);
    EXPECT_EQ(out, (std::vector<KeyChange>{{platform::VK_SPACE, true}, {platform::VK_SPACE, false}}));
}

// Remove releases only the keys that the removed pad held. Return stays down because pad 4 holds
// it through Start.
TEST(PadKeys, APadPulledOutLetsGoOfEverythingItHeld) {
    PadKeys pad;
    std::vector<KeyChange> out;
    pad.Button(3, PadButton::South, true, out);
    pad.Axis(3, PadAxis::LeftY, 30000, out);
    pad.Button(4, PadButton::Start, true, out);  // another pad, staying
    out.clear();
    pad.Remove(3, out);
    // The two releases are Space (from South) and Down (from the stick at 30000).
    ASSERT_EQ(out.size(), 2u);
    for (const KeyChange& c : out) EXPECT_FALSE(c.Down);
    EXPECT_FALSE(pad.Down(platform::VK_SPACE));
    EXPECT_FALSE(pad.Down(platform::VK_DOWN));
    EXPECT_TRUE(pad.Down(platform::VK_RETURN));
    out.clear();
    // Removing a pad that is already gone, or one never seen, emits nothing.
    pad.Remove(3, out);  // gone already
    pad.Remove(9, out);  // never seen
    EXPECT_TRUE(out.empty());
}

}  // namespace
