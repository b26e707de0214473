// The title by keyboard alone: the menus are worked without a click, and
// the menus' keys stay out of the game that follows.
#include <gtest/gtest.h>

#include <vector>

#include "app/title.h"
#include "game/frame_loop.h"
#include "platform/fake/fake_system.h"
#include "ui/menu_keys.h"
#include "ui/menus.h"

namespace {

using platform::VK_BACK;
using platform::VK_DOWN;
using platform::VK_LEFT;
using platform::VK_RIGHT;
using platform::VK_SPACE;
using platform::VK_UP;

struct TitleByKeys : ::testing::Test {
    platform::FakeSystem sys;
    game::World w{sys};
    ui::MenuHandler menus;
    void SetUp() override {
        w.Handler = &menus;
        sys.SetBasePath(::testing::TempDir() + "/no such folder/");
        sys.SetTimeOfDay(43200.0);
        sys.KeysFollowFocus = true;
        sys.MaxPolls = 2000;
        app::Form_Load(w);
    }
    // Runs title passes until the loop is left, pressing the keys one after
    // another, each for three passes (too short to repeat) with five
    // between them.
    bool RunTitle(const std::vector<int>& keys, int passes = 400) {
        int start = 1;
        for (int k : keys) {
            sys.PressKeyFor(k, 3, start);
            start += 8;
        }
        for (int i = 0; i < passes; ++i)
            if (!app::TitlePass(w)) return false;
        return true;
    }
};

TEST_F(TitleByKeys, OptionsAndClassChosenWithoutAClick) {
    ui::ResetMenuFocus(w);  // as the title's entry does
    const std::vector<int> keys = {
        VK_DOWN, VK_SPACE,                      // "Optionen"
        VK_DOWN, VK_SPACE,                      // "Hintergrundmusik" on
        VK_DOWN, VK_RIGHT, VK_RIGHT, VK_SPACE,  // "Schwer"
        VK_BACK,                                // back
        VK_DOWN, VK_DOWN,  VK_SPACE,            // "Schiffsklasse"
        VK_DOWN, VK_SPACE,                      // class 3, back to the main menu
    };
    EXPECT_TRUE(RunTitle(keys, 160));
    EXPECT_EQ(w.S.MenuPage, 0);
    EXPECT_EQ(w.S.Difficulty, 150);
    EXPECT_EQ(w.Form4["Check2"].Value, 1);
    EXPECT_EQ(w.Form4["Check1"].Value, 1);
    EXPECT_EQ(w.S.ShipClass, 49);
    EXPECT_EQ(w.S.KeyState[game::kStartRequest], 0);
}

TEST_F(TitleByKeys, SpaceOnStarteSpielNeitherFiresNorLeaksIntoTheGame) {
    // Space held for a person's time on "Starte Spiel", marked by a move
    // down and back: the game starts, and the key still down there (its
    // auto-repeats too) fires nothing.
    sys.PressKeyFor(VK_DOWN, 3, 1);
    sys.PressKeyFor(VK_UP, 3, 9);
    sys.PressKeyFor(VK_SPACE, 12, 17);
    bool left = false;
    for (int i = 0; i < 25 && !left; ++i) left = !app::TitlePass(w);
    ASSERT_TRUE(left);
    ui::HideMenus(w);
    w.S.KeyState[game::kStartRequest] = 0;
    game::StartGame(w);
    for (int pass = 0; pass < 40; ++pass) {
        ASSERT_TRUE(game::RunPass(w));
        EXPECT_EQ(w.S.KeyState[VK_SPACE], 0) << "pass " << pass;
    }
    for (const auto& shot : w.S.Shots) EXPECT_EQ(shot.Active, 0);
    // A new press in the game fires as ever.
    sys.PressKeyFor(VK_SPACE, 30);
    for (int pass = 0; pass < 20; ++pass) ASSERT_TRUE(game::RunPass(w));
    int flying = 0;
    for (const auto& shot : w.S.Shots) flying += shot.Active == -1;
    EXPECT_GE(flying, 1);
}

TEST_F(TitleByKeys, ASpaceHeldFromTheGameBeforeFiresInTheNextGame) {
    // Fire held through the end of a game, the title and the Return that
    // starts the next: the title shows no mark, so the Space picks nothing
    // there, and the new game fires from its first passes.
    sys.PressKeyFor(VK_SPACE, 1000);
    game::DoEvents(w);  // down on the game-over screen
    ASSERT_EQ(w.S.KeyState[VK_SPACE], 1);
    // The keyboard goes to the menu: the window system's key-up for the
    // held key clears the entry, and the key goes on being held.
    sys.FocusKeyUp(VK_SPACE);
    game::DoEvents(w);
    ASSERT_EQ(w.S.KeyState[VK_SPACE], 0);
    sys.PressKeyFor(platform::VK_RETURN, 3, 30);
    app::StartBild(w);
    EXPECT_EQ(w.S.MenuPage, 0);
    EXPECT_EQ(w.Form4["Check1"].Value, 1);
    game::StartGame(w);
    int passes = 0;
    bool fired = false;
    while (!fired && passes < 40) {
        ASSERT_TRUE(game::RunPass(w));
        ++passes;
        for (const auto& shot : w.S.Shots) fired = fired || shot.Active == -1;
    }
    // The first fire tick comes after about eleven passes.
    EXPECT_TRUE(fired) << "no shot in " << passes << " passes";
    EXPECT_LE(passes, 15);
}

TEST_F(TitleByKeys, ArrowsOnTheMenuDoNotReachTheKeyTable) {
    EXPECT_TRUE(RunTitle({VK_DOWN, VK_RIGHT, VK_UP, VK_LEFT}, 60));
    for (int k : {VK_DOWN, VK_RIGHT, VK_UP, VK_LEFT}) EXPECT_EQ(w.S.KeyState[static_cast<size_t>(k)], 0) << k;
}

}  // namespace
