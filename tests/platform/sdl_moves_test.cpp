// Where the window system really put the game window comes back to the
// game with the platform's events: the game window's form takes that place
// (a window manager's choice, the player's drag), exactly at every scale,
// and is not sent back to where it was asked to be. A menu window keeps the
// place the rules gave it. Under SDL's dummy video driver, with the move
// events SDL would send.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/sdl/system.h"
#include "platform/windowing/forms.h"

namespace {

struct MoveCase {
    const char* name;
    int scale;
    int x, y;                   // where the window system reports the game window
    float leftTwips, topTwips;  // the form's place after it
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class SdlMovesTest : public ::testing::TestWithParam<MoveCase> {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("KOMETRIX_SCALE", std::to_string(GetParam().scale).c_str(), 1);
        std::string error;
        sys = platform::CreateSdlSystem(&error, true);
        ASSERT_TRUE(sys) << error;
        game = platform::Form("Form1", 40, 30, 0);
        menu = platform::Form("Form3", 20, 10, 0);
        game.Left = 4208;
        game.Top = 4852;
        menu.Left = 2648;
        menu.Top = 3487;
        sys->AddForm(game);
        sys->AddForm(menu);
        sys->PlaceForm(game);
        sys->ShowForm(game);
        sys->ShowForm(menu);
        sys->PollEvents();  // what showing them sent
    }
    void TearDown() override {
        sys.reset();  // SDL_Quit
        unsetenv("KOMETRIX_SCALE");
    }

    // The window system reports a window at (x, y): what SDL queues.
    static void ReportMoved(Uint32 windowId, int x, int y) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_MOVED;
        e.window.windowID = windowId;
        e.window.data1 = x;
        e.window.data2 = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    std::unique_ptr<platform::System> sys;
    platform::Form game, menu;
};

TEST_P(SdlMovesTest, TheGameWindowsFormTakesTheRealPlace) {
    const MoveCase& c = GetParam();
    ReportMoved(1, c.x, c.y);
    sys->PollEvents();
    EXPECT_EQ(game.Left, c.leftTwips);
    EXPECT_EQ(game.Top, c.topTwips);
    // Placing the form again leaves the window where it is: the place in
    // twips converts back to the same screen pixels.
    SDL_Window* window = SDL_GetWindowFromID(1);
    ASSERT_NE(window, nullptr);
    SDL_SetWindowPosition(window, c.x + 1, c.y + 1);  // a stand-in for "not asked again"
    sys->PlaceForm(game);
    int x = 0, y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    EXPECT_EQ(x, c.x + 1);
    EXPECT_EQ(y, c.y + 1);
}

TEST_P(SdlMovesTest, AMenuWindowKeepsThePlaceTheRulesGaveIt) {
    const MoveCase& c = GetParam();
    ReportMoved(2, c.x, c.y);
    sys->PollEvents();
    EXPECT_EQ(menu.Left, 2648);
    EXPECT_EQ(menu.Top, 3487);
    EXPECT_EQ(game.Left, 4208);
}

INSTANTIATE_TEST_SUITE_P(Places, SdlMovesTest,
                         ::testing::Values(MoveCase{"Scale1", 1, 32, 32, 480, 480},
                                           MoveCase{"Scale1OffTheLeft", 1, -72, -59, -1080, -885},
                                           // 101 * 7.5 = 757.5 -> 758, back: 101.07 -> 101
                                           MoveCase{"Scale2OddPixels", 2, 101, 57, 758, 428},
                                           MoveCase{"Scale3", 3, 250, 7, 1250, 35},
                                           // 333 * 3.75 = 1248.75 -> 1249, back: 333.07 -> 333
                                           MoveCase{"Scale4", 4, 333, 1001, 1249, 3754}),
                         [](const ::testing::TestParamInfo<MoveCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
