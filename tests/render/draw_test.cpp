/*
 * Checks the render drawing routines against a playfield-sized picture filled with a background
 * that changes from pixel to pixel. DrawMasked and DrawExplosion must give (background AND mask)
 * XOR sprite inside the sprite's rectangle, clipped to the picture, and leave every other pixel
 * alone. ExpectComposed works that result out again from the same pattern functions.
 * ScrollBackground must copy a 2000-column strip from a given column, wrapping round. PrintText
 * must hand exactly one text draw to the platform, and PresentForm1 must set the two bars and
 * present once. The fixture fills the screen on construction, and each test calls Pattern before
 * drawing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/layouts.h"
#include "platform/fake/fake_system.h"
#include "render/draw.h"

namespace {

// The placements below are chosen against this size; for example, x = 540 with width 77 reaches
// column 617, past the right edge at 567.
constexpr int kW = 567, kH = 343;
constexpr uint32_t kBackground = 0x5A3CF0;

// Background, mask and sprite patterns that make every combination visible.
uint32_t Bg(int x, int y) { return (kBackground ^ static_cast<uint32_t>(x * 131 + y * 7)) & 0xFFFFFF; }
// The mask runs through black, white and 0x0F0F0F along the diagonals, so neighbouring pixels
// clear the background, keep it whole, or keep part of it before the XOR.
uint32_t MaskPixel(int x, int y) {
    return ((x + y) % 3 == 0) ? 0x000000 : ((x + y) % 3 == 1 ? 0xFFFFFF : 0x0F0F0F);
}
// Each column and row gives a different colour, so a sprite drawn shifted or from the wrong offset
// fails ExpectComposed.
uint32_t SpritePixel(int x, int y) {
    return (0x102030u * static_cast<uint32_t>(x + 1) + 0x000301u * static_cast<uint32_t>(y)) & 0xFFFFFF;
}

// The playfield-sized picture drawn into, and a sprite with its mask.
class DrawTest : public ::testing::Test {
protected:
    DrawTest() : screen(kW, kH) {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) screen.Set(x, y, Bg(x, y));
    }
    // Gives the sprite and the mask pictures of the same size, replacing whatever they held.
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
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // Uses half-open bounds over screen pixels only, so clipping is checked by every
                // pixel outside the visible part staying background. The pattern index is the
                // offset from the origin: at x0 = -30, screen column 0 must show sprite column 30.
                const bool inside = x >= x0 && y >= y0 && x < x0 + width && y < y0 + height;
                const uint32_t want =
                    inside ? ((Bg(x, y) & MaskPixel(x - x0, y - y0)) ^ SpritePixel(x - x0, y - y0))
                           : Bg(x, y);
                // ASSERT stops at the first wrong pixel instead of reporting the rest of a whole
                // bad picture.
                ASSERT_EQ(screen.At(x, y), want) << "at " << x << "," << y;
            }
    }

    platform::Image screen;
    assets::Entry sprite, mask;
};

struct Place {
    const char* name;
    int16_t x, y;
};
class DrawMaskedTest : public DrawTest, public ::testing::WithParamInterface<Place> {};

TEST_P(DrawMaskedTest, ComposesBackgroundAndMaskXorSpriteClipped) {
    Pattern(sprite, mask, 77, 32);
    render::DrawMasked(screen, sprite, mask, GetParam().x, GetParam().y);
    ExpectComposed(GetParam().x, GetParam().y, 77, 32);
}

// Covers a sprite fully inside, overhanging each corner, wholly right of the field (644 > 567),
// ending exactly at column 0 (-77 + 77) or row 0 (-32 + 32), and at extreme int16 coordinates,
// where nothing may be drawn.
INSTANTIATE_TEST_SUITE_P(Places, DrawMaskedTest,
                         ::testing::Values(Place{"Inside", 10, 20}, Place{"OverTopLeft", -30, -10},
                                           Place{"OverBottomRight", 540, 330},
                                           Place{"RightOfTheField", 644, 100}, Place{"JustLeftOfIt", -77, 0},
                                           Place{"JustAboveIt", 0, -32},
                                           Place{"AtTheInt16Bounds", -32768, 32767}),
                         [](const ::testing::TestParamInfo<Place>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(DrawTest, TheSpriteAloneGivesTheSize) {
    Pattern(sprite, mask, 21, 5);
    // The mask is larger than the sprite and zero outside its 21 by 5 corner. Drawing past the
    // sprite's size would blank background pixels, and ExpectComposed would catch that.
    platform::Image bigMask(40, 40, 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 21; ++x) bigMask.Set(x, y, MaskPixel(x, y));
    mask.SetPicture(bigMask);
    render::DrawMasked(screen, sprite, mask, 100, 100);
    ExpectComposed(100, 100, 21, 5);
}

TEST_F(DrawTest, TheExplosionIsRaisedByAQuarterOfItsWidth) {
    Pattern(sprite, mask, 64, 57);
    render::DrawExplosion(screen, sprite, mask, 100, 100);
    // The top moves up by a quarter of the width: 100 - 64 / 4 = 84.
    ExpectComposed(100, 84, 64, 57);
}

TEST_F(DrawTest, AnExplosionNearTheTopIsClipped) {
    Pattern(sprite, mask, 64, 57);
    render::DrawExplosion(screen, sprite, mask, -20, 5);
    // 5 - 64 / 4 = -11, so the top eleven rows fall off the picture, as does the part left of
    // column 0.
    ExpectComposed(-20, -11, 64, 57);
}

// A strip whose every pixel tells its own column and row.
uint32_t StripPixel(int x, int y) { return static_cast<uint32_t>(x) | (static_cast<uint32_t>(y) << 11); }

struct Scroll {
    const char* name;
    int32_t position;
};
class ScrollCopyTest : public ::testing::TestWithParam<Scroll> {};

// The strip is 349 rows, taller than the 343-row screen, so the rows below kH must be ignored.
// StripPixel puts the column in the low 11 bits (2000 < 2048) and the row above them.
TEST_P(ScrollCopyTest, ShowsTheStripFromTheGivenColumnAndWrapsAt2000) {
    platform::Image strip(2000, 349);
    for (int y = 0; y < 349; ++y)
        for (int x = 0; x < 2000; ++x) strip.Set(x, y, StripPixel(x, y));
    // The fill colour makes any pixel left unwritten show up.
    platform::Image screen(kW, kH, 0xABCDEF);
    render::ScrollBackground(screen, strip, GetParam().position);
    // For the seam case the position is 1434; the last column, x = 566, expects (1434 + 566) %
    // 2000 = 0, the strip's first column. Position 2000 likewise starts at column 0.
    for (int y : {0, 170, kH - 1})
        for (int x = 0; x < kW; ++x)
            ASSERT_EQ(screen.At(x, y), StripPixel((GetParam().position + x) % 2000, y)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Positions, ScrollCopyTest,
                         ::testing::Values(Scroll{"First", 1}, Scroll{"Middle", 1000},
                                           Scroll{"TheSeamAtTheRightEdge", 2000 - kW + 1},
                                           Scroll{"Last", 2000}),
                         [](const ::testing::TestParamInfo<Scroll>& info) {
                             return std::string(info.param.name);
                         });

TEST(PrintText, DrawsIntoThePictureInItsColourAndSize) {
    platform::FakeSystem sys;
    platform::Image screen(kW, kH);
    // The size argument, 16, must come back as the font's size.
    render::PrintText(sys, screen, 300, 300, 16, "Druecke Return zum Start");
    ASSERT_EQ(sys.TextDraws.size(), 1u);
    const platform::FakeSystem::TextDraw& d = sys.TextDraws[0];
    EXPECT_EQ(d.Target, &screen);
    EXPECT_EQ(d.X, 300);
    EXPECT_EQ(d.Y, 300);
    EXPECT_EQ(d.Text, "Druecke Return zum Start");
    EXPECT_EQ(d.Font, (platform::FontSpec{16, false}));
    // The colour is fixed by PrintText, not passed in.
    EXPECT_EQ(d.Rgb, platform::Rgb(143, 128, 223));
}

TEST(PresentForm1, CopiesTheBarsOntoTheGameWindowAndPresentsIt) {
    platform::FakeSystem sys;
    const platform::Image screen(kW, kH);
    // The form points into the art and the playfield: both outlive it.
    const assets::WindowArt art = assets::LoadWindowArt();
    platform::Form form1;
    assets::BuildForm1(form1, art, screen);
    // Each bar state gives top, height and visibility in that order; the first goes to Shape1 and
    // the second to Shape2.
    render::PresentForm1(sys, form1, {3530, 1525, false}, {766, 4289, true});
    EXPECT_EQ(sys.Presents, 1);
    const platform::Control& hull = form1["Shape1"];
    EXPECT_EQ(hull.TopTwips, 3530.0f);
    EXPECT_EQ(hull.HeightTwips, 1525.0f);
    EXPECT_FALSE(hull.Visible);
    const platform::Control& weapon = form1["Shape2"];
    EXPECT_EQ(weapon.TopTwips, 766.0f);
    EXPECT_EQ(weapon.HeightTwips, 4289.0f);
    EXPECT_TRUE(weapon.Visible);
}

}  // namespace
