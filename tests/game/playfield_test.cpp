/*
 * Tests of the playfield drawing helpers: where an explosion is placed, its sound and its pause,
 * and how the hull and weapon bars are copied onto the game window when it is presented. They also
 * cover the hull damage rule, where a unit is 1525 twips and Top plus Height stays 5055.
 */
#include <string>
#include <vector>

#include "game/playfield.h"
#include "game/test_world.h"

namespace {

using PlayfieldTest = testworld::WorldTest;

// A 64×57 picture drawn at (100,100) starts 64/4 = 16 rows higher, so it covers rows 84 to 140 and
// columns 100 to 163. With an all-black mask the whole picture shows, and the pause is three frame
// delays, 21 ms.
TEST_F(PlayfieldTest, AnExplosionSoundsIsDrawnAQuarterOfItsWidthHigherAndPauses) {
    platform::Image boom(64, 57, 0x00FF00), mask(64, 57, 0x000000);
    w.Store.Explosion.SetPicture(boom);
    w.Store.ExplosionMaske.SetPicture(mask);
    w.Screen.Fill(0x123456);
    w.S.FrameDelay = 7.0f;
    game::DrawExplosion(w, 100, 100);
    EXPECT_EQ(w.Screen.At(100, 84), 0x00FF00u);
    EXPECT_EQ(w.Screen.At(163, 140), 0x00FF00u);
    EXPECT_EQ(w.Screen.At(100, 83), 0x123456u);
    EXPECT_EQ(w.Screen.At(100, 141), 0x123456u);
    EXPECT_EQ(sys.Effects, std::vector<std::string>{"./Sound/explsion.wav"});
    EXPECT_EQ(sys.Sleeps, std::vector<int>{21});
}

// The pause comes from 3 × 6.8 = 20.4, which gives 20, and it is taken whether or not the sound
// plays.
TEST_F(PlayfieldTest, WithTheSoundSwitchOffTheExplosionIsDrawnAndStillPauses) {
    w.Form4.SetValue("Check1", 0);
    w.S.FrameDelay = 6.8000002f;
    game::DrawExplosion(w, 100, 100);
    EXPECT_TRUE(sys.Effects.empty());
    EXPECT_EQ(sys.Sleeps, std::vector<int>{20});
}

// Three times a negative delay stays below zero, so the sleep is 0 and the fake clock does not
// move.
TEST_F(PlayfieldTest, ANegativeExplosionPauseDoesNotBlock) {
    w.S.FrameDelay = -0.3999978f;  // level 38
    const int64_t clock = sys.NowMs();
    game::DrawExplosion(w, 100, 100);
    EXPECT_EQ(sys.Sleeps, std::vector<int>{0});
    EXPECT_EQ(sys.NowMs(), clock);
}

TEST_F(PlayfieldTest, PresentingCopiesTheBarsOfTheStateOntoTheGameWindow) {
    // Each bar is given as Top, Height, Visible.
    w.S.HullBar = {3530, 1525, false};
    w.S.WeaponBar = {766, 4289, true};
    const int presents = sys.Presents;
    game::PresentForm1(w);
    EXPECT_EQ(sys.Presents, presents + 1);
    const platform::Control& hull = w.Form1["Shape1"];
    EXPECT_EQ(hull.TopTwips, 3530.0f);
    EXPECT_EQ(hull.HeightTwips, 1525.0f);
    EXPECT_FALSE(hull.Visible);
    const platform::Control& weapon = w.Form1["Shape2"];
    EXPECT_EQ(weapon.TopTwips, 766.0f);
    EXPECT_EQ(weapon.HeightTwips, 4289.0f);
    EXPECT_TRUE(weapon.Visible);
}

struct Hull {
    const char* name;
    float height;
    float heightAfter, topAfter;
};
class DamageHullTest : public ::testing::TestWithParam<Hull> {};

TEST_P(DamageHullTest, TakesAUnitOffAndRefusesANegativeHeight) {
    game::GameState s;
    s.HullBar.Height = GetParam().height;
    // Top is set to 5055 minus the height, the relation the damage keeps.
    s.HullBar.Top = 5055 - GetParam().height;
    game::DamageHull(s);
    EXPECT_EQ(s.HullBar.Height, GetParam().heightAfter);
    EXPECT_EQ(s.HullBar.Top, GetParam().topAfter);
}

// Each row gives the height before, then Height and Top after: a full bar of 4575 drops by 1525 to
// 3050, with Top 2005.
INSTANTIATE_TEST_SUITE_P(
    Table, DamageHullTest,
    ::testing::Values(Hull{"Full", 4575, 3050, 2005}, Hull{"TwoUnits", 3050, 1525, 3530},
                      Hull{"LastUnit", 1525, 0, 5055},
                      Hull{"AlreadyEmpty", 0, 0, 5055},          // a second damage at the bottom
                      Hull{"LessThanAUnit", 1000, 1000, 4055}),  // refused, Top still set
    [](const ::testing::TestParamInfo<Hull>& info) { return std::string(info.param.name); });

}  // namespace
