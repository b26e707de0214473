#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/title.h"
#include "game/frame_loop.h"
#include "platform/fake/fake_system.h"
#include "ui/menus.h"

namespace {

namespace fs = std::filesystem;

struct TitleTest : ::testing::Test {
    platform::FakeSystem sys;
    game::World w{sys};
    ui::MenuHandler menus;
    fs::path dir;
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) /
              ("title_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        sys.SetBasePath(dir.string() + "/");
        w.Handler = &menus;
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(TitleTest, StartUpCentresTheWindowAndSetsTheDefaults) {
    std::ofstream(dir / "Highscore", std::ios::binary) << " 1234 \r\n";
    app::Form_Load(w);
    // 1280 x 1024 display: (19200 - 10785) / 2 = 4207.5 rounds to 4208.
    EXPECT_EQ(w.Form1.Left, 4208);
    EXPECT_EQ(w.Form1.Top, 4852);  // 4852.5 -> 4852
    EXPECT_TRUE(w.Form1.Visible);
    EXPECT_EQ(w.S.HighScore, 1234);
    EXPECT_EQ(w.S.Difficulty, 190);
    EXPECT_EQ(w.S.ShipClass, 54);
    EXPECT_EQ(w.Store.HGRUND.ScaleWidth(), 2000);
    EXPECT_EQ(w.Store.HGRUND.ScaleHeight(), 349);
}

struct TitleRunning : TitleTest {
    void SetUp() override {
        TitleTest::SetUp();
        app::Form_Load(w);
    }
    // Runs the title screen and presses Return during its first pass, so
    // that it leaves at once.
    void LeaveTitleByReturn() {
        sys.PressKeyFor(platform::VK_RETURN, 1);
        app::StartBild(w);
    }
};

TEST_F(TitleRunning, EntryPlacesTheShipAndStartsTheTitleMusic) {
    w.S.Enemies[5].Active = -1;
    w.S.Enemies[5].Exploding = -1;
    w.S.Shots[9].Active = -1;
    // "Starte Spiel" clicked during the first pass: the loop leaves in the
    // second, after the music has started.
    const platform::Rect b = w.Form3["Label1"].Box;
    sys.QueueEvents({platform::Event{platform::Event::Kind::Click, 0, &w.Form3, b.X + 5, b.Y + 5}});
    app::StartBild(w);
    EXPECT_EQ(w.S.ShipX, 258);  // 567 / 2 - 25 = 258.5 -> 258
    EXPECT_EQ(w.S.ShipY, 146);  // 343 / 2 - 25 = 146.5 -> 146
    EXPECT_EQ(w.S.ShipVisible, -1);
    EXPECT_EQ(w.S.Enemies[5].Exploding, 0);
    EXPECT_EQ(w.S.Shots[9].Active, 0);
    EXPECT_EQ(w.S.ScrollPos, 2);  // two passes drawn
    ASSERT_EQ(sys.MusicOpened.size(), 1u);
    EXPECT_EQ(sys.MusicOpened[0], dir.string() + "/Sound/imperial.mid");
    // The hand-over closed the title music again.
    EXPECT_EQ(sys.MusicCloses, 1);
    EXPECT_EQ(w.Form1["Label7"].Caption, "Highscore 0");
}

TEST_F(TitleRunning, TheMenuStandsAThirdOverTheGameWindowsCorner) {
    LeaveTitleByReturn();
    EXPECT_EQ(w.Form3.Top, w.Form1.Top - 1365);
    EXPECT_EQ(w.Form3.Left, w.Form1.Left - 1560);
    // The pointer was confined to the menu during the pass, then released
    // to the whole display.
    ASSERT_GE(sys.Clips.size(), 2u);
    const auto confined = sys.Clips[sys.Clips.size() - 2];
    EXPECT_EQ(confined.L, 177);  // 2648 / 15 = 176.53
    EXPECT_EQ(confined.T, 232);  // 3487 / 15 = 232.47
    EXPECT_EQ(confined.R, confined.L + 312);
    EXPECT_EQ(confined.B, confined.T + 273);
    const auto released = sys.Clips.back();
    EXPECT_EQ(released.L, 0);
    EXPECT_EQ(released.R, 1280);
    EXPECT_EQ(released.B, 1024);
}

TEST_F(TitleRunning, TheMenuFollowsWhereTheGameWindowReallyIs) {
    // A window manager puts the game window at (32, 32) instead of the
    // centre it asked for, during the first pass; the second pass places
    // the menu from there, and so does the confinement.
    sys.MoveWindow(w.Form1, 480, 480);
    sys.PressKeyFor(platform::VK_RETURN, 1, 3);
    app::StartBild(w);
    EXPECT_EQ(w.Form1.Left, 480);
    EXPECT_EQ(w.Form3.Left, 480 - 1560);
    EXPECT_EQ(w.Form3.Top, 480 - 1365);
    ASSERT_GE(sys.Clips.size(), 2u);
    const auto confined = sys.Clips[sys.Clips.size() - 2];
    EXPECT_EQ(confined.L, -72);  // (480 - 1560) / 15
    EXPECT_EQ(confined.T, -59);  // (480 - 1365) / 15
}

TEST_F(TitleRunning, LeavingInTheFirstPassOpensNoMusic) {
    LeaveTitleByReturn();
    EXPECT_TRUE(sys.MusicOpened.empty());
}

TEST_F(TitleRunning, StartRequestLeavesBeforeAnyMenuIsShownAgain) {
    w.S.KeyState[game::kStartRequest] = 1;
    app::StartBild(w);
    EXPECT_EQ(w.S.KeyState[game::kStartRequest], 0);
    EXPECT_TRUE(sys.Shown.size() == 1u && sys.Shown[0] == "Form1");  // only the start-up show
    for (auto* f : {&w.Form3, &w.Form4, &w.Form5, &w.Form6}) EXPECT_FALSE(f->Visible);
}

TEST_F(TitleRunning, EscapeWinsOverTheStartRequest) {
    // "Starte Spiel" clicked and Escape pressed among the events of the
    // first pass: the second pass asks for Escape before it looks at the
    // start request.
    const platform::Rect b = w.Form3["Label1"].Box;
    sys.QueueEvents({platform::Event{platform::Event::Kind::Click, 0, &w.Form3, b.X + 5, b.Y + 5}});
    sys.PressKeyFor(platform::VK_ESCAPE, 3);
    EXPECT_THROW(app::StartBild(w), platform::ProgramEnd);
    EXPECT_EQ(sys.MessageBoxes.size(), 1u);
    EXPECT_EQ(w.S.ScrollPos, 2);
}

TEST_F(TitleRunning, ThePageOfMenuPageIsShownAndKeptAcrossGames) {
    w.S.MenuPage = 1;
    LeaveTitleByReturn();
    EXPECT_EQ(sys.Shown.back(), "Form4");
    EXPECT_EQ(w.S.MenuPage, 1);
    // The sub-screen took the menu's place when it was first shown.
    EXPECT_EQ(w.Form4.Left, w.Form3.Left);
    EXPECT_EQ(w.Form4.Top, w.Form3.Top);
}

// A person's presses last several passes, and a key held long enough sends
// auto-repeats. Each press acts on the screen on which it was made: the key
// that ends a game does not skip the game-over screen, and the key that
// leaves the game-over screen neither starts a game nor ends the program on
// the title; the next screen waits for a new press.
TEST_F(TitleRunning, APressBelongsToTheScreenOnWhichItWasMade) {
    using platform::VK_ESCAPE;
    using platform::VK_RETURN;
    sys.RepeatDelay = 3;
    sys.RepeatEvery = 2;
    sys.MaxPolls = 100000;  // a screen that never leaves fails the test
    struct Case {
        int hold;       // polls a key stays down
        int leaveOver;  // the key that leaves the game-over screen
    } cases[] = {{1, VK_RETURN}, {2, VK_RETURN}, {5, VK_RETURN}, {12, VK_RETURN},
                 {1, VK_ESCAPE}, {2, VK_ESCAPE}, {5, VK_ESCAPE}, {12, VK_ESCAPE}};
    for (const Case& c : cases) {
        SCOPED_TRACE("hold " + std::to_string(c.hold) + " polls, game-over left by " +
                     (c.leaveOver == VK_RETURN ? "Return" : "Escape"));
        // Title: Return pressed during the first pass starts the game.
        long poll = sys.PolledBatches;
        sys.PressKeyFor(VK_RETURN, c.hold);
        app::StartBild(w);
        EXPECT_EQ(sys.PolledBatches, poll + 1);

        // Game: Escape pressed among the events of its third pass ends it
        // after that pass (Return may still be held). The game-over screen
        // stays through the rest of the press and a few turns more, until
        // a new press of the leaving key.
        poll = sys.PolledBatches;
        const int pause = 4;
        sys.PressKeyFor(VK_ESCAPE, c.hold, 3);
        sys.PressKeyFor(c.leaveOver, c.hold, 3 + c.hold + pause);
        const int printsBefore =
            static_cast<int>(std::count(sys.TextsDrawn.begin(), sys.TextsDrawn.end(), "Das wars Commander"));
        game::RunGame(w);
        const int turns =
            static_cast<int>(std::count(sys.TextsDrawn.begin(), sys.TextsDrawn.end(), "Das wars Commander")) -
            printsBefore;
        EXPECT_EQ(turns, c.hold + pause);
        EXPECT_EQ(sys.PolledBatches, poll + 3 + c.hold + pause);

        // Title again, with the leaving key still held: nothing happens until
        // Return is pressed anew.
        poll = sys.PolledBatches;
        sys.PressKeyFor(VK_RETURN, c.hold, c.hold + 2);
        app::StartBild(w);
        EXPECT_EQ(sys.PolledBatches, poll + c.hold + 2);
        EXPECT_TRUE(sys.MessageBoxes.empty());
        // Let the last press end outside any screen, as between cases.
        while (sys.GetAsyncKeyState(VK_RETURN) != 0 || sys.GetAsyncKeyState(VK_ESCAPE) != 0) sys.PollEvents();
        w.S.KeyState[VK_RETURN] = w.S.KeyState[VK_ESCAPE] = 0;
    }
    // And Escape pressed on the title leads to the exit sequence.
    sys.PressKeyFor(VK_ESCAPE, 2, 3);
    EXPECT_THROW(app::StartBild(w), platform::ProgramEnd);
    EXPECT_EQ(sys.MessageBoxes.size(), 1u);
}

TEST_F(TitleRunning, TitleEnemiesDriftAndLeave) {
    struct Case {
        int16_t x, expectedX, active;
    } cases[] = {
        {644, 642, -1},  // even: 2 pixels
        {619, 616, -1},  // odd: 3 pixels once
        {-76, -78, 0},   // past the 77-pixel enemy's width: freed
    };
    for (const auto& c : cases) {
        auto& e = w.S.Enemies[100];
        e = game::EnemyRecord{c.x, 10, -1, 0, 0};
        sys.SetTimeOfDay(0.5);
        w.Rng = game::Random(1);
        sys.PressKeyFor(platform::VK_RETURN, 1);
        app::StartBild(w);  // entry frees every slot: set it again and run a pass
        e = game::EnemyRecord{c.x, 10, -1, 0, 0};
        app::TitlePass(w);
        EXPECT_EQ(e.X, c.expectedX) << c.x;
        EXPECT_EQ(e.Active, c.active) << c.x;
    }
}

TEST_F(TitleRunning, TitleSpawnsAboutOneEnemyIn150Passes) {
    const int passes = 30000;
    int spawns = 0;
    sys.SetTimeOfDay(1234.0);  // a frozen clock must not make spawns bunch up
    for (int i = 0; i < passes; ++i) {
        std::array<int16_t, game::kSlots> before{};
        for (int k = 0; k < game::kSlots; ++k) before[k] = w.S.Enemies[k].Active;
        app::TitlePass(w);
        for (int k = 0; k < game::kSlots; ++k) {
            const auto& e = w.S.Enemies[k];
            if (before[k] == 0 && e.Active == -1) {
                ++spawns;
                // Spawned one width beyond the right edge (and moved once),
                // never below the bottom.
                EXPECT_EQ(e.X, 642);
                EXPECT_LE(e.Y, 343 - 32);
            }
        }
    }
    const double expected = passes / 150.0;  // 200, sd about 14
    EXPECT_NEAR(spawns, expected, 4 * std::sqrt(expected));
}

}  // namespace
