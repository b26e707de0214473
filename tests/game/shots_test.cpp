/*
 * Tests the rules around shooting: the score an enemy is worth, the power-up roll, when a shot
 * hits an enemy, when an enemy rams the ship, and the order in which slots are handled within a
 * pass. The pure rules are called on a bare GameState or value. The rest place enemies and shots
 * by hand in the fixture's World and run ShotStep, RammingTest or SlotLoop. They then read flags,
 * score and hull bar, and the fake platform's effects and sleeps.
 */
#include <cmath>
#include <string>

#include "game/frame_loop.h"
#include "game/shots.h"
#include "game/test_world.h"

namespace {

using testworld::WorldTest;

// A score before one AddEnemyScore call, the ship's x, and the score expected after it.
struct Gain {
    const char* name;
    int32_t score;
    int16_t shipX;
    int32_t after;
};
class ScoreTest : public ::testing::TestWithParam<Gain> {};

TEST_P(ScoreTest, AddsFiftyAndATenthOfShipX) {
    game::GameState s;
    s.Score = GetParam().score;
    s.ShipX = GetParam().shipX;
    game::AddEnemyScore(s);
    EXPECT_EQ(s.Score, GetParam().after);
}

// The gain is 50 + ShipX / 10 with halves rounded to even: -10 gives 49, 530 gives 103, and 1 +
// 56.5 = 57.5 becomes 58. 2147483600 + 103 would overflow 32 bits, so the sum is capped at
// 2147483647.
INSTANTIATE_TEST_SUITE_P(Table, ScoreTest,
                         ::testing::Values(Gain{"AtTheLeftBound", 0, -10, 49}, Gain{"AtTheStart", 0, 50, 55},
                                           Gain{"AtTheRightBound", 0, 530, 103},
                                           // a tenth ending in .5: the parity of the sum decides
                                           Gain{"HalfRoundsDownToEven", 0, 65, 56},
                                           Gain{"HalfRoundsUpToEven", 1, 65, 58},
                                           Gain{"HalfRoundsUpToEvenFrom1000", 1000, 55, 1056},
                                           // the score stops at the top of its 32 bits
                                           Gain{"StopsAtTheTop", 2147483600, 530, 2147483647},
                                           Gain{"StaysAtTheTop", 2147483647, 50, 2147483647}),
                         [](const ::testing::TestParamInfo<Gain>& info) {
                             return std::string(info.param.name);
                         });

TEST(PowerupRolls, OneInFive) {
    // r x 5 rounds to 1 for 0.1 < r < 0.3 (0.1f itself lies just above 0.1).
    EXPECT_FALSE(game::PowerupRolls(0.0999f));
    EXPECT_TRUE(game::PowerupRolls(0.1001f));
    EXPECT_TRUE(game::PowerupRolls(0.2999f));
    EXPECT_FALSE(game::PowerupRolls(0.3001f));
    // 0.9 x 5 = 4.5 rounds to 4, not to 1.
    EXPECT_FALSE(game::PowerupRolls(0.9f));
}

class ShotsTest : public WorldTest {
protected:
    // With the ship at x 50, every score in these tests is 55.
    ShotsTest() {
        w.S.ShipX = 50;
        w.S.ShipY = 250;  // well below the enemies used here: no ramming
    }
    // A hit shows as Exploding set to -1.
    bool WasHit(int slot) const { return w.S.Enemies[static_cast<size_t>(slot)].Exploding == -1; }
};

struct HitCase {
    const char* name;
    int16_t enemyX, enemyY, shotX, shotY;
    bool hit;
};
class HitTest : public ShotsTest, public ::testing::WithParamInterface<HitCase> {};

// A hit only where enemyY < shotY < enemyY + 32 and the shot, after its step of 5, is at or right
// of the enemy's x. A hit also clears the shot and scores.
TEST_P(HitTest, StrictlyInsideTheHeightBandAndAtOrRightOfTheLeftEdge) {
    const HitCase& c = GetParam();
    PutEnemy(0, c.enemyX, c.enemyY);
    game::ShotRecord& shot = PutShot(0, c.shotX, c.shotY);
    game::ShotStep(w, 0);
    EXPECT_EQ(WasHit(0), c.hit);
    EXPECT_EQ(shot.Active == 0, c.hit);
    EXPECT_EQ(w.S.Score, c.hit ? 55 : 0);
}

// The enemy sits at (300, 100): shot x 295 steps to 300 and reaches it, while 294 steps to 299 and
// misses.
INSTANTIATE_TEST_SUITE_P(Edges, HitTest,
                         ::testing::Values(HitCase{"TopEdgeMisses", 300, 100, 295, 100, false},
                                           HitCase{"JustBelowTopHits", 300, 100, 295, 101, true},
                                           HitCase{"LastRowHits", 300, 100, 295, 131, true},
                                           HitCase{"BottomEdgeMisses", 300, 100, 295, 132,
                                                   false},  // 100 + 32
                                           HitCase{"LeftOfTheEnemyMisses", 300, 100, 294, 110, false},
                                           HitCase{"ReachingTheLeftEdgeHits", 300, 100, 295, 110, true},
                                           // no right-hand bound: an enemy far to the left is hit
                                           HitCase{"NoRightHandBound", 0, 100, 400, 110, true},
                                           HitCase{"BehindTheShipToo", -60, 100, 560, 110, true}),
                         [](const ::testing::TestParamInfo<HitCase>& info) { return info.param.name; });

// Both enemies cover shot row 110. The scan takes slot 1 although slot 3 is closer, and one shot
// hits only one enemy, so slot 3 stays active and unhit.
TEST_F(ShotsTest, TheLowestSlotWinsNotTheNearest) {
    PutEnemy(3, 400, 100);  // right in front of the shot
    PutEnemy(1, 10, 95);    // far behind it
    PutShot(0, 395, 110);
    game::ShotStep(w, 0);
    EXPECT_TRUE(WasHit(1));
    EXPECT_FALSE(WasHit(3));
    EXPECT_EQ(w.S.Enemies[3].Active, -1);
}

// 565 + 5 = 570 reaches the field width of 567, so the shot is cleared in the same step.
TEST_F(ShotsTest, AShotThatLeavesIsStillTestedAndDrawn) {
    game::ShotRecord& shot = PutShot(0, 565, 110);
    game::ShotStep(w, 0);
    EXPECT_EQ(shot.X, 570);
    EXPECT_EQ(shot.Active, 0);

    PutEnemy(2, 200, 100);
    game::ShotRecord& last = PutShot(1, 563, 110);
    game::ShotStep(w, 1);  // 568 >= 567: leaves, and still hits
    EXPECT_EQ(last.Active, 0);
    EXPECT_TRUE(WasHit(2));
}

TEST_F(ShotsTest, AShotHitsAPowerupLikeAnEnemy) {
    PutEnemy(0, 300, 100, -1);
    PutShot(0, 300, 110);
    game::ShotStep(w, 0);
    EXPECT_TRUE(WasHit(0));
    EXPECT_EQ(w.S.Score, 55);
}

// The shot in slot 5 marks enemy 2 in the first SlotLoop, but slot 2 was already handled. Its
// explosion sound therefore comes with its step in the second loop, which also clears the mark.
TEST_F(ShotsTest, AHitOnASlotBelowTheShotExplodesOnlyInTheNextPass) {
    PutEnemy(2, 300, 100);
    PutShot(5, 310, 110);
    game::SlotLoop(w);
    EXPECT_TRUE(WasHit(2));
    EXPECT_EQ(EffectCount("explsion.wav"), 0);
    game::SlotLoop(w);
    EXPECT_FALSE(WasHit(2));
    EXPECT_EQ(EffectCount("explsion.wav"), 1);
}

// Enemy 7 is handled after shot 5, so marking and exploding happen in one loop.
TEST_F(ShotsTest, AHitOnASlotAboveTheShotExplodesInTheSamePass) {
    // 7 ms per frame delay, so the expected pause is 3 x 7 = 21 ms.
    w.S.FrameDelay = 7.0f;
    PutEnemy(7, 300, 100);
    PutShot(5, 310, 110);
    game::SlotLoop(w);
    EXPECT_FALSE(WasHit(7));
    EXPECT_EQ(w.S.Score, 55);
    EXPECT_EQ(EffectCount("explsion.wav"), 1);
    // The explosion pauses the game for three frame delays.
    ASSERT_FALSE(sys.Sleeps.empty());
    EXPECT_EQ(sys.Sleeps.back(), 21);
}

// Each round puts a fresh enemy at (0, 100) in slot 0, with PutEnemy resetting IsPowerup to 0, and
// shoots it.
TEST_F(ShotsTest, OneShotDownInFiveBecomesAPowerup) {
    // With 200000 rounds the standard deviation of the count is sqrt(200000 x 0.2 x 0.8), about
    // 179, so the tolerance is about 894.
    constexpr int kHits = 200000;
    int powerups = 0;
    for (int n = 0; n < kHits; ++n) {
        game::EnemyRecord& e = PutEnemy(0, 0, 100);
        PutShot(0, 100, 110);
        game::ShotStep(w, 0);
        ASSERT_EQ(e.Exploding, -1);
        if (e.IsPowerup == -1) {
            ++powerups;
            EXPECT_EQ(e.Active, -1);
            EXPECT_EQ(e.X, 0);  // where the enemy was hit
        }
        // Clearing the mark lets the next round's assertion tell a new hit from the old one.
        e.Exploding = 0;
    }
    // 0.2 +- 5 standard deviations
    EXPECT_NEAR(powerups, kHits / 5, 5 * std::sqrt(kHits * 0.2 * 0.8));
}

// An enemy position, and whether that enemy rams the ship placed at (50, 100).
struct RamCase {
    const char* name;
    int16_t enemyX, enemyY;
    bool rams;
};
class RammingTest : public ShotsTest, public ::testing::WithParamInterface<RamCase> {};

TEST_P(RammingTest, LeftEdgeAtOrLeftOfTheShipCentreAndTopEdgeInTheShipBand) {
    // Ship 42 x 43 at (50, 100): centre line 71, band 100..143.
    w.S.ShipY = 100;
    const RamCase& c = GetParam();
    game::EnemyRecord& e = PutEnemy(4, c.enemyX, c.enemyY);
    // A ramming clears the enemy, marks the ship hit, takes 1525 off the hull bar and scores 55.
    game::RammingTest(w, 4);
    EXPECT_EQ(e.Active == 0, c.rams);
    EXPECT_EQ(w.S.ShipHit == -1, c.rams);
    EXPECT_EQ(w.S.HullBar.Height, c.rams ? 3050.0f : 4575.0f);
    EXPECT_EQ(w.S.Score, c.rams ? 55 : 0);
    EXPECT_EQ(e.Exploding, 0);  // the explosion goes over the ship
}

INSTANTIATE_TEST_SUITE_P(Geometry, RammingTest,
                         ::testing::Values(RamCase{"OnTheCentreLine", 71, 120, true},
                                           RamCase{"RightOfTheCentre", 72, 120, false},
                                           RamCase{"TopOnTheShipTop", 60, 100, true},
                                           RamCase{"TopOnTheShipBottom", 60, 143, true},
                                           RamCase{"TopBelowTheShip", 60, 144, false},
                                           // overlapping body but the top edge above the ship
                                           RamCase{"TopAboveTheShip", 60, 99, false},
                                           // no bound on the left
                                           RamCase{"FarBehind", -70, 120, true}),
                         [](const ::testing::TestParamInfo<RamCase>& info) { return info.param.name; });

}  // namespace
