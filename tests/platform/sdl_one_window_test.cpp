// The one window shown from the start (native Wayland, where windows have
// no places): under SDL's dummy video driver, which keeps its surfaces in
// plain memory, the game window and the menu overhanging it show in one
// window exactly the scene's size at the scale, the forms' own windows stay
// hidden, a click reaches the form under it, and F11 makes the same window
// fullscreen and gives it back its size.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/sdl/pointer.h"
#include "platform/sdl/windows.h"
#include "platform/windowing/forms.h"
#include "platform/windowing/scale.h"

namespace {

using platform::Rgb;

constexpr uint32_t kGameBack = Rgb(0, 0, 128);
constexpr uint32_t kMenuBack = Rgb(128, 0, 0);

class NoText : public platform::TextRenderer {
public:
    void DrawText(platform::Image&, int, int, std::string_view, const platform::FontSpec&,
                  uint32_t) override {}
    int TextWidth(std::string_view, const platform::FontSpec&) override { return 0; }
    int LineHeight(const platform::FontSpec&) override { return 0; }
};

struct ScaleCase {
    const char* name;
    int scale;
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class SdlOneWindowTest : public ::testing::TestWithParam<ScaleCase> {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        scale.S = GetParam().scale;
        windows = std::make_unique<platform::SdlWindows>(scale, text);
        windows->SceneOnly();
        game = platform::Form("Form1", 719, 377, kGameBack);
        menu = platform::Form("Form3", 312, 273, kMenuBack);
        // Where the rules put them: the menu a third of its size above-left.
        game.Left = 300 * 15;
        game.Top = 200 * 15;
        menu.Left = (300 - 104) * 15;
        menu.Top = (200 - 91) * 15;
        windows->Add(game);
        windows->SetFullscreen(false);  // the one window, as the system opens it with the game window
        windows->Add(menu);
        for (platform::Form* f : {&game, &menu}) {
            platform::SdlWindow* w = windows->Find(*f);
            ASSERT_NE(w, nullptr);
            windows->Move(*w);
            windows->Reveal(*w);
        }
    }
    void TearDown() override {
        windows->Close();
        windows.reset();
        SDL_Quit();
    }

    // The colour the one window shows at (x, y) of its pixels.
    uint32_t At(int x, int y) {
        SDL_Surface* s = SDL_GetWindowSurface(windows->OneWindow());
        EXPECT_NE(s, nullptr);
        if (!s || x >= s->w || y >= s->h) return 0xdeadbeef;
        return static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] & 0xffffff;
    }

    platform::ScreenScale scale;
    NoText text;
    std::unique_ptr<platform::SdlWindows> windows;
    platform::Form game, menu;
};

TEST_P(SdlOneWindowTest, ShowsTheWholeSceneInAWindowOfItsSize) {
    const int S = GetParam().scale;
    SDL_Window* one = windows->OneWindow();
    ASSERT_NE(one, nullptr);
    EXPECT_FALSE(windows->Fullscreen());
    int w = 0, h = 0;
    SDL_GetWindowSize(one, &w, &h);
    EXPECT_EQ(w, 823 * S);
    EXPECT_EQ(h, 468 * S);
    EXPECT_NE(SDL_GetWindowFlags(one) & SDL_WINDOW_SHOWN, 0u);
    // The forms' own windows never show.
    for (platform::Form* f : {&game, &menu})
        EXPECT_EQ(SDL_GetWindowFlags(windows->Find(*f)->sdl) & SDL_WINDOW_SHOWN, 0u) << f->Name();
    // The menu over the game window's corner, black beside them.
    EXPECT_EQ(At(0, 0), kMenuBack);
    EXPECT_EQ(At(312 * S - 1, 273 * S - 1), kMenuBack);
    EXPECT_EQ(At(312 * S, 91 * S), kGameBack);
    EXPECT_EQ(At(104 * S, 273 * S), kGameBack);
    EXPECT_EQ(At(823 * S - 1, 468 * S - 1), kGameBack);
    EXPECT_EQ(At(823 * S - 1, 91 * S - 1), 0u);
    EXPECT_EQ(At(104 * S - 1, 468 * S - 1), 0u);
}

