#include "game/level_timer.h"

#include <charconv>
#include <string_view>

#include "game/events.h"
#include "game/pacing.h"
#include "game/playfield.h"
#include "render/draw.h"

namespace game {

namespace {
constexpr int16_t kTicksPerLevel = 20;
// A level-up gives a hull unit back only when at least one is missing
// (the bar's height is then at most 4500, in practice 3050 or less).
constexpr float kHullRestoreLimit = 4500;
}  // namespace

void Timer1_Timer(World& w) {
    GameState& s = w.S;
    s.LevelTicks = static_cast<int16_t>(s.LevelTicks + 1);
    if (s.LevelTicks < kTicksPerLevel) return;

    // The level-up.
    s.Level = static_cast<int16_t>(s.Level + 1);
    // Formed in double, stored back in single precision: the error of every
    // step stays in (6.8000002 after the first level-up).
    s.FrameDelay = ToSingle(static_cast<double>(s.FrameDelay) - 0.2);
    w.Sound.PlayWav("\\Sound\\Level.wav");

    char text[24] = "Level ";
    const auto [end, ec] = std::to_chars(text + 6, text + sizeof text, s.Level);
    (void)ec;  // a 16-bit number always fits
    render::PrintText(w.Sys, w.Screen, 250, 150, 20, std::string_view(text, static_cast<size_t>(end - text)));

    // Events run once (keys, a click, the close request) and the playfield
    // is shown with the announcement; then the whole game stands still.
    DoEvents(w);
    PresentForm1(w);
    Pause(w.Sys, FrameDelayMs(s.FrameDelay, 200.0));

    if (s.HullBar.Height <= kHullRestoreLimit) {
        s.HullBar.Height = ToSingle(static_cast<double>(s.HullBar.Height) + kHullUnit);
        s.HullBar.Top = ToSingle(static_cast<double>(kBarBottom) - s.HullBar.Height);
    }
    s.LevelTicks = 0;
}

}  // namespace game
