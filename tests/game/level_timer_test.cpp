#include <vector>

#include "game/frame_loop.h"
#include "game/level_timer.h"
#include "game/test_world.h"

namespace {

class LevelTimerTest : public testworld::WorldTest {
protected:
    LevelTimerTest() {
        game::StartGame(w);
        // The tests hand out the ticks themselves; the fake's own one-second
        // ticks would come on top (its clock moves with every pause).
        sys.SetTimerEnabled(false);
        sys.Sleeps.clear();
    }
    // Runs the ticks of `levels` level-ups.
    void LevelUps(int levels) {
        for (int i = 0; i < levels * 20; ++i) game::Timer1_Timer(w);
    }
};

TEST_F(LevelTimerTest, TheNineteenthTickChangesNothingTheTwentiethRaisesTheLevel) {
    for (int i = 0; i < 19; ++i) game::Timer1_Timer(w);
    EXPECT_EQ(w.S.LevelTicks, 19);
    EXPECT_EQ(w.S.Level, 1);
    EXPECT_TRUE(sys.Sleeps.empty());
    const int polled = sys.PolledBatches;

    game::Timer1_Timer(w);
    EXPECT_EQ(w.S.Level, 2);
    EXPECT_EQ(w.S.LevelTicks, 0);
    EXPECT_EQ(w.S.FrameDelay, 6.8000002f);
    EXPECT_EQ(sys.Sleeps, std::vector<int>{1360});
    EXPECT_EQ(sys.Effects, std::vector<std::string>{"./Sound/Level.wav"});
    EXPECT_EQ(std::count(sys.TextsDrawn.begin(), sys.TextsDrawn.end(), "Level 2"), 1);
    EXPECT_EQ(sys.PolledBatches, polled + 1);
}

struct Pacing {
    int levelUps;
    int16_t level;
    float frameDelay;
    int levelUpPause;
};
class PacingTest : public LevelTimerTest, public ::testing::WithParamInterface<Pacing> {};

TEST_P(PacingTest, FrameDelayAndThePauses) {
    LevelUps(GetParam().levelUps);
    EXPECT_EQ(w.S.Level, GetParam().level);
    EXPECT_EQ(w.S.FrameDelay, GetParam().frameDelay);
    EXPECT_EQ(sys.Sleeps.back(), GetParam().levelUpPause);
}

INSTANTIATE_TEST_SUITE_P(Levels, PacingTest,
                         // Each step formed in double and stored in single precision,
                         // so the error accumulates (a float-only subtraction
                         // would give 2.1755695e-06 at level 36).
                         ::testing::Values(Pacing{1, 2, 6.8000002f, 1360}, Pacing{3, 4, 6.4000006f, 1280},
                                           Pacing{35, 36, 2.17854972e-06f, 0},
                                           // below zero: no pause at all
                                           Pacing{36, 37, -0.199997827f, 0}));

TEST_F(LevelTimerTest, FromLevel37OnNoPauseBlocks) {
    LevelUps(38);  // level 39: FrameDelay about -0.6
    ASSERT_LT(w.S.FrameDelay, -0.5f);
    sys.Sleeps.clear();
    const int64_t clock = sys.NowMs();
    w.S.ShipHit = -1;  // an explosion in the pass
    ASSERT_TRUE(game::RunPass(w));
    EXPECT_EQ(sys.Sleeps, (std::vector<int>{0, 0}));
    EXPECT_EQ(sys.NowMs(), clock);
    LevelUps(1);
    EXPECT_EQ(sys.Sleeps.back(), 0);
    EXPECT_EQ(sys.NowMs(), clock);
}

struct Restore {
    float height;
    float heightAfter, topAfter;
};
class HullRestoreTest : public LevelTimerTest, public ::testing::WithParamInterface<Restore> {};

TEST_P(HullRestoreTest, ALevelUpGivesOneUnitBackWhenOneIsMissing) {
    w.S.HullBar.Height = GetParam().height;
    w.S.HullBar.Top = 5055 - GetParam().height;
    LevelUps(1);
    EXPECT_EQ(w.S.HullBar.Height, GetParam().heightAfter);
    EXPECT_EQ(w.S.HullBar.Top, GetParam().topAfter);
}

INSTANTIATE_TEST_SUITE_P(Table, HullRestoreTest,
                         ::testing::Values(Restore{4575, 4575, 480}, Restore{3050, 4575, 480},
                                           Restore{1525, 3050, 2005}, Restore{4500, 6025, -970}));

TEST_F(LevelTimerTest, KeyEventsRunDuringTheLevelUpAndTheAnnouncementIsShown) {
    w.S.LevelTicks = 19;
    sys.QueueKey(platform::VK_UP, true);
    const int presents = sys.Presents;
    game::Timer1_Timer(w);
    EXPECT_EQ(w.S.KeyState[platform::VK_UP], 1);
    EXPECT_EQ(sys.Presents, presents + 1);
}

TEST_F(LevelTimerTest, ThePlatformTimerRaisesTheLevelThroughThePasses) {
    // The fake clock moves by the pauses: 7 ms a pass, a tick each second.
    sys.SetTimerEnabled(true);
    int passes = 0;
    while (w.S.Level == 1 && passes < 10000) {
        for (auto& e : w.S.Enemies) e.Active = 0;  // nothing may use up the hull here
        ASSERT_TRUE(game::RunPass(w));
        ++passes;
    }
    EXPECT_EQ(w.S.Level, 2);
    EXPECT_NEAR(passes, 20 * 1000 / 7, 25);
    // The level-up ran in the events of the pass, after its labels.
    EXPECT_EQ(w.Form1["Label3"].Caption, "1");
    ASSERT_TRUE(game::RunPass(w));
    EXPECT_EQ(w.Form1["Label3"].Caption, "2");
}

TEST_F(LevelTimerTest, ANewGameStartsAgainAtLevelOne) {
    LevelUps(5);
    game::StartGame(w);
    EXPECT_EQ(w.S.Level, 1);
    EXPECT_EQ(w.S.FrameDelay, 7.0f);
}

}  // namespace
