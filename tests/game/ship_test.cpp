/*
 * Tests ship movement under held arrow keys and the state StartGame sets up. MoveShip is driven on
 * a bare GameState, without a World, one pass per call. StartGame runs on the fixture's World over
 * the fake platform, so the shown window, its bar and the music request can be checked.
 */
#include "game/frame_loop.h"
#include "game/test_world.h"

namespace {

using testworld::WorldTest;

// One scripted flight: the start point, the four arrow keys held throughout, the number of
// MoveShip passes and the expected end point.
struct Flight {
    const char* name;
    int16_t startX, startY;
    bool left, up, right, down;
    int passes;
    int16_t endX, endY;
};

class ShipFlightTest : public ::testing::TestWithParam<Flight> {};

TEST_P(ShipFlightTest, EndsAt) {
    const Flight& f = GetParam();
    game::GameState s;
    s.ShipX = f.startX;
    s.ShipY = f.startY;
    s.KeyState[platform::VK_LEFT] = f.left;
    s.KeyState[platform::VK_UP] = f.up;
    s.KeyState[platform::VK_RIGHT] = f.right;
    s.KeyState[platform::VK_DOWN] = f.down;
    for (int i = 0; i < f.passes; ++i) game::MoveShip(s);
    EXPECT_EQ(s.ShipX, f.endX);
    EXPECT_EQ(s.ShipY, f.endY);
}

// Steps are 3 wide: from 50 the ship reaches 530 after 160 passes and -10 after 20, and from 146
// it reaches -7 after 51. Where both keys of an axis are held, the two steps cancel. At 530 and
// 307 the outward step is refused and the inward one taken, leaving the ship 3 back; at -10 and -7
// the ship stays.
INSTANTIATE_TEST_SUITE_P(
    Bounds, ShipFlightTest,
    ::testing::Values(
        // 50, 53, ..., 527, 530 and no further.
        Flight{"RightStopsAt530", 50, 146, false, false, true, false, 400, 530, 146},
        Flight{"LeftStopsAtMinus10", 50, 146, true, false, false, false, 400, -10, 146},
        // Vertically the ship stops at the first value that fails the test:
        // 146 + 3k reaches 305 exactly, 145 + 3k jumps from 304 to 307.
        Flight{"DownFrom146StopsAt305", 50, 146, false, false, false, true, 400, 50, 305},
        Flight{"UpStopsAtMinus7", 50, 146, false, true, false, false, 400, 50, -7},
        Flight{"DownFrom145StopsAt307", 50, 145, false, false, false, true, 400, 50, 307},
        Flight{"LeftAndRightCancel", 200, 146, true, false, true, false, 10, 200, 146},
        Flight{"LeftAndRightAt530StepBackOnce", 530, 146, true, false, true, false, 5, 527, 146},
        Flight{"LeftAndRightAtMinus10Stay", -10, 146, true, false, true, false, 5, -10, 146},
        Flight{"UpAndDownCancel", 50, 100, false, true, false, true, 10, 50, 100},
        Flight{"UpAndDownAt307StepBackOnce", 50, 307, false, true, false, true, 5, 50, 304},
        Flight{"UpAndDownAtTopStay", 50, -7, false, true, false, true, 5, 50, -7},
        Flight{"Diagonal", 50, 146, false, true, true, false, 2, 56, 140}),
    [](const ::testing::TestParamInfo<Flight>& info) { return info.param.name; });

class GameStartTest : public WorldTest {};

// Fills every carried field with a non-start value first, so each expectation shows either a reset
// or a carry-over.
TEST_F(GameStartTest, SetsTheStartValuesAndKeepsWhatCarriesOver) {
    w.S.Score = 999;
    w.S.Level = 7;
    w.S.LevelTicks = 12;
    w.S.FrameDelay = 3.0f;
    w.S.ScrollPos = 1234;
    w.S.PowerupFrame = 3;
    w.S.PowerupTick = 9;
    // An empty, hidden hull bar: StartGame must refill it to 4575 twips from a top of 480 and show
    // it.
    w.S.HullBar = {5055, 0, false};
    w.S.WeaponBar = {4000, 1055, true};
    // A power-up slot marked as exploding, plus a shot in flight, to check which of their fields
    // StartGame clears.
    PutEnemy(4, 300, 40, -1).Exploding = -1;
    PutShot(9, 120, 60);

    game::StartGame(w);

    const game::GameState& s = w.S;
    EXPECT_EQ(s.Score, 0);
    EXPECT_EQ(s.Level, 1);
    EXPECT_EQ(s.LevelTicks, 0);
    EXPECT_EQ(s.FrameDelay, 7.0f);
    EXPECT_EQ(s.FireCharge, 0.0f);
    EXPECT_EQ(s.FireRate, 5.0f);
    EXPECT_TRUE(s.TimerEnabled);
    EXPECT_TRUE(sys.TimerEnabled());
    EXPECT_EQ(s.ShipX, 50);
    EXPECT_EQ(s.ShipY, 146);  // 343 / 2 - 25 = 146.5 rounds to even
    EXPECT_EQ(s.ShipVisible, -1);
    EXPECT_EQ(s.ShipHit, 0);
    EXPECT_EQ(s.HullBar.Top, 480.0f);
    EXPECT_EQ(s.HullBar.Height, 4575.0f);
    EXPECT_TRUE(s.HullBar.Visible);
    EXPECT_EQ(s.WeaponBar.Top, 480.0f);
    EXPECT_EQ(s.WeaponBar.Height, 4575.0f);
    // Flags cleared; place and kind of the slots carried over.
    EXPECT_EQ(s.Enemies[4].Active, 0);
    EXPECT_EQ(s.Enemies[4].Exploding, 0);
    EXPECT_EQ(s.Enemies[4].IsPowerup, -1);
    EXPECT_EQ(s.Enemies[4].X, 300);
    EXPECT_EQ(s.Shots[9].Active, 0);
    EXPECT_EQ(s.Shots[9].X, 120);
    // Not reset by a game.
    EXPECT_EQ(s.ScrollPos, 1234);
    EXPECT_EQ(s.PowerupFrame, 3);
    EXPECT_EQ(s.PowerupTick, 9);
    // The game window is shown with its full bars.
    ASSERT_FALSE(sys.Shown.empty());
    EXPECT_EQ(sys.Shown.back(), "Form1");
    EXPECT_GE(sys.Presents, 1);
    // Shape1 on the game window carries the full 4575-twip bar height after the start.
    EXPECT_TRUE(w.Form1["Shape1"].Visible);
    EXPECT_EQ(w.Form1["Shape1"].HeightTwips, 4575.0f);
}

// The music switch is Check2 on Form4. With it off the first start opens no music, so the one file
// recorded afterwards comes from the second start.
TEST_F(GameStartTest, PlaysBattleMusicOnlyWhenTheMusicSwitchIsOn) {
    game::StartGame(w);
    EXPECT_TRUE(sys.MusicOpened.empty());

    w.Form4.SetValue("Check2", 1);
    game::StartGame(w);
    ASSERT_EQ(sys.MusicOpened.size(), 1u);
    EXPECT_EQ(sys.MusicOpened[0], "./Sound/battle.mid");
}

}  // namespace
