// The pointer is held in the main menu's rectangle on every page of the
// menu, whichever page stands in front of it and whether or not the main
// menu is shown beneath it: the options and the ship classes, one row
// shorter than the main menu, do not shorten it. The fake
// holds the pointer by the platform's own rule (platform/confinement.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/title.h"
#include "platform/fake/fake_system.h"
#include "ui/menus.h"

namespace {

namespace fs = std::filesystem;

TEST(Confinement, ThePointerIsHeldInTheMainMenusRectangleOnEveryPage) {
    platform::FakeSystem sys;
    game::World w{sys};
    ui::MenuHandler menus;
    w.Handler = &menus;
    const fs::path dir = fs::path(::testing::TempDir()) / "confinement_every_page";
    fs::remove_all(dir);
    fs::create_directories(dir);
    sys.SetBasePath(dir.string() + "/");
    for (platform::Form* f : {&w.Form1, &w.Form3, &w.Form4, &w.Form5, &w.Form6}) sys.AddForm(*f);
    app::Form_Load(w);

    const char* names[] = {"main menu", "options", "ship classes", "information"};
    for (int16_t page = 0; page < 4; ++page) {
        SCOPED_TRACE(names[page]);
        w.S.MenuPage = page;
        ASSERT_TRUE(app::TitlePass(w));
        ASSERT_TRUE(w.Form3.Visible);
        // The main menu at (2648, 3487) twips, 312 x 273 pixels.
        EXPECT_EQ(sys.Confinement(), (platform::Rect{177, 232, 312, 273}));
    }
    app::ReleaseCursor(w);
    EXPECT_TRUE(sys.Confinement().Empty());

    // A game started from a sub-page hides every menu window; the next title
    // shows that page alone, with the main menu hidden beneath it. The
    // rectangle is still the main menu's, not the shorter page's.
    for (int16_t page = 1; page < 4; ++page) {
        SCOPED_TRACE(names[page]);
        w.S.MenuPage = page;
        ui::HideMenus(w);
        ASSERT_TRUE(app::TitlePass(w));
        ASSERT_FALSE(w.Form3.Visible);
        ASSERT_TRUE(ui::PageForm(w, page)->Visible);
        EXPECT_EQ(sys.Confinement(), (platform::Rect{177, 232, 312, 273}));
    }
    fs::remove_all(dir);
}

}  // namespace
