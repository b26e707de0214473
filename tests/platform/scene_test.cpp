// The fullscreen scene: the scale and place on monitors people have, and
// which form a click on the one window reaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/windowing/scene.h"

namespace {

using platform::Rect;

struct FitCase {
    const char* Name;
    int MonitorW, MonitorH;
    int Scale, OffsetX, OffsetY;
    bool Clipped;
};

class Fit : public ::testing::TestWithParam<FitCase> {};

TEST_P(Fit, TakesTheLargestWholeScaleCentred) {
    const FitCase& c = GetParam();
    const platform::SceneGeometry g = platform::FitScene(c.MonitorW, c.MonitorH, 719, 377);
    EXPECT_EQ(g.Width, 823);
    EXPECT_EQ(g.Height, 468);
    EXPECT_EQ(g.Scale, c.Scale);
    EXPECT_EQ(g.OffsetX, c.OffsetX);
    EXPECT_EQ(g.OffsetY, c.OffsetY);
    EXPECT_EQ(g.Clipped, c.Clipped);
    // The menu's corner, the scene's top-left, is on the monitor.
    const Rect menu = g.ToScreen(Rect{-104, -91, 312, 273});
    EXPECT_GE(menu.X, 0);
    EXPECT_GE(menu.Y, 0);
    EXPECT_EQ(menu.W, 312 * c.Scale);
    if (!c.Clipped) {
        const Rect game = g.ToScreen(Rect{0, 0, 719, 377});
        EXPECT_LE(game.X + game.W, c.MonitorW);
        EXPECT_LE(game.Y + game.H, c.MonitorH);
    }
}

INSTANTIATE_TEST_SUITE_P(Monitors, Fit,
                         ::testing::Values(FitCase{"FullHd", 1920, 1080, 2, 137, 72, false},
                                           FitCase{"Uhd", 3840, 2160, 4, 274, 144, false},
                                           FitCase{"Qhd", 2560, 1440, 3, 45, 18, false},
                                           FitCase{"Sxga", 1280, 1024, 1, 228, 278, false},
                                           FitCase{"ExactlyTwice", 1646, 936, 2, 0, 0, false},
                                           FitCase{"OnePixelShortOfTwice", 1645, 936, 1, 411, 234, false},
                                           FitCase{"TooSmallClipsRightAndBottom", 800, 600, 1, 0, 0, true},
                                           FitCase{"TooLowClips", 1024, 400, 1, 0, 0, true}),
                         [](const ::testing::TestParamInfo<FitCase>& info) {
                             return std::string(info.param.Name);
                         });

// The one window when it is a window: the scene at the windows' scale,
// which FitScene finds again with no black around it.
class Windowed : public ::testing::TestWithParam<int> {};

TEST_P(Windowed, HoldsTheSceneExactlyAtTheScale) {
    const int s = GetParam();
    const Rect window = platform::SceneWindow(719, 377, s);
    EXPECT_EQ(window.W, 823 * s);
    EXPECT_EQ(window.H, 468 * s);
    const platform::SceneGeometry g = platform::FitScene(window.W, window.H, 719, 377);
    EXPECT_EQ(g.Scale, s);
    EXPECT_EQ(g.OffsetX, 0);
    EXPECT_EQ(g.OffsetY, 0);
    EXPECT_FALSE(g.Clipped);
    // The menu at the window's corner, the game window at the overhang.
    EXPECT_EQ(g.ToScreen(Rect{-104, -91, 312, 273}), (Rect{0, 0, 312 * s, 273 * s}));
    EXPECT_EQ(g.ToScreen(Rect{0, 0, 719, 377}), (Rect{104 * s, 91 * s, 719 * s, 377 * s}));
    // A compositor that makes the window one pixel smaller: the scale below.
    EXPECT_EQ(platform::FitScene(window.W - 1, window.H, 719, 377).Scale, std::max(1, s - 1));
}

INSTANTIATE_TEST_SUITE_P(Scales, Windowed, ::testing::Values(1, 2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Scale" + std::to_string(info.param);
                         });

struct RouteCase {
    const char* Name;
    int LayoutX, LayoutY;  // where the click lands, layout pixels relative to the game window
    int SubX, SubY;        // screen pixels within that layout pixel's s x s block
    std::optional<int> Index;
    int X, Y;
};

class Route : public ::testing::TestWithParam<RouteCase> {};

TEST_P(Route, ReachesTheTopmostFormUnderThePointer) {
    const RouteCase& c = GetParam();
    const platform::SceneGeometry g = platform::FitScene(1920, 1080, 719, 377);
    // Topmost first: the box, the menu page, the game window.
    const std::vector<Rect> places{Rect{65, 126, 589, 125}, Rect{-104, -91, 312, 273}, Rect{0, 0, 719, 377}};
    const Rect at = g.ToScreen(Rect{c.LayoutX, c.LayoutY, 1, 1});
    const auto hit = platform::RouteClick(g, places, at.X + c.SubX, at.Y + c.SubY);
    ASSERT_EQ(hit.has_value(), c.Index.has_value());
    if (!hit) return;
    EXPECT_EQ(hit->Index, *c.Index);
    EXPECT_EQ(hit->X, c.X);
    EXPECT_EQ(hit->Y, c.Y);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, Route,
    ::testing::Values(RouteCase{"MenuEntry", -104 + 150, -91 + 86, 0, 0, 1, 150, 86},
                      RouteCase{"MenuOverTheGameWindow", 100, 100, 1, 1, 1, 204, 191},
                      RouteCase{"GameWindowBesideTheMenu", 400, 50, 1, 0, 2, 400, 50},
                      RouteCase{"BoxOverBoth", 80, 130, 0, 1, 0, 15, 4},
                      RouteCase{"LastPixelOfTheGameWindow", 718, 376, 1, 1, 2, 718, 376},
                      RouteCase{"RightOfTheGameWindowIsNothing", 719, 200, 0, 0, std::nullopt, 0, 0},
                      RouteCase{"BlackAboveTheGameWindowIsNothing", 400, -1, 1, 1, std::nullopt, 0, 0},
                      RouteCase{"BlackLeftOfTheMenuIsNothing", -105, 0, 1, 0, std::nullopt, 0, 0}),
    [](const ::testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.Name); });

}  // namespace