TEST_P(SdlOneWindowTest, AClickReachesTheFormUnderIt) {
    const int S = GetParam().scale;
    int x = 0, y = 0;
    // "Optionen", the middle of its caption.
    platform::SdlWindow* hit = windows->RouteClick((88 + 54) * S, (72 + 14) * S, x, y);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->form, &menu);
    EXPECT_EQ(x, 142);
    EXPECT_EQ(y, 86);
    // The game window beside the menu.
    hit = windows->RouteClick((104 + 500) * S + S - 1, (91 + 10) * S, x, y);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->form, &game);
    EXPECT_EQ(x, 500);
    EXPECT_EQ(y, 10);
    // The black above the game window: nothing.
    EXPECT_EQ(windows->RouteClick(700 * S, 10 * S, x, y), nullptr);
    // Keys go to the form shown last.
    EXPECT_EQ(windows->KeyTarget(windows->OneWindowId()), &menu);
}

TEST_P(SdlOneWindowTest, FullscreenIsTheSameWindowAndGivesItsSizeBack) {
    const int S = GetParam().scale;
    SDL_Window* one = windows->OneWindow();
    const Uint32 id = windows->OneWindowId();
    windows->SetFullscreen(true);
    EXPECT_TRUE(windows->Fullscreen());
    EXPECT_EQ(windows->OneWindow(), one);
    EXPECT_EQ(windows->OneWindowId(), id);
    EXPECT_NE(SDL_GetWindowFlags(one) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    windows->SetFullscreen(false);
    EXPECT_FALSE(windows->Fullscreen());
    EXPECT_EQ(windows->OneWindow(), one);
    EXPECT_EQ(SDL_GetWindowFlags(one) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    int w = 0, h = 0;
    SDL_GetWindowSize(one, &w, &h);
    EXPECT_EQ(w, 823 * S);
    EXPECT_EQ(h, 468 * S);
    // The scene drawn anew at its place.
    EXPECT_EQ(At(0, 0), kMenuBack);
    EXPECT_EQ(At(823 * S - 1, 468 * S - 1), kGameBack);
    for (platform::Form* f : {&game, &menu})
        EXPECT_EQ(SDL_GetWindowFlags(windows->Find(*f)->sdl) & SDL_WINDOW_SHOWN, 0u) << f->Name();
}

// The menu's rectangle on the title, layout pixels of the display.
void HoldInTheMenu(platform::SdlPointer& pointer) { pointer.Clip(196, 109, 196 + 312, 109 + 273); }

TEST_P(SdlOneWindowTest, HoldsThePointerInTheMenusRectangleOfTheOneWindow) {
    const int S = GetParam().scale;
    platform::SdlPointer pointer(scale, *windows);
    ::testing::internal::CaptureStderr();
    HoldInTheMenu(pointer);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    const SDL_Rect* r = SDL_GetWindowMouseRect(windows->OneWindow());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->x, 0);
    EXPECT_EQ(r->y, 0);
    EXPECT_EQ(r->w, 312 * S);
    EXPECT_EQ(r->h, 273 * S);
    pointer.Lift();
    EXPECT_EQ(SDL_GetWindowMouseRect(windows->OneWindow()), nullptr);
}

TEST_P(SdlOneWindowTest, ACompositorThatCannotHoldThePointerIsNamedOnce) {
    platform::SdlPointer pointer(scale, *windows);
    pointer.CannotHold();
    ::testing::internal::CaptureStderr();
    HoldInTheMenu(pointer);
    HoldInTheMenu(pointer);
    pointer.Renew(true);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("cannot hold the pointer (no pointer constraints)"), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(Scales, SdlOneWindowTest,
                         ::testing::Values(ScaleCase{"Scale1", 1}, ScaleCase{"Scale2", 2},
                                           ScaleCase{"Scale3", 3}),
                         [](const ::testing::TestParamInfo<ScaleCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
