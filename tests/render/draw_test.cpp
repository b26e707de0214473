#include <vector>

#include "game/test_world.h"
#include "render/draw.h"

namespace {

constexpr uint32_t kBackground = 0x5A3CF0;

// Background, mask and sprite patterns that make every combination visible.
uint32_t Bg(int x, int y) { return (kBackground ^ static_cast<uint32_t>(x * 131 + y * 7)) & 0xFFFFFF; }
uint32_t MaskPixel(int x, int y) {
    return ((x + y) % 3 == 0) ? 0x000000 : ((x + y) % 3 == 1 ? 0xFFFFFF : 0x0F0F0F);
}
uint32_t SpritePixel(int x, int y) {
    return (0x102030u * static_cast<uint32_t>(x + 1) + 0x000301u * static_cast<uint32_t>(y)) & 0xFFFFFF;
}

class DrawTest : public testworld::WorldTest {
protected:
    DrawTest() {
        for (int y = 0; y < w.Screen.Height(); ++y)
            for (int x = 0; x < w.Screen.Width(); ++x) w.Screen.Set(x, y, Bg(x, y));
    }
    static void Pattern(assets::Entry& sprite, assets::Entry& mask, int width, int height) {
        platform::Image s(width, height), m(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                s.Set(x, y, SpritePixel(x, y));
                m.Set(x, y, MaskPixel(x, y));
            }
        sprite.SetPicture(s);
        mask.SetPicture(m);
    }
    // (background AND mask) XOR sprite inside the rectangle at (x0, y0),
    // the background everywhere else.
    void ExpectComposed(int x0, int y0, int width, int height) {
        for (int y = 0; y < w.Screen.Height(); ++y)
            for (int x = 0; x < w.Screen.Width(); ++x) {
                const bool inside = x >= x0 && y >= y0 && x < x0 + width && y < y0 + height;
                const uint32_t want =
                    inside ? ((Bg(x, y) & MaskPixel(x - x0, y - y0)) ^ SpritePixel(x - x0, y - y0))
                           : Bg(x, y);
                ASSERT_EQ(w.Screen.At(x, y), want) << "at " << x << "," << y;
            }
    }
};

struct Place {
    int16_t x, y;
};
class DrawMaskedTest : public DrawTest, public ::testing::WithParamInterface<Place> {};

TEST_P(DrawMaskedTest, ComposesBackgroundAndMaskXorSpriteClipped) {
    Pattern(w.Store.Feind1, w.Store.Feind1Maske, 77, 32);
    render::DrawMasked(w, w.Store.Feind1, w.Store.Feind1Maske, GetParam().x, GetParam().y);
    ExpectComposed(GetParam().x, GetParam().y, 77, 32);
}

INSTANTIATE_TEST_SUITE_P(Places, DrawMaskedTest,
                         ::testing::Values(Place{10, 20}, Place{-30, -10}, Place{540, 330}, Place{644, 100},
                                           Place{-77, 0}, Place{0, -32}, Place{-32768, 32767}));

TEST_F(DrawTest, TheSpriteAloneGivesTheSize) {
    Pattern(w.Store.Shoot, w.Store.ShootMaske, 21, 5);
    platform::Image bigMask(40, 40, 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 21; ++x) bigMask.Set(x, y, MaskPixel(x, y));
    w.Store.ShootMaske.SetPicture(bigMask);
    render::DrawMasked(w, w.Store.Shoot, w.Store.ShootMaske, 100, 100);
    ExpectComposed(100, 100, 21, 5);
}

TEST_F(DrawTest, TheExplosionIsRaisedByAQuarterOfItsWidthPlaysAndPauses) {
    Pattern(w.Store.Explosion, w.Store.ExplosionMaske, 64, 57);
    w.S.FrameDelay = 7.0f;
    render::DrawExplosion(w, 100, 100);
    ExpectComposed(100, 84, 64, 57);
    EXPECT_EQ(sys.Effects, std::vector<std::string>{"./Sound/explsion.wav"});
    EXPECT_EQ(sys.Sleeps, std::vector<int>{21});
}

TEST_F(DrawTest, AnExplosionNearTheTopIsClipped) {
    Pattern(w.Store.Explosion, w.Store.ExplosionMaske, 64, 57);
    render::DrawExplosion(w, -20, 5);
    ExpectComposed(-20, -11, 64, 57);
}

TEST_F(DrawTest, WithTheSoundSwitchOffTheExplosionIsDrawnAndStillPauses) {
    w.Form4.SetValue("Check1", 0);
    w.S.FrameDelay = 6.8000002f;
    render::DrawExplosion(w, 100, 100);
    EXPECT_TRUE(sys.Effects.empty());
    EXPECT_EQ(sys.Sleeps, std::vector<int>{20});
}

TEST_F(DrawTest, ANegativeExplosionPauseDoesNotBlock) {
    w.S.FrameDelay = -0.3999978f;  // level 38
    const int64_t clock = sys.NowMs();
    render::DrawExplosion(w, 100, 100);
    EXPECT_EQ(sys.Sleeps, std::vector<int>{0});
    EXPECT_EQ(sys.NowMs(), clock);
}

struct TextCall {
    const platform::Image* target;
    int x, y;
    std::string text;
    platform::FontSpec font;
    uint32_t rgb;
};
class TextRecorder : public platform::FakeSystem {
public:
    std::vector<TextCall> Calls;
    void DrawText(platform::Image& dst, int x, int y, std::string_view text, const platform::FontSpec& font,
                  uint32_t rgb) override {
        Calls.push_back({&dst, x, y, std::string(text), font, rgb});
    }
};

TEST(PrintText, DrawsIntoThePlayfieldInItsColourAndSize) {
    TextRecorder sys;
    game::World w(sys);
    render::PrintText(w, 300, 300, 16, "Druecke Return zum Start");
    ASSERT_EQ(sys.Calls.size(), 1u);
    const TextCall& c = sys.Calls[0];
    EXPECT_EQ(c.target, &w.Screen);
    EXPECT_EQ(c.x, 300);
    EXPECT_EQ(c.y, 300);
    EXPECT_EQ(c.text, "Druecke Return zum Start");
    EXPECT_EQ(c.font, (platform::FontSpec{16, false}));
    EXPECT_EQ(c.rgb, platform::Rgb(143, 128, 223));
}

struct Hull {
    float height;
    float heightAfter, topAfter;
};
class DamageHullTest : public ::testing::TestWithParam<Hull> {};

TEST_P(DamageHullTest, TakesAUnitOffAndRefusesANegativeHeight) {
    game::GameState s;
    s.HullBar.Height = GetParam().height;
    s.HullBar.Top = 5055 - GetParam().height;
    render::DamageHull(s);
    EXPECT_EQ(s.HullBar.Height, GetParam().heightAfter);
    EXPECT_EQ(s.HullBar.Top, GetParam().topAfter);
}

INSTANTIATE_TEST_SUITE_P(Table, DamageHullTest,
                         ::testing::Values(Hull{4575, 3050, 2005}, Hull{3050, 1525, 3530},
                                           Hull{1525, 0, 5055},
                                           Hull{0, 0, 5055},          // a second damage at the bottom
                                           Hull{1000, 1000, 4055}));  // refused, Top still set

TEST_F(DrawTest, PresentingCopiesTheBarsOntoTheGameWindow) {
    w.S.HullBar = {3530, 1525, false};
    w.S.WeaponBar = {766, 4289, true};
    const int presents = sys.Presents;
    render::PresentForm1(w);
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

}  // namespace
