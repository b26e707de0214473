#include "ui/menus.h"

#include <string>

#include "assets/control_names.h"
#include "game/frame_loop.h"
#include "ui/exit.h"
#include "ui/menu_keys.h"

namespace ui {

namespace form3 = assets::form3;
namespace form4 = assets::form4;
namespace form5 = assets::form5;
namespace form6 = assets::form6;

void MenuHandler::OnClick(game::World& w, platform::Form& form, int x, int y) {
    // Only a shown window takes clicks; the control under the pointer decides.
    if (!form.Visible) return;
    // The mouse is in use: the focus mark goes, wherever the click lands.
    HideMenuFocus(w);
    const platform::Control* c = form.HitTest(x, y);
    if (!c) return;
    const std::string name = c->Name;  // the handler may rebuild nothing, but be safe
    const int16_t page = w.S.MenuPage;
    if (&form == &w.Form3)
        Form3_Click(w, name);
    else if (&form == &w.Form4)
        Form4_Click(w, name);
    else if (&form == &w.Form5)
        Form5_Click(w, name);
    else if (&form == &w.Form6)
        Form6_Click(w, name);
    AfterClick(w, page);
}

void MenuHandler::OnMenuKey(game::World& w, platform::Form&, int keyCode, bool repeat) {
    // Whichever menu window has the keyboard, the keys work the page in
    // front (the one MenuPage names).
    MenuKey(w, keyCode, repeat);
}

void MenuHandler::OnClose(game::World& w) {
    // Form_Unload: the exit sequence, which ends the program.
    ExitGame(w);
}

namespace {
void BackToMainMenu(game::World& w, platform::Form& self) {
    w.Sys.HideForm(self);
    w.S.MenuPage = 0;
}
}  // namespace

void Form3_Click(game::World& w, std::string_view control) {
    if (control == form3::kLabel1) {  // "Starte Spiel"
        w.S.KeyState[game::kStartRequest] = 1;
        w.Sys.HideForm(w.Form3);
    } else if (control == form3::kLabel4) {  // "Optionen"
        w.S.MenuPage = 1;
    } else if (control == form3::kLabel6) {  // "Schiffsklasse"
        w.S.MenuPage = 2;
    } else if (control == form3::kLabel5) {  // "Information"
        w.S.MenuPage = 3;
    } else if (control == form3::kLabel2) {  // "Beenden"
        ExitGame(w);
    } else if (control == form3::kImage2) {  // the banner
        ShowCredits(w);
    }
}

void Form4_Click(game::World& w, std::string_view control) {
    if (control == form4::kOption1 || control == form4::kOption2 || control == form4::kOption3 ||
        control == form4::kCheck1 || control == form4::kCheck2) {
        w.Form4.ApplyStandardClick(control);
    }
    if (control == form4::kOption1)
        w.S.Difficulty = 190;
    else if (control == form4::kOption2)
        w.S.Difficulty = 170;
    else if (control == form4::kOption3)
        w.S.Difficulty = 150;
    else if (control == form4::kCommand1) {
        // Memory and label only: the file keeps its old content until a
        // later save finds a better score.
        w.S.HighScore = 0;
        game::WriteHighScoreLabel(w);
    } else if (control == form4::kLabel2) {
        BackToMainMenu(w, w.Form4);
    }
}

void ChooseShipClass(game::World& w, int shipClass) {
    struct ClassSetup {
        int16_t threshold;
        int background;  // 1 or 2
        int ship, shipMask, enemy, enemyMask;
    };
    static constexpr ClassSetup kClasses[4] = {
        {54, 1, 1, 2, 7, 8},
        {70, 2, 5, 6, 3, 4},
        {49, 1, 9, 10, 15, 16},
        {67, 2, 13, 14, 11, 12},
    };
    if (shipClass < 1 || shipClass > 4) return;
    const ClassSetup& c = kClasses[shipClass - 1];
    auto& st = w.Store;
    w.S.ShipClass = c.threshold;
    st.HGRUND.SetPicture(c.background == 1 ? st.HGRUND1 : st.HGRUND2);
    st.Schiff.SetPicture(st.Picture[c.ship]);
    st.SchiffMaske.SetPicture(st.Picture[c.shipMask]);
    st.Feind1.SetPicture(st.Picture[c.enemy]);
    st.Feind1Maske.SetPicture(st.Picture[c.enemyMask]);
    BackToMainMenu(w, w.Form5);
}

void Form5_Click(game::World& w, std::string_view control) {
    if (control == form5::kImage2)
        ChooseShipClass(w, 1);
    else if (control == form5::kImage3)
        ChooseShipClass(w, 2);
    else if (control == form5::kImage4)
        ChooseShipClass(w, 3);
    else if (control == form5::kImage5)
        ChooseShipClass(w, 4);
    else if (control == form5::kLabel2)
        BackToMainMenu(w, w.Form5);
}

void Form6_Click(game::World& w, std::string_view control) {
    if (control == form6::kLabel2) BackToMainMenu(w, w.Form6);
}

platform::Form* PageForm(game::World& w, int16_t page) {
    switch (page) {
        case 0: return &w.Form3;
        case 1: return &w.Form4;
        case 2: return &w.Form5;
        case 3: return &w.Form6;
        default: return nullptr;
    }
}

void EnsureLoaded(game::World& w, platform::Form& form) {
    if (form.Loaded) return;
    form.Loaded = true;
    if (&form != &w.Form3) {
        // The sub-screens take the main menu's place once, when loaded.
        form.Top = w.Form3.Top;
        form.Left = w.Form3.Left;
        w.Sys.PlaceForm(form);
    }
}

void HideMenus(game::World& w) {
    for (platform::Form* f : {&w.Form3, &w.Form4, &w.Form5, &w.Form6}) {
        EnsureLoaded(w, *f);
        w.Sys.HideForm(*f);
    }
}

}  // namespace ui
