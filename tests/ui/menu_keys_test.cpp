// The menu pages by keyboard and pad: where the arrows take the focus on
// each page (a table), what Space and Backspace do there (a table), and
// when the mark shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "game/frame_loop.h"
#include "platform/fake/fake_system.h"
#include "ui/menu_keys.h"
#include "ui/menus.h"

namespace {

using platform::Event;
using platform::VK_BACK;
using platform::VK_DOWN;
using platform::VK_LEFT;
using platform::VK_RIGHT;
using platform::VK_SPACE;
using platform::VK_UP;

struct MenuKeysTest : ::testing::Test {
    platform::FakeSystem sys;
    game::World w{sys};
    ui::MenuHandler menus;
    void SetUp() override {
        w.Handler = &menus;
        sys.SetBasePath(::testing::TempDir() + "/no such folder/");
        sys.SetTimeOfDay(43200.0);
        w.S.Difficulty = 190;
        w.S.ShipClass = 54;
        w.Store.HGRUND.SetPicture(w.Store.HGRUND1.Image());
    }
    platform::Form& Page(int16_t page) { return *ui::PageForm(w, page); }
    // The title shows this page, as its loop does.
    void Show(int16_t page) {
        w.S.MenuPage = page;
        ui::ResetMenuFocus(w);
        w.Sys.ShowForm(Page(page));
    }
    // Key-downs on the page's window, as the events of one title pass.
    void Keys(const std::vector<int>& keys, bool repeat = false) {
        for (int k : keys) {
            Event e{Event::Kind::KeyDown, k, ui::PageForm(w, w.S.MenuPage)};
            e.Repeat = repeat;
            sys.QueueEvents({e});
            game::DoEvents(w);
        }
    }
    std::string Focus(int16_t page) { return Page(page).FocusMarkControl(); }
};

// --- where the arrows go ------------------------------------------------------

struct Move {
    const char* Name;
    int16_t Page;
    const char* From;
    int Key;
    const char* To;
};

const Move kMoves[] = {
    // The main menu: the entries top to bottom and round, the banner beside them.
    {"MainStartDownOptions", 0, "Label1", VK_DOWN, "Label4"},
    {"MainOptionsDownClasses", 0, "Label4", VK_DOWN, "Label6"},
    {"MainClassesDownInformation", 0, "Label6", VK_DOWN, "Label5"},
    {"MainInformationDownQuit", 0, "Label5", VK_DOWN, "Label2"},
    {"MainQuitDownRoundToStart", 0, "Label2", VK_DOWN, "Label1"},
    {"MainStartUpRoundToQuit", 0, "Label1", VK_UP, "Label2"},
    {"MainOptionsUpStart", 0, "Label4", VK_UP, "Label1"},
    {"MainClassesLeftBanner", 0, "Label6", VK_LEFT, "Image2"},
    {"MainStartRightRoundToBanner", 0, "Label1", VK_RIGHT, "Image2"},
    {"MainBannerRightEntryBesideIt", 0, "Image2", VK_RIGHT, "Label6"},
    // Options: the switches, the button beside them, the difficulty row.
    {"OptionsSoundDownMusic", 1, "Check1", VK_DOWN, "Check2"},
    {"OptionsSoundRightReset", 1, "Check1", VK_RIGHT, "Command1"},
    {"OptionsMusicUpSound", 1, "Check2", VK_UP, "Check1"},
    {"OptionsMusicDownLeicht", 1, "Check2", VK_DOWN, "Option1"},
    {"OptionsLeichtRightMittel", 1, "Option1", VK_RIGHT, "Option2"},
    {"OptionsMittelRightSchwer", 1, "Option2", VK_RIGHT, "Option3"},
    {"OptionsSchwerLeftMittel", 1, "Option3", VK_LEFT, "Option2"},
    {"OptionsSchwerUpReset", 1, "Option3", VK_UP, "Command1"},
    {"OptionsResetDownSchwer", 1, "Command1", VK_DOWN, "Option3"},
    {"OptionsMittelDownBack", 1, "Option2", VK_DOWN, "Label2"},
    {"OptionsBackUpMittel", 1, "Label2", VK_UP, "Option2"},
    // Ship classes: two by two, "Zurueck" below.
    {"ClassOneDownThree", 2, "Image2", VK_DOWN, "Image4"},
    {"ClassOneRightTwo", 2, "Image2", VK_RIGHT, "Image3"},
    {"ClassThreeRightFour", 2, "Image4", VK_RIGHT, "Image5"},
    {"ClassTwoDownFour", 2, "Image3", VK_DOWN, "Image5"},
    {"ClassFourDownBack", 2, "Image5", VK_DOWN, "Label2"},
    {"ClassBackDownRoundToTheTop", 2, "Label2", VK_DOWN, "Image2"},
    // Information: one entry, nowhere to go.
    {"InformationBackStays", 3, "Label2", VK_DOWN, "Label2"},
    {"InformationBackStaysLeft", 3, "Label2", VK_LEFT, "Label2"},
};

class ArrowMoves : public MenuKeysTest, public ::testing::WithParamInterface<Move> {};

TEST_P(ArrowMoves, TakeTheFocusToTheNextEntryThatWay) {
    const Move& m = GetParam();
    Show(m.Page);
    Page(m.Page).SetFocusMark(m.From, true);
    Keys({m.Key});
    EXPECT_EQ(Focus(m.Page), m.To);
    EXPECT_TRUE(Page(m.Page).FocusMarkShown());
}

void PrintTo(const Move& m, std::ostream* os) { *os << m.Name; }

INSTANTIATE_TEST_SUITE_P(Pages, ArrowMoves, ::testing::ValuesIn(kMoves),
                         [](const ::testing::TestParamInfo<Move>& info) { return info.param.Name; });

TEST_F(MenuKeysTest, EveryEntryOfEveryPageIsReachedByTheArrows) {
    // From the first entry, every entry is some presses of the arrows away.
    for (int16_t page = 0; page <= 3; ++page) {
        Show(page);
        const auto& entries = ui::PageEntries(page);
        std::vector<std::string_view> reached = {entries.front()}, todo = {entries.front()};
        while (!todo.empty()) {
            const std::string_view from = todo.back();
            todo.pop_back();
            for (int key : {VK_DOWN, VK_RIGHT, VK_UP, VK_LEFT}) {
                const std::string_view to = ui::NextEntry(Page(page), entries, from, key, sys);
                if (std::find(reached.begin(), reached.end(), to) != reached.end()) continue;
                reached.push_back(to);
                todo.push_back(to);
            }
        }
        EXPECT_EQ(reached.size(), entries.size()) << "page " << page;
    }
}

// --- what Space and Backspace do --------------------------------------------------

struct Act {
    const char* Name;
    int16_t Page;
    std::vector<int> Keys;  // from the page's first entry, its mark hidden
    std::function<bool(game::World&)> Done;
    int16_t PageAfter;
};

const Act kActs[] = {
    {"StarteSpiel",
     0,
     {VK_DOWN, VK_UP, VK_SPACE},
     [](game::World& w) { return w.S.KeyState[game::kStartRequest] == 1 && !w.Form3.Visible; },
     0},
    {"Optionen", 0, {VK_DOWN, VK_SPACE}, [](game::World&) { return true; }, 1},
    {"Schiffsklasse", 0, {VK_DOWN, VK_DOWN, VK_SPACE}, [](game::World&) { return true; }, 2},
    {"Information", 0, {VK_DOWN, VK_DOWN, VK_DOWN, VK_SPACE}, [](game::World&) { return true; }, 3},
    {"BackspaceOnTheMainMenuDoesNothing", 0, {VK_BACK}, [](game::World& w) { return w.Form3.Visible; }, 0},
    {"SoundOff",
     1,
     {VK_DOWN, VK_UP, VK_SPACE},
     [](game::World& w) { return w.Form4["Check1"].Value == 0; },
     1},
    {"MusicOn", 1, {VK_DOWN, VK_SPACE}, [](game::World& w) { return w.Form4["Check2"].Value == 1; }, 1},
    {"Mittel",
     1,
     {VK_DOWN, VK_DOWN, VK_RIGHT, VK_SPACE},
     [](game::World& w) {
         return w.S.Difficulty == 170 && w.Form4["Option2"].Value == 1 && w.Form4["Option1"].Value == 0;
     },
     1},
    {"Schwer",
     1,
     {VK_DOWN, VK_DOWN, VK_RIGHT, VK_RIGHT, VK_SPACE},
     [](game::World& w) { return w.S.Difficulty == 150 && w.Form4["Option3"].Value == 1; },
     1},
    {"HighscoreReset",
     1,
     {VK_RIGHT, VK_SPACE},
     [](game::World& w) { return w.S.HighScore == 0 && w.Form1["Label7"].Caption == "Highscore 0"; },
     1},
    {"OptionsZurueck",
     1,
     {VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_SPACE},
     [](game::World& w) { return !w.Form4.Visible; },
     0},
    {"OptionsBackspace",
     1,
     {VK_DOWN, VK_BACK},
     [](game::World& w) { return !w.Form4.Visible && w.Form4["Check2"].Value == 0; },
     0},
    {"ClassOne", 2, {VK_RIGHT, VK_LEFT, VK_SPACE}, [](game::World& w) { return w.S.ShipClass == 54; }, 0},
    {"ClassTwo", 2, {VK_RIGHT, VK_SPACE}, [](game::World& w) { return w.S.ShipClass == 70; }, 0},
    {"ClassThree",
     2,
     {VK_DOWN, VK_SPACE},
     [](game::World& w) { return w.S.ShipClass == 49 && w.Store.Schiff.ScaleWidth() == 52; },
     0},
    {"ClassFour", 2, {VK_DOWN, VK_RIGHT, VK_SPACE}, [](game::World& w) { return w.S.ShipClass == 67; }, 0},
    {"ClassesBackspace",
     2,
     {VK_DOWN, VK_BACK},
     [](game::World& w) { return w.S.ShipClass == 54 && !w.Form5.Visible; },
     0},
    {"InformationZurueck", 3, {VK_DOWN, VK_SPACE}, [](game::World& w) { return !w.Form6.Visible; }, 0},
    {"InformationBackspace", 3, {VK_BACK}, [](game::World& w) { return !w.Form6.Visible; }, 0},
};

class Activations : public MenuKeysTest, public ::testing::WithParamInterface<Act> {};

TEST_P(Activations, DoWhatAClickOnTheEntryDoes) {
    const Act& a = GetParam();
    w.S.HighScore = 777;
    Show(a.Page);
    Keys(a.Keys);
    EXPECT_TRUE(a.Done(w));
    EXPECT_EQ(w.S.MenuPage, a.PageAfter);
    if (a.PageAfter != a.Page) {
        // The page now in front starts on its first entry, marked: a key
        // brought the player there.
        EXPECT_EQ(Focus(a.PageAfter), std::string(ui::PageEntries(a.PageAfter).front()));
        EXPECT_TRUE(Page(a.PageAfter).FocusMarkShown());
    }
}

void PrintTo(const Act& a, std::ostream* os) { *os << a.Name; }

INSTANTIATE_TEST_SUITE_P(Pages, Activations, ::testing::ValuesIn(kActs),
                         [](const ::testing::TestParamInfo<Act>& info) { return info.param.Name; });

// --- the mark, and keys that are not the menu's ------------------------------------

TEST_F(MenuKeysTest, TheMarkShowsOnlyOnceAKeyMovedTheFocus) {
    Show(0);
    EXPECT_EQ(Focus(0), "Label1");
    EXPECT_FALSE(Page(0).FocusMarkShown());
    // Keys that are not the menu's leave it hidden.
    Keys({'P', platform::VK_ESCAPE, platform::VK_RETURN});
    EXPECT_FALSE(Page(0).FocusMarkShown());
    EXPECT_EQ(w.S.MenuPage, 0);
    Keys({VK_DOWN});
    EXPECT_TRUE(Page(0).FocusMarkShown());
    EXPECT_EQ(Focus(0), "Label4");
}

TEST_F(MenuKeysTest, AClickHidesTheMarkAndAPageOpenedByClickShowsNone) {
    Show(0);
    Keys({VK_DOWN});
    const platform::Rect b = w.Form3["Label4"].Box;
    menus.OnClick(w, w.Form3, b.X + b.W / 2, b.Y + b.H / 2);
    EXPECT_FALSE(Page(0).FocusMarkShown());
    EXPECT_EQ(w.S.MenuPage, 1);
    EXPECT_EQ(Focus(1), "Check1");
    EXPECT_FALSE(Page(1).FocusMarkShown());
}

TEST_F(MenuKeysTest, HeldArrowsRepeatButHeldSpaceAndBackspaceDoNot) {
    Show(1);
    Keys({VK_DOWN});
    Keys({VK_DOWN}, true);  // an auto-repeat moves on
    EXPECT_EQ(Focus(1), "Option1");
    // A repeated Space chooses nothing: not "Mittel", where the focus goes
    // next, and not the sound switch, which a repeat would flip back and
    // forth for as long as the key is held.
    Keys({VK_RIGHT});
    EXPECT_EQ(Focus(1), "Option2");
    Keys({VK_SPACE}, true);
    EXPECT_EQ(w.S.Difficulty, 190);
    Keys({VK_UP, VK_UP});
    ASSERT_EQ(Focus(1), "Check1");
    ASSERT_TRUE(Page(1).FocusMarkShown());
    Keys({VK_SPACE});
    EXPECT_EQ(w.Form4["Check1"].Value, 0);  // the press itself
    Keys({VK_SPACE}, true);
    EXPECT_EQ(w.Form4["Check1"].Value, 0);
    Keys({VK_BACK}, true);
    EXPECT_EQ(w.S.MenuPage, 1);
    EXPECT_TRUE(w.Form4.Visible);
}

// Space chooses only what the player sees marked: on a page whose mark is
// hidden (a mouse player's page, or one the title has just shown) it does
// nothing at all, and the mark stays hidden. Backspace goes back all the
// same, having one meaning on a sub-page.
struct Unmarked {
    const char* Name;
    int16_t Page;
    int Key;
    std::function<bool(game::World&)> Untouched;
};

const Unmarked kUnmarked[] = {
    {"MainSpace", 0, VK_SPACE,
     [](game::World& w) { return w.S.KeyState[game::kStartRequest] == 0 && w.Form3.Visible; }},
    {"OptionsSpace", 1, VK_SPACE,
     [](game::World& w) { return w.Form4["Check1"].Value == 1 && w.Form4.Visible; }},
    {"ClassesSpace", 2, VK_SPACE,
     [](game::World& w) { return w.S.ShipClass == 54 && w.Form5.Visible && w.S.MenuPage == 2; }},
    {"InformationSpace", 3, VK_SPACE, [](game::World& w) { return w.Form6.Visible && w.S.MenuPage == 3; }},
};

class UnmarkedPages : public MenuKeysTest, public ::testing::WithParamInterface<Unmarked> {};

TEST_P(UnmarkedPages, SpaceDoesNothingWhileNoMarkShows) {
    const Unmarked& u = GetParam();
    Show(u.Page);
    ASSERT_FALSE(Page(u.Page).FocusMarkShown());
    sys.HoldKey(u.Key, true);
    Keys({u.Key});
    EXPECT_TRUE(u.Untouched(w));
    EXPECT_EQ(w.S.MenuPage, u.Page);
    EXPECT_FALSE(Page(u.Page).FocusMarkShown());
    // The press was not the menu's: the held key is not kept from the game.
    EXPECT_NE(sys.GetAsyncKeyState(u.Key), 0);
}

INSTANTIATE_TEST_SUITE_P(Pages, UnmarkedPages, ::testing::ValuesIn(kUnmarked),
                         [](const ::testing::TestParamInfo<Unmarked>& info) { return info.param.Name; });

TEST_F(MenuKeysTest, BackspaceGoesBackEvenWithNoMarkShowing) {
    for (int16_t page = 1; page <= 3; ++page) {
        Show(page);
        Keys({VK_BACK});
        EXPECT_EQ(w.S.MenuPage, 0) << page;
    }
}

TEST_F(MenuKeysTest, KeysOnAHiddenPageDoNothing) {
    w.S.MenuPage = 1;
    ui::ResetMenuFocus(w);  // the options window is not shown
    sys.QueueEvents({Event{Event::Kind::KeyDown, VK_SPACE, &w.Form4}});
    game::DoEvents(w);
    EXPECT_EQ(w.Form4["Check1"].Value, 1);
    EXPECT_FALSE(w.Form4.FocusMarkShown());
}

TEST_F(MenuKeysTest, TheMarkIsPartOfTheComposedPictureAndOnlyWhenShown) {
    Show(0);
    sys.PresentForm(w.Form3);
    const platform::Image plain = *sys.Presented(w.Form3);
    Keys({VK_DOWN});
    sys.PresentForm(w.Form3);
    const platform::Image marked = *sys.Presented(w.Form3);
    const platform::Rect mark = platform::FocusMarkRect(w.Form3["Label4"], sys);
    int changedInside = 0, changedOutside = 0;
    for (int y = 0; y < plain.Height(); ++y)
        for (int x = 0; x < plain.Width(); ++x)
            if (plain.At(x, y) != marked.At(x, y)) ++(mark.Contains(x, y) ? changedInside : changedOutside);
    EXPECT_GT(changedInside, 2 * (mark.W + mark.H));  // a frame two pixels wide
    EXPECT_EQ(changedOutside, 0);
    // A click hides it: the picture is the plain one again, pixel for pixel.
    menus.OnClick(w, w.Form3, 5, 5);
    sys.PresentForm(w.Form3);
    EXPECT_TRUE(*sys.Presented(w.Form3) == plain);
}

}  // namespace
