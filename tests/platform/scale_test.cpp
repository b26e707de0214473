// The choice of the whole-pixel scale, the mapping between screen and
// layout pixels, and the enlargement of pictures, without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/arith.h"
#include "platform/windowing/forms.h"
#include "platform/windowing/scale.h"

namespace {

using platform::ChooseScale;
using platform::Rect;
using platform::ScreenScale;

struct ChoiceCase {
    double Dpi;
    int W, H;
    const char* Override;
    int Scale;
    bool Warns;
};

TEST(ChooseScale, FollowsTheDesktopResolutionAsFarAsTheWindowsFit) {
    const std::vector<ChoiceCase> cases = {
        {192, 3840, 2160, nullptr, 2, false},  // a 4K screen at 200 %
        {96, 1280, 1024, nullptr, 1, false},   // the classic desktop: nothing changes
        {100, 1280, 1024, nullptr, 1, false},
        {191.9, 3840, 2160, nullptr, 1, false},  // whole multiples of 96 only
        {144, 3840, 2160, nullptr, 1, false},    // 150 %: no whole-pixel scale above 1
        {288, 3840, 2160, nullptr, 3, false},
        {384, 3840, 2160, nullptr, 3, false},  // 4 would reach past the top: 559 * 4 > 2160
        {384, 3708, 2236, nullptr, 4, false},  // 927 * 4 x 559 * 4 fits exactly
        {384, 3707, 2236, nullptr, 3, false},  // one pixel too narrow
        {960, 8000, 5000, nullptr, 4, false},  // never above 4
        {192, 1920, 1080, nullptr, 1, false},  // 1438 x 754 fits, the menu above it does not
        {192, 1854, 1118, nullptr, 2, false},
        {192, 1854, 1117, nullptr, 1, false},
        {0, 3840, 2160, nullptr, 1, false},  // resolution unknown
        {-5, 3840, 2160, nullptr, 1, false},
        {192, 3840, 2160, "1", 1, false},  // the player's choice wins ...
        {96, 1280, 1024, "4", 4, false},   // ... even where it does not fit
        {96, 1280, 1024, "3", 3, false},
        {192, 3840, 2160, "", 2, false},  // set but empty: as not set
        {192, 3840, 2160, "0", 2, true},  // anything else is reported and ignored
        {192, 3840, 2160, "5", 2, true},
        {192, 3840, 2160, "2x", 2, true},
        {192, 3840, 2160, " 2", 2, true},
        {192, 3840, 2160, "-1", 2, true},
        {96, 1280, 1024, "zwei", 1, true},
    };
    for (const ChoiceCase& c : cases) {
        const platform::ScaleChoice got = ChooseScale(c.Dpi, c.W, c.H, c.Override);
        const std::string what = std::to_string(c.Dpi) + " dpi, " + std::to_string(c.W) + " x " +
                                 std::to_string(c.H) +
                                 ", KOMETRIX_SCALE=" + (c.Override ? c.Override : "(unset)");
        EXPECT_EQ(got.Scale, c.Scale) << what;
        EXPECT_EQ(!got.Warning.empty(), c.Warns) << what;
        if (c.Warns) {
            // One line that names the setting and the value it refused.
            EXPECT_EQ(got.Warning.find('\n'), std::string::npos) << what;
            EXPECT_NE(got.Warning.find("KOMETRIX_SCALE"), std::string::npos) << what;
            EXPECT_NE(got.Warning.find(std::string("\"") + c.Override + "\""), std::string::npos) << what;
        }
    }
}

// The places the rules give the game window (centred) and the main menu (a
// third of its own size above-left of it), as the rules compute them from
// the display size the platform reports.
struct Places {
    int GameX, GameY, MenuX, MenuY;
};

Places ScreenPlaces(const ScreenScale& sc, int displayW, int displayH) {
    const double gameLeft = platform::RoundHalfEven((sc.TwipsFromScreen(displayW) - 719.0 * 15) / 2.0);
    const double gameTop = platform::RoundHalfEven((sc.TwipsFromScreen(displayH) - 377.0 * 15) / 2.0);
    const double menuLeft = gameLeft - 312.0 * 15 / 3.0;
    const double menuTop = gameTop - 273.0 * 15 / 3.0;
    return Places{sc.ScreenFromTwips(gameLeft), sc.ScreenFromTwips(gameTop), sc.ScreenFromTwips(menuLeft),
                  sc.ScreenFromTwips(menuTop)};
}

TEST(ScreenScale, TheGameWindowIsCentredToThePixelAndTheMenuKeepsItsOffsetTimesTheScale) {
    // The measured case: 3840 x 2160 at scale 2.
    const Places p = ScreenPlaces(ScreenScale{2}, 3840, 2160);
    EXPECT_EQ(p.GameX, (3840 - 1438) / 2);
    EXPECT_EQ(p.GameY, (2160 - 754) / 2);
    EXPECT_EQ(p.MenuX - p.GameX, -208);
    EXPECT_EQ(p.MenuY - p.GameY, -182);

    // Every scale on a range of displays, odd sizes included.
    for (int s = 1; s <= platform::kMaxScale; ++s) {
        const ScreenScale sc{s};
        for (int w = 1024; w <= 7680; w += 97)
            for (int h : {768, 1024, 1080, 1201, 2160, 2881, 4320}) {
                const Places q = ScreenPlaces(sc, w, h);
                // Centred: the two margins differ by at most one pixel.
                EXPECT_LE(std::abs(2 * q.GameX - (w - 719 * s)), 1) << s << " " << w;
                EXPECT_LE(std::abs(2 * q.GameY - (h - 377 * s)), 1) << s << " " << h;
                EXPECT_EQ(q.MenuX - q.GameX, -104 * s) << s << " " << w;
                EXPECT_EQ(q.MenuY - q.GameY, -91 * s) << s << " " << h;
            }
    }
}

TEST(ScreenScale, ScaleOneIsTheClassicTwipsToPixels) {
    const ScreenScale one{1};
    for (int twips : {-1560, -7, 0, 7, 8, 22, 23, 4208, 9008, 19200})
        EXPECT_EQ(one.ScreenFromTwips(twips), platform::RoundHalfEven(twips / 15.0)) << twips;
    EXPECT_EQ(one.TwipsFromScreen(1280), 19200);
    for (int px : {-3, 0, 5, 311}) EXPECT_EQ(one.LayoutFromScreen(px), px);
    EXPECT_EQ(one.ScreenFromLayout(Rect{10, 20, 312, 273}), (Rect{10, 20, 312, 273}));
}

TEST(ScreenScale, AClickFindsTheLayoutPixelWhoseSquareItHit) {
    for (int s = 1; s <= platform::kMaxScale; ++s) {
        const ScreenScale sc{s};
        for (int layout = -3; layout <= 20; ++layout)
            for (int k = 0; k < s; ++k)
                EXPECT_EQ(sc.LayoutFromScreen(layout * s + k), layout) << s << " " << k;
    }
}

TEST(ScreenScale, TheConfinementCoversExactlyTheMenuWindow) {
    // The pointer confinement is built by the rules from the menu's place
    // in twips, rounded to layout pixels; on the screen, clipped to the menu
    // window, it must be that window: no strip left out along any edge.
    for (int s = 1; s <= platform::kMaxScale; ++s) {
        const ScreenScale sc{s};
        for (int w : {1280, 1920, 2560, 2561, 3840, 3841, 5120})
            for (int h : {1024, 1080, 1440, 1441, 2160, 2880}) {
                const double gameLeft = platform::RoundHalfEven((sc.TwipsFromScreen(w) - 719.0 * 15) / 2.0);
                const double gameTop = platform::RoundHalfEven((sc.TwipsFromScreen(h) - 377.0 * 15) / 2.0);
                const double menuLeft = gameLeft - 1560, menuTop = gameTop - 1365;
                const Rect window{sc.ScreenFromTwips(menuLeft), sc.ScreenFromTwips(menuTop), 312 * s,
                                  273 * s};
                const int top = platform::RoundHalfEven(menuTop / 15);
                const int bottom = platform::RoundHalfEven(4095.0 / 15 + top);
                const int left = platform::RoundHalfEven(menuLeft / 15);
                const int right = platform::RoundHalfEven(4680.0 / 15 + left);
                const Rect clip = sc.ScreenFromLayout(Rect{left, top, right - left, bottom - top});
                EXPECT_EQ(platform::Intersect(clip, window), window) << s << ": " << w << " x " << h;
                // And it reaches hardly beyond it (the neighbouring game
                // window must not win the pointer).
                EXPECT_LE(window.X - clip.X, s);
                EXPECT_LE(window.Y - clip.Y, s);
                EXPECT_LE(clip.X + clip.W - (window.X + window.W), s);
                EXPECT_LE(clip.Y + clip.H - (window.Y + window.H), s);
            }
    }
}

TEST(ScreenScale, TheWholeDisplayStaysTheWholeDisplay) {
    // Releasing the pointer asks for the display the rules see; on the
    // screen that must cover all of it.
    for (int s = 1; s <= platform::kMaxScale; ++s) {
        const ScreenScale sc{s};
        for (int w : {1280, 2561, 3840, 3843})
            for (int h : {1024, 1441, 2160, 2163}) {
                const int right = platform::RoundHalfEven(sc.TwipsFromScreen(w) / 15.0);
                const int bottom = platform::RoundHalfEven(sc.TwipsFromScreen(h) / 15.0);
                const Rect r = sc.ScreenFromLayout(Rect{0, 0, right, bottom});
                EXPECT_LE(r.X, 0);
                EXPECT_LE(r.Y, 0);
                EXPECT_GE(r.X + r.W, w) << s << " " << w;
                EXPECT_GE(r.Y + r.H, h) << s << " " << h;
            }
    }
}

TEST(ScaleBlock, EveryPixelBecomesASquareOfItsColourAndNothingElseIsTouched) {
    // A 7 x 2 block out of a wider picture (pitch 9), every pixel different:
    // seven columns are one run of the four-pixel steps and three single
    // pixels after it.
    const int srcPitch = 9;
    std::vector<uint32_t> src(static_cast<size_t>(srcPitch) * 3);
    for (size_t i = 0; i < src.size(); ++i) src[i] = 0x100000u + static_cast<uint32_t>(i) * 0x010203u;
    const uint32_t* block = src.data() + srcPitch + 1;  // from (1, 1)
    const int w = 7, h = 2;
    constexpr uint32_t kGuard = 0xABCDEF;
    for (int s = 1; s <= platform::kMaxScale; ++s) {
        // The target is wider and taller than the result, with a margin.
        const int pitch = w * s + 4, rows = h * s + 3;
        std::vector<uint32_t> dst(static_cast<size_t>(pitch) * rows, kGuard);
        const int ox = 2, oy = 1;
        platform::ScaleBlock(block, srcPitch, w, h, s, dst.data() + oy * pitch + ox, pitch);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < pitch; ++x) {
                const uint32_t got = dst[static_cast<size_t>(y) * pitch + x];
                const int lx = x - ox, ly = y - oy;
                if (lx >= 0 && ly >= 0 && lx < w * s && ly < h * s)
                    EXPECT_EQ(got, block[(ly / s) * srcPitch + lx / s])
                        << "s " << s << " at " << x << "," << y;
                else
                    EXPECT_EQ(got, kGuard) << "s " << s << " at " << x << "," << y;
            }
    }
}

TEST(ScaleBlock, AnEmptyBlockDrawsNothing) {
    std::vector<uint32_t> src(4, 1), dst(16, 7);
    platform::ScaleBlock(src.data(), 2, 0, 2, 2, dst.data(), 4);
    platform::ScaleBlock(src.data(), 2, 2, 0, 2, dst.data(), 4);
    for (uint32_t v : dst) EXPECT_EQ(v, 7u);
}

}  // namespace
