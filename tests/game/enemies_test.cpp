/*
 * Tests of enemy movement and spawning: the left step with its half-pixel rounding, the window of
 * the spawn roll, where a spawned enemy appears and which slot it takes, and what an escape past
 * the left edge costs. They also cover the spawn rate and whether the generator stays independent
 * when it is re-seeded from a clock that stands still. Most tests run on the WorldTest fixture,
 * placing enemies with PutEnemy and driving them with EnemyStep or SpawnDraw.
 */
#include <cmath>
#include <string>
#include <vector>

#include "game/enemies.h"
#include "game/shots.h"
#include "game/test_world.h"

namespace {

using testworld::WorldTest;

class EnemiesTest : public WorldTest {};

// Each step is x minus 2.5 rounded half to even, so an even x lands two lower and an odd x lands
// three lower: 619 gives 616.5, which rounds to the even 616.
TEST(MoveLeft, EvenMovesTwoOddMovesThreeOnce) {
    EXPECT_EQ(game::MoveLeft(644), 642);  // 641.5 rounds to even
    EXPECT_EQ(game::MoveLeft(642), 640);
    EXPECT_EQ(game::MoveLeft(619), 616);  // 616.5 rounds to even
    EXPECT_EQ(game::MoveLeft(616), 614);
    EXPECT_EQ(game::MoveLeft(0), -2);     // -2.5 rounds to even
    EXPECT_EQ(game::MoveLeft(-77), -80);  // -79.5 rounds to even
}

// The window edges are 1/760 ≈ 0.001316 and 3/760 ≈ 0.003947, so 0.0013 falls just below it and
// 0.0039 just inside. Its width, 2/760, equals level/(2·difficulty), the rate SpawnFrequencyTest
// checks.
TEST(SpawnRolls, IsOneExactlyBetweenAQuarterAndThreeQuartersOfTheChanceWindow) {
    // Level 1, Difficulty 190: r between 1/760 and 3/760.
    EXPECT_FALSE(game::SpawnRolls(0.0f, 190, 1));
    EXPECT_FALSE(game::SpawnRolls(0.0013f, 190, 1));
    EXPECT_TRUE(game::SpawnRolls(0.0014f, 190, 1));
    EXPECT_TRUE(game::SpawnRolls(0.0039f, 190, 1));
    EXPECT_FALSE(game::SpawnRolls(0.004f, 190, 1));
    EXPECT_FALSE(game::SpawnRolls(0.5f, 190, 1));
    // No level: never, and no failure.
    EXPECT_FALSE(game::SpawnRolls(0.5f, 190, 0));
    EXPECT_FALSE(game::SpawnRolls(0.0f, 0, 0));
}

// Runs spawn draws until one brings an enemy.
int SpawnOnce(game::World& w, int limit = 1000000) {
    for (int n = 1; n <= limit; ++n) {
        game::SpawnDraw(w);
        for (int i = 0; i < game::kSlots; ++i)
            if (w.S.Enemies[static_cast<size_t>(i)].Active == -1) return i;
    }
    return -1;
}

TEST_F(EnemiesTest, ASpawnStartsOneEnemyWidthBeyondTheRightEdgeAndInsideTheField) {
    w.S.Level = 1;
    for (int k = 0; k < 200; ++k) {
        const int slot = SpawnOnce(w);
        ASSERT_EQ(slot, 0);
        const game::EnemyRecord& e = w.S.Enemies[0];
        EXPECT_EQ(e.X, 644);  // 77 + 567
        EXPECT_GE(e.Y, 0);
        EXPECT_LE(e.Y, 311);  // 343 - 32: the bottom edge on the field's bottom edge
        EXPECT_EQ(e.IsPowerup, 0);
        // Clearing the slot lets the next spawn take slot 0 again, which the assert above expects
        // on every round.
        w.S.Enemies[0].Active = 0;
    }
}

TEST_F(EnemiesTest, ASpawnTakesTheLowestFreeSlotAndKeepsItsPendingExplosion) {
    w.S.Level = 10;
    // Slot 0 is taken, so the spawn has to land in slot 1.
    PutEnemy(0, 300, 10);
    game::EnemyRecord& reused = w.S.Enemies[1];
    reused.Exploding = -1;
    reused.IsPowerup = -1;
    // Draws until slot 1 comes alive. The flags set on it beforehand show what a spawn resets
    // (IsPowerup) and what it keeps (Exploding).
    for (int n = 0; n < 100000 && reused.Active == 0; ++n) game::SpawnDraw(w);
    ASSERT_EQ(reused.Active, -1);
    EXPECT_EQ(reused.Exploding, -1);
    EXPECT_EQ(reused.IsPowerup, 0);
    EXPECT_EQ(reused.X, 644);
}

TEST_F(EnemiesTest, WithEverySlotInUseASuccessfulDrawBringsNothing) {
    w.S.Level = 10;
    // Each slot is marked with its own index as X, so any overwrite by a spawn would show.
    for (int i = 0; i < game::kSlots; ++i) PutEnemy(i, static_cast<int16_t>(i), 7);
    for (int n = 0; n < 20000; ++n) game::SpawnDraw(w);
    for (int i = 0; i < game::kSlots; ++i) EXPECT_EQ(w.S.Enemies[static_cast<size_t>(i)].X, i);
}

TEST_F(EnemiesTest, AnEnemyThatGetsThroughCostsAHullUnitAndIsDrawnOnceMore) {
    w.S.ShipY = 200;  // far from the enemy's row: no ramming
    // X -76 steps to -78, wholly past the left edge, and one hull unit of 1525 goes: Height 4575
    // becomes 3050 and Top 480 becomes 2005, because Top plus Height stays 5055.
    game::EnemyRecord& e = PutEnemy(3, -76, 50);
    game::EnemyStep(w, 3);
    EXPECT_EQ(e.X, -78);
    EXPECT_EQ(e.Active, 0);
    EXPECT_EQ(w.S.HullBar.Height, 3050.0f);
    EXPECT_EQ(w.S.HullBar.Top, 2005.0f);
    EXPECT_EQ(w.S.ShipHit, 0);
}

TEST_F(EnemiesTest, AnEnemyLeavesOnlyWhenWhollyLeftOfTheField) {
    w.S.ShipY = 200;
    game::EnemyRecord& e = PutEnemy(3, -75, 50);  // -77.5 rounds to -78, past -77
    game::EnemyStep(w, 3);
    EXPECT_EQ(e.X, -78);
    EXPECT_EQ(e.Active, 0);

    game::EnemyRecord& f = PutEnemy(4, -74, 50);  // -76.5 rounds to -76: still touching
    game::EnemyStep(w, 4);
    EXPECT_EQ(f.X, -76);
    EXPECT_EQ(f.Active, -1);
}

TEST_F(EnemiesTest, EscapeAndRammingInOneStepDamageTheHullTwice) {
    // The ship sits on the enemy's row, so the ram takes a second unit on top of the escape,
    // leaving 1525 with Top 3530.
    w.S.ShipX = 50;
    w.S.ShipY = 40;
    game::EnemyRecord& e = PutEnemy(3, -76, 50);
    game::EnemyStep(w, 3);
    EXPECT_EQ(e.Active, 0);
    EXPECT_EQ(w.S.HullBar.Height, 1525.0f);
    EXPECT_EQ(w.S.HullBar.Top, 3530.0f);
    EXPECT_EQ(w.S.ShipHit, -1);
    EXPECT_EQ(w.S.Score, 55);
}

// The spawn chance with the clock standing still: the draws must stay
// independent even though every re-seed sees the same time of day.
struct Chance {
    const char* name;
    int16_t difficulty, level;
};
class SpawnFrequencyTest : public WorldTest, public ::testing::WithParamInterface<Chance> {};

TEST_P(SpawnFrequencyTest, MatchesLevelOverTwiceTheDifficulty) {
    w.S.Difficulty = GetParam().difficulty;
    w.S.Level = GetParam().level;
    constexpr int kDraws = 1000000;
    int spawned = 0;
    for (int n = 0; n < kDraws; ++n) {
        game::SpawnDraw(w);
        if (w.S.Enemies[0].Active == -1) {
            ++spawned;
            // Clearing slot 0 puts every draw before the same empty field, so each draw is one
            // independent trial.
            w.S.Enemies[0].Active = 0;
        }
    }
    // Binomial bound: for level 1 and difficulty 190, p = 1/380, the mean is about 2632 and sd
    // about 51, so the count may stray about 256 either way.
    const double p = GetParam().level / (2.0 * GetParam().difficulty);
    const double mean = kDraws * p;
    const double sd = std::sqrt(kDraws * p * (1.0 - p));
    EXPECT_NEAR(spawned, mean, 5.0 * sd) << "1 in " << 1.0 / p;
}

INSTANTIATE_TEST_SUITE_P(Difficulties, SpawnFrequencyTest,
                         ::testing::Values(Chance{"LeichtLevel1", 190, 1}, Chance{"MittelLevel5", 170, 5},
                                           Chance{"SchwerLevel10", 150, 10}),
                         [](const ::testing::TestParamInfo<Chance>& info) {
                             // The param's name becomes the suffix of the test name.
                             return std::string(info.param.name);
                         });

TEST_F(EnemiesTest, ConsecutiveDrawsWithAFrozenClockAreUncorrelated) {
    constexpr int kDraws = 1000000;
    std::vector<double> r(kDraws);
    for (auto& v : r) {
        // Each value is drawn right after a re-seed from the fake clock's time of day, which stays
        // the same throughout.
        w.Rng.Reseed(static_cast<float>(sys.SecondsSinceMidnight()));
        v = w.Rng.Next();
    }
    double mean = 0;
    for (double v : r) mean += v;
    mean /= kDraws;
    double cov = 0, var = 0;
    for (int i = 0; i + 1 < kDraws; ++i) cov += (r[i] - mean) * (r[i + 1] - mean);
    for (double v : r) var += (v - mean) * (v - mean);
    // Lag-one autocorrelation; the bound 5/sqrt(n) is 0.005 for a million draws.
    const double rho = cov / var;
    EXPECT_NEAR(mean, 0.5, 0.002);
    EXPECT_LT(std::abs(rho), 5.0 / std::sqrt(kDraws));
    // No two consecutive draws alike (a generator reset to the clock alone
    // would repeat one value for ever).
    int repeats = 0;
    for (int i = 0; i + 1 < kDraws; ++i) repeats += r[i] == r[i + 1];
    EXPECT_LT(repeats, 10);
}

}  // namespace
