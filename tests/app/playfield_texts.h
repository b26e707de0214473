// The moments the game prints into the playfield, run over the fake
// platform: a pass of the title screen, a turn of the game-over wait and a
// level-up. Each returns every text drawn into the playfield image, with its
// place, size and colour as the fake recorded it. Shared by the test that
// pins the texts and the one that measures them in the real face.
#pragma once

#include <string>
#include <vector>

#include "app/title.h"
#include "game/end_of_game.h"
#include "game/frame_loop.h"
#include "game/level_timer.h"
#include "game/world.h"
#include "platform/fake/fake_system.h"

namespace playfieldtexts {

using Prints = std::vector<platform::FakeSystem::TextDraw>;

inline Prints OnThePlayfield(const platform::FakeSystem& sys, const game::World& w) {
    Prints out;
    for (const auto& d : sys.TextDraws)
        if (d.Target == &w.Screen) out.push_back(d);
    return out;
}

// One pass of the title screen (Return, pressed during it, leaves it at the
// pass's end).
inline Prints TitlePass(platform::FakeSystem& sys, game::World& w, int32_t highScore) {
    w.S.HighScore = highScore;
    sys.MaxPolls = sys.PolledBatches + 10;
    sys.PressKeyFor(platform::VK_RETURN, 2);
    app::StartBild(w);
    return OnThePlayfield(sys, w);
}

// One turn of the game-over wait (Return, pressed during it, ends it).
inline Prints GameOver(platform::FakeSystem& sys, game::World& w) {
    game::StartGame(w);
    sys.MaxPolls = sys.PolledBatches + 10;
    sys.PressKeyFor(platform::VK_RETURN, 2);
    game::EndGame(w);
    return OnThePlayfield(sys, w);
}

// The level-ups of a game up to `level`, announced one after the other.
inline Prints LevelUps(platform::FakeSystem& sys, game::World& w, int level) {
    game::StartGame(w);
    sys.SetTimerEnabled(false);
    for (int i = 0; i < (level - 1) * 20; ++i) game::Timer1_Timer(w);
    return OnThePlayfield(sys, w);
}

}  // namespace playfieldtexts
