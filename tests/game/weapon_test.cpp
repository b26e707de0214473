/*
 * Tests firing with Space held: when fire ticks come, what a shot costs the weapon bar and the
 * fire rate, and where the first shot starts in the frame loop. WeaponStep is run directly, one
 * call per pass. A shot is counted by the laser.wav effects the fake platform records.
 */
#include <string>
#include <vector>

#include "game/frame_loop.h"
#include "game/test_world.h"
#include "game/weapon.h"

namespace {

using testworld::WorldTest;

class WeaponTest : public WorldTest {
protected:
    // Starts a game, then sets the ship class and holds Space; the class value is the charge a
    // fire tick needs.
    void StartWithSpace(int16_t shipClass) {
        game::StartGame(w);
        w.S.ShipClass = shipClass;
        w.S.KeyState[platform::VK_SPACE] = 1;
    }
    // Runs weapon steps; returns the pass numbers (from 1) that fired.
    std::vector<int> FiringPasses(int passes, size_t wanted) {
        std::vector<int> fired;
        // Stops early once the wanted number of shots has fired, so the result is never longer
        // than that.
        for (int pass = 1; pass <= passes && fired.size() < wanted; ++pass) {
            const int before = EffectCount("laser.wav");
            game::WeaponStep(w);
            if (EffectCount("laser.wav") > before) fired.push_back(pass);
        }
        return fired;
    }
};

struct FirstShots {
    const char* name;
    int16_t shipClass;
    std::vector<int> passes;
};

class FirstShotsTest : public WeaponTest, public ::testing::WithParamInterface<FirstShots> {};

// Holding Space from the start of a game, single-precision arithmetic.
TEST_P(FirstShotsTest, FirstFiveShotsComeInTheseFirstPasses) {
    StartWithSpace(GetParam().shipClass);
    EXPECT_EQ(FiringPasses(200, 5), GetParam().passes);
}

// FireCharge grows by FireRate, 5.0 at the start, each pass, and a tick comes once it reaches the
// class value. For 54, 10 x 5 = 50 falls short and 11 x 5 = 55 fires in pass 11; for 49, pass 10
// already reaches 50. After each shot the rate drops by 0.3, which spaces the later shots wider.
INSTANTIATE_TEST_SUITE_P(ShipClasses, FirstShotsTest,
                         ::testing::Values(FirstShots{"Class1Threshold54", 54, {11, 23, 35, 48, 61}},
                                           FirstShots{"Class2Threshold70", 70, {14, 29, 45, 61, 78}},
                                           FirstShots{"Class3Threshold49", 49, {10, 21, 32, 44, 56}},
                                           FirstShots{"Class4Threshold67", 67, {14, 29, 44, 59, 75}}),
                         [](const ::testing::TestParamInfo<FirstShots>& info) {
                             return std::string(info.param.name);
                         });

// A shot costs 286 and each later tick first adds 143, so each of ticks 2 to 30 lowers the bar by
// 143. That gives 4575 - 286 = 4289 at tick 1 and 4289 - 29 x 143 = 142 at tick 30.
TEST_F(WeaponTest, FullBarGivesThirtyShotsThenEverySecondTick) {
    StartWithSpace(54);
    std::vector<bool> firedAtTick;
    std::vector<float> heightAtTick;
    for (int pass = 0; pass < 3000 && firedAtTick.size() < 40; ++pass) {
        const int before = EffectCount("laser.wav");
        game::WeaponStep(w);
        if (w.S.FireCharge == 0.0f) {  // a fire tick resets the charge
            firedAtTick.push_back(EffectCount("laser.wav") > before);
            heightAtTick.push_back(w.S.WeaponBar.Height);
        }
    }
    ASSERT_EQ(firedAtTick.size(), 40u);
    // The first tick fires without a recharge.
    EXPECT_EQ(heightAtTick[0], 4289.0f);
    for (size_t t = 0; t < 30; ++t) EXPECT_TRUE(firedAtTick[t]) << "tick " << t + 1;
    EXPECT_EQ(heightAtTick[29], 142.0f);
    // 142 + 143 = 285 is not above 286; 285 + 143 = 428 is.
    for (size_t t = 30; t < 40; ++t) EXPECT_EQ(firedAtTick[t], t % 2 == 1) << "tick " << t + 1;
    EXPECT_EQ(heightAtTick[30], 285.0f);
    EXPECT_EQ(heightAtTick[31], 142.0f);
    // Bottom-anchored.
    EXPECT_EQ(w.S.WeaponBar.Top + w.S.WeaponBar.Height, 5055.0f);
}

// After one shot leaves the rate at 4.7, 500 passes without Space let it climb back, but it stays
// below 4.92.
TEST_F(WeaponTest, RateRecoversOnlyToJustAboveFourPointNine) {
    StartWithSpace(54);
    FiringPasses(12, 1);  // one shot: 5.0 - 0.3
    w.S.KeyState[platform::VK_SPACE] = 0;
    for (int pass = 0; pass < 500; ++pass) game::WeaponStep(w);
    EXPECT_GT(w.S.FireRate, 4.9f);
    EXPECT_LT(w.S.FireRate, 4.92f);
}

TEST_F(WeaponTest, WithoutEnoughEnergyNothingIsFired) {
    StartWithSpace(54);
    w.S.WeaponBar.Height = 143;  // 143 + 143 = 286 is not above 286
    w.S.FireCharge = 54;
    game::WeaponStep(w);
    EXPECT_EQ(EffectCount("laser.wav"), 0);
    EXPECT_EQ(w.S.WeaponBar.Height, 286.0f);
    // The bar keeps its bottom at 5055: 5055 - 286 = 4769.
    EXPECT_EQ(w.S.WeaponBar.Top, 4769.0f);
    EXPECT_EQ(w.S.Shots[0].Active, 0);
}

// Every shot slot is taken, yet a charge of 60, past the 54 needed, still plays the sound, spends
// 286, lowers the rate by 0.3 and resets the charge.
TEST_F(WeaponTest, WithEveryShotSlotInFlightTheTickStillSpendsEnergyRateAndSound) {
    StartWithSpace(54);
    for (auto& s : w.S.Shots) s.Active = -1;
    w.S.FireCharge = 60;
    game::WeaponStep(w);
    EXPECT_EQ(EffectCount("laser.wav"), 1);
    EXPECT_EQ(w.S.WeaponBar.Height, 4289.0f);
    EXPECT_FLOAT_EQ(w.S.FireRate, 4.7f);
    EXPECT_EQ(w.S.FireCharge, 0.0f);
}

// RunPass includes the weapon step. Pass 11 fires into slot 0, as every slot is free after the
// start, and the shot's own step runs later in that same pass.
TEST_F(WeaponTest, InTheFrameLoopTheFirstShotLeavesTheShipCentreInPassEleven) {
    StartWithSpace(54);
    for (int pass = 1; pass <= 10; ++pass) ASSERT_TRUE(game::RunPass(w));
    EXPECT_EQ(EffectCount("laser.wav"), 0);
    ASSERT_TRUE(game::RunPass(w));
    EXPECT_EQ(EffectCount("laser.wav"), 1);
    const game::ShotRecord& shot = w.S.Shots[0];
    EXPECT_EQ(shot.Active, -1);
    // Starts at 42 / 2 + 50 = 71 and 43 / 2 + 146 = 167.5 -> 168, and has
    // already made its first step of 5 in the same pass.
    EXPECT_EQ(shot.X, 76);
    EXPECT_EQ(shot.Y, 168);
}

}  // namespace
