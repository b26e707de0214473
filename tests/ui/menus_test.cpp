/*
 * Tests the menu windows' click handling against a fake platform. Each test builds a World on a
 * FakeSystem, routes its clicks to a MenuHandler, and clicks controls at the centre of their
 * boxes. Results are read back in two places: the world's state (menu page, key state, difficulty,
 * ship class, sprite store) and what the fake system recorded (message boxes, opened URLs, music
 * closes, sound effects). Ending the program shows up as a thrown platform::ProgramEnd.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/fake/fake_system.h"
#include "ui/exit.h"
#include "ui/menus.h"

namespace {

// sys is declared before w because w is constructed from it, and members are initialised in
// declaration order.
struct MenusTest : ::testing::Test {
    platform::FakeSystem sys;
    game::World w{sys};
    ui::MenuHandler menus;
    void SetUp() override {
        w.Handler = &menus;
        sys.SetBasePath(::testing::TempDir());
    }
    // A click in the middle of a control, as the platform delivers it.
    void Click(platform::Form& form, const std::string& control) {
        const platform::Rect b = form[control].Box;
        // Clicks on hidden forms are ignored, as the last test checks, so the helper shows the
        // form before delivering the click.
        form.Visible = true;
        // For a box {10, 20, 40, 16} the click lands at (30, 28).
        menus.OnClick(w, form, b.X + b.W / 2, b.Y + b.H / 2);
    }
};

TEST_F(MenusTest, MainMenuEntriesSetPageOrStartRequest) {
    struct Case {
        const char* control;
        int16_t page;
    } cases[] = {{"Label4", 1}, {"Label6", 2}, {"Label5", 3}};
    for (const auto& c : cases) {
        // Resetting the page before each case makes the expected page the result of this click
        // alone.
        w.S.MenuPage = 0;
        Click(w.Form3, c.control);
        EXPECT_EQ(w.S.MenuPage, c.page) << c.control;
    }
    // Label1 leaves the page alone; it raises the start request and hides the main menu.
    Click(w.Form3, "Label1");
    EXPECT_EQ(w.S.KeyState[game::kStartRequest], 1);
    EXPECT_FALSE(w.Form3.Visible);
}

TEST_F(MenusTest, BeendenRunsTheExitSequence) {
    sys.SetMessageBoxAnswer(platform::MessageBoxResult::Ok);
    // Music is playing first, so the exit sequence has something to close.
    w.Sound.PlayMidi("\\Sound\\imperial.mid");
    EXPECT_THROW(Click(w.Form3, "Label2"), platform::ProgramEnd);
    EXPECT_EQ(sys.MusicCloses, 1);
    ASSERT_EQ(sys.MessageBoxes.size(), 1u);
    // Only the first four characters of the recorded box are compared.
    EXPECT_EQ(sys.MessageBoxes[0].substr(0, 4), "Bye|");
    ASSERT_EQ(sys.Urls.size(), 1u);
    EXPECT_EQ(sys.Urls[0], ui::kHomepage);
}

TEST_F(MenusTest, ExitWithCancelOpensNothing) {
    sys.SetMessageBoxAnswer(platform::MessageBoxResult::Cancel);
    EXPECT_THROW(ui::ExitGame(w), platform::ProgramEnd);
    EXPECT_TRUE(sys.Urls.empty());
}

TEST_F(MenusTest, BannerShowsTheBoxAndStaysInTheMenu) {
    sys.SetMessageBoxAnswer(platform::MessageBoxResult::Ok);
    // The banner shares the message box and the homepage with the exit sequence, but it neither
    // ends the program nor closes the music.
    EXPECT_NO_THROW(Click(w.Form3, "Image2"));
    EXPECT_EQ(sys.MessageBoxes.size(), 1u);
    EXPECT_EQ(sys.Urls.size(), 1u);
    EXPECT_EQ(sys.MusicCloses, 0);
}

TEST_F(MenusTest, CreditsAreFourLinesJoinedByCrLf) {
    const std::string text = ui::CreditsText();
    int breaks = 0;
    // Each match moves the search two characters on, so three breaks mean four lines.
    for (size_t i = 0; (i = text.find("\r\n", i)) != std::string::npos; i += 2) ++breaks;
    EXPECT_EQ(breaks, 3);
    EXPECT_NE(text.substr(text.size() - 2), "\r\n");
    EXPECT_NE(text.find(ui::kHomepage), std::string::npos);
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);  // no bare line feed
}

TEST_F(MenusTest, OptionsSetDifficultyAndTheSwitches) {
    struct Case {
        const char* option;
        int16_t difficulty;
    } cases[] = {{"Option3", 150}, {"Option2", 170}, {"Option1", 190}};
    for (const auto& c : cases) {
        Click(w.Form4, c.option);
        EXPECT_EQ(w.S.Difficulty, c.difficulty);
        int selected = 0;
        // A sum of one shows that selecting one option clears the other two.
        for (const char* o : {"Option1", "Option2", "Option3"}) selected += w.Form4[o].Value;
        EXPECT_EQ(selected, 1);
        EXPECT_EQ(w.Form4[c.option].Value, 1);
    }
    // Defaults: sound on, music off; a click toggles each.
    EXPECT_EQ(w.Form4["Check1"].Value, 1);
    EXPECT_EQ(w.Form4["Check2"].Value, 0);
    Click(w.Form4, "Check1");
    Click(w.Form4, "Check2");
    EXPECT_EQ(w.Form4["Check1"].Value, 0);
    EXPECT_EQ(w.Form4["Check2"].Value, 1);
    // With the sound switch off no effect reaches the platform.
    w.Sound.PlayWav("\\Sound\\laser.wav");
    // Check1 was just toggled off, so the effect never reaches the fake system.
    EXPECT_TRUE(sys.Effects.empty());
}

TEST_F(MenusTest, HighscoreResetTouchesMemoryAndLabelOnly) {
    w.S.HighScore = 1234;
    Click(w.Form4, "Command1");
    EXPECT_EQ(w.S.HighScore, 0);
    // The reset also updates the caption on the game window, Form1.
    EXPECT_EQ(w.Form1["Label7"].Caption, "Highscore 0");
}

TEST_F(MenusTest, ZurueckReturnsToTheMainMenu) {
    // The options, ship class and third sub screen all use Label2 as their back control.
    for (platform::Form* f : {&w.Form4, &w.Form5, &w.Form6}) {
        w.S.MenuPage = 2;
        Click(*f, "Label2");
        EXPECT_EQ(w.S.MenuPage, 0) << f->Name();
        EXPECT_FALSE(f->Visible) << f->Name();
    }
}

TEST_F(MenusTest, ShipClassesSetThresholdPicturesAndBackground) {
    struct Case {
        const char* picture;
        int16_t threshold;
        int shipW, shipH, enemyW, enemyH, backgroundH;
    } cases[] = {
        {"Image4", 49, 52, 36, 78, 33, 349},
        {"Image3", 70, 77, 32, 42, 43, 350},
        {"Image5", 67, 78, 33, 52, 36, 350},
        {"Image2", 54, 42, 43, 77, 32, 349},
    };
    for (const auto& c : cases) {
        // Each pick starts from page 2 and must land back on the main menu with the class window
        // hidden.
        w.S.MenuPage = 2;
        Click(w.Form5, c.picture);
        EXPECT_EQ(w.S.ShipClass, c.threshold) << c.picture;
        EXPECT_EQ(w.Store.Schiff.ScaleWidth(), c.shipW) << c.picture;
        EXPECT_EQ(w.Store.Schiff.ScaleHeight(), c.shipH) << c.picture;
        EXPECT_EQ(w.Store.SchiffMaske.ScaleWidth(), c.shipW) << c.picture;
        EXPECT_EQ(w.Store.Feind1.ScaleWidth(), c.enemyW) << c.picture;
        EXPECT_EQ(w.Store.Feind1Maske.ScaleHeight(), c.enemyH) << c.picture;
        EXPECT_EQ(w.Store.HGRUND.ScaleWidth(), 2000) << c.picture;
        EXPECT_EQ(w.Store.HGRUND.ScaleHeight(), c.backgroundH) << c.picture;
        EXPECT_EQ(w.S.MenuPage, 0) << c.picture;
        EXPECT_FALSE(w.Form5.Visible) << c.picture;
    }
    // The sources keep their pictures: class 2's enemy is class 1's ship
    // mirrored, untouched by the copies.
    EXPECT_TRUE(w.Store.Feind1.Image() == w.Store.Picture[7].Image());
    EXPECT_EQ(w.Store.Picture[3].ScaleWidth(), 42);
}

TEST_F(MenusTest, SubScreensTakeTheMainMenusPlaceOnceWhenLoaded) {
    w.Form3.Left = 2648;
    w.Form3.Top = 2842;
    ui::EnsureLoaded(w, w.Form4);
    EXPECT_EQ(w.Form4.Left, 2648);
    EXPECT_EQ(w.Form4.Top, 2842);
    w.Form3.Left = 100;
    // Form3 has moved, but the second call must not move the already loaded Form4 again.
    ui::EnsureLoaded(w, w.Form4);
    EXPECT_EQ(w.Form4.Left, 2648);
}

TEST_F(MenusTest, ClicksOnHiddenWindowsOrEmptySpotsDoNothing) {
    w.Form3.Visible = false;
    const platform::Rect b = w.Form3["Label4"].Box;
    // This point lies inside Label4, so only the hidden window stops the click.
    menus.OnClick(w, w.Form3, b.X + 2, b.Y + 2);
    EXPECT_EQ(w.S.MenuPage, 0);
    w.Form3.Visible = true;
    menus.OnClick(w, w.Form3, 3, 3);  // the textured border
    EXPECT_EQ(w.S.MenuPage, 0);
    EXPECT_TRUE(sys.MessageBoxes.empty());
}

}  // namespace
