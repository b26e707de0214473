/*
 * Tests how a power-up, an enemy record whose IsPowerup is -1, is animated and what collecting it
 * or letting it leave does. Each test places records by hand through the fixture's PutEnemy and
 * calls one game step directly: DrawPowerup, RammingTest or EnemyStep. It then reads the outcome
 * from the shared game state and from the fake platform.
 */
#include "game/powerups.h"
#include "game/enemies.h"
#include "game/shots.h"
#include "game/test_world.h"

namespace {

using testworld::WorldTest;

// The ship sits at (65, 100), so each enemy scored here earns 50 + 6.5 = 56.5, rounded to 56, and
// a power-up at height 120 lies inside the ship's band.
class PowerupsTest : public WorldTest {
protected:
    PowerupsTest() {
        w.S.ShipX = 65;
        w.S.ShipY = 100;
    }
};

// PowerupTick counts draws modulo 11 and PowerupFrame steps on each wrap of it, cycling 0 to 4:
// after draw 55 the frame is back at 0.
TEST_F(PowerupsTest, TheFrameAdvancesEveryElevenDrawsAndWraps) {
    PutEnemy(0, 300, 50, -1);
    for (int n = 1; n <= 60; ++n) {
        game::DrawPowerup(w, 0);
        EXPECT_EQ(w.S.PowerupFrame, (n / 11) % 5) << "draw " << n;
        EXPECT_EQ(w.S.PowerupTick, n % 11) << "draw " << n;
    }
}

TEST_F(PowerupsTest, EachFrameIsDrawnWithItsOwnPicture) {
    // Frame 4 is 24 x 24, the others are narrower: its last column shows
    // only while frame 4 is drawn.
    for (int k = 0; k < 5; ++k) {
        // Every frame gets a solid green picture of its own width and a black mask, so a green
        // pixel shows which width was drawn.
        const int width = static_cast<int>(w.Store.Powerup[static_cast<size_t>(k)].ScaleWidth());
        platform::Image sprite(width, 24, 0x00FF00), mask(width, 24, 0);
        w.Store.Powerup[static_cast<size_t>(k)].SetPicture(sprite);
        w.Store.PowerupMaske[static_cast<size_t>(k)].SetPicture(mask);
    }
    PutEnemy(0, 100, 50, -1);
    w.S.PowerupFrame = 3;
    w.S.PowerupTick = 10;
    w.Screen.Fill(0);
    game::DrawPowerup(w, 0);  // -> frame 4
    EXPECT_EQ(w.S.PowerupFrame, 4);
    // Row 73 is 50 + 23 and column 123 is 100 + 23, the last column of a 24-wide frame.
    EXPECT_EQ(w.Screen.At(123, 73), 0x00FF00u);
    w.Screen.Fill(0);
    // Tick 10 makes the next draw the one that advances the frame, here wrapping from 4 to 0.
    w.S.PowerupTick = 10;
    game::DrawPowerup(w, 0);  // -> frame 0, 21 wide
    EXPECT_EQ(w.S.PowerupFrame, 0);
    EXPECT_EQ(w.Screen.At(123, 73), 0u);
    // Column 120 is 100 + 20, the last column of the 21-wide frame 0.
    EXPECT_EQ(w.Screen.At(120, 73), 0x00FF00u);
}

TEST_F(PowerupsTest, CollectionDestroysEveryEnemyEachScoredWithTheSameShipX) {
    PutEnemy(0, 300, 10);
    game::EnemyRecord& collected = PutEnemy(3, 60, 120, -1);
    PutEnemy(5, 644, 200);     // not yet in sight beyond the right edge
    PutEnemy(8, 200, 30, -1);  // another power-up: it stays
    // The power-up at (60, 120) meets the ship, whose centre line is 65 + 21 = 86, so the ramming
    // test collects it instead of damaging the ship.
    game::RammingTest(w, 3);

    // Enemies 0 and 5 both go without an explosion, even the one at x 644 outside the field.
    for (int i : {0, 5}) {
        const game::EnemyRecord& e = w.S.Enemies[static_cast<size_t>(i)];
        EXPECT_EQ(e.Active, 0) << i;
        EXPECT_EQ(e.Exploding, -1) << i;
        EXPECT_EQ(e.IsPowerup, 0) << i;
    }
    // 0 -> 56.5 -> 56, then 106.5 -> 106: rounded one after another.
    EXPECT_EQ(w.S.Score, 112);
    EXPECT_EQ(collected.Active, 0);
    EXPECT_EQ(collected.IsPowerup, -1);  // still drawn once as a power-up
    EXPECT_EQ(collected.Exploding, 0);
    EXPECT_EQ(w.S.Enemies[8].Active, -1);
    // Collecting neither scores the power-up itself, damages the hull, marks the ship hit nor
    // plays a sound.
    EXPECT_EQ(w.S.HullBar.Height, 4575.0f);
    EXPECT_EQ(w.S.ShipHit, 0);
    EXPECT_TRUE(sys.Effects.empty());
}

TEST_F(PowerupsTest, CollectingOnAnEmptyFieldOnlyRemovesThePowerup) {
    game::EnemyRecord& p = PutEnemy(6, 60, 120, -1);
    // With no other enemy active, stepping the overlapping power-up only deactivates it and
    // nothing is scored.
    game::EnemyStep(w, 6);
    EXPECT_EQ(p.Active, 0);
    EXPECT_EQ(w.S.Score, 0);
    EXPECT_EQ(w.S.HullBar.Height, 4575.0f);
}

TEST_F(PowerupsTest, APowerupDriftingOffTheEdgeCostsNothing) {
    w.S.ShipY = 250;
    // At x -76 the step takes the power-up past the left edge, while the ship is far below at 250.
    game::EnemyRecord& p = PutEnemy(2, -76, 50, -1);
    game::EnemyStep(w, 2);
    EXPECT_EQ(p.Active, 0);
    EXPECT_EQ(p.IsPowerup, 0);
    EXPECT_EQ(w.S.HullBar.Height, 4575.0f);
    EXPECT_EQ(w.S.Score, 0);
}

TEST_F(PowerupsTest, APowerupLeavingUnderTheShipCountsAsARamming) {
    game::EnemyRecord& p = PutEnemy(2, -76, 120, -1);
    game::EnemyStep(w, 2);
    EXPECT_EQ(p.Active, 0);
    EXPECT_EQ(w.S.HullBar.Height, 3050.0f);  // only the ramming damages
    EXPECT_EQ(w.S.ShipHit, -1);
    // 56 is the ramming score, 50 plus 6.5 rounded to even, and the hull loses 1525.
    EXPECT_EQ(w.S.Score, 56);
}

}  // namespace
