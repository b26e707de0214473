// Which driver SDL will try first decides whether the compositor is asked
// for its seat before SDL_Init (SDL 2.26 crashes on one without).

#include "platform/sdl/startup.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// One environment for WaylandChosen: the SDL_VIDEODRIVER value, the X11 display, the Wayland
// display (nullptr where unset), and whether Wayland must come out as SDL's first try.
struct DriverCase {
    const char* name;
    const char* videoDriver;
    const char* x11;
    const char* wayland;
    bool chosen;
};

void PrintTo(const DriverCase& c, std::ostream* os) { *os << c.name; }

class WaylandChosenTest : public ::testing::TestWithParam<DriverCase> {};

// The cases set the rules: a driver asked for by name decides, in any letter case; an empty driver
// name counts as unset; with none asked for, a non-empty X11 display wins over Wayland, and an
// empty one counts as no X11 display.
TEST_P(WaylandChosenTest, AsSdlWouldChoose) {
    const DriverCase& c = GetParam();
    EXPECT_EQ(platform::WaylandChosen(c.videoDriver, c.x11, c.wayland), c.chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, WaylandChosenTest,
    ::testing::Values(DriverCase{"AskedFor", "wayland", ":0", "wayland-0", true},
                      DriverCase{"AskedForInCapitals", "Wayland", nullptr, "wayland-0", true},
                      DriverCase{"X11AskedFor", "x11", ":0", "wayland-0", false},
                      DriverCase{"BothDisplaysX11First", nullptr, ":0", "wayland-0", false},
                      DriverCase{"EmptyDriverIsUnset", "", ":0", "wayland-0", false},
                      DriverCase{"OnlyWayland", nullptr, nullptr, "wayland-0", true},
                      DriverCase{"EmptyX11IsNone", nullptr, "", "wayland-0", true},
                      DriverCase{"OnlyX11", nullptr, ":0", nullptr, false},
                      DriverCase{"Neither", nullptr, nullptr, nullptr, false}),
    [](const ::testing::TestParamInfo<DriverCase>& info) { return std::string(info.param.name); });

}  // namespace
