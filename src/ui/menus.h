// The four menu windows: main menu, options, ship class, information.
//
// The menus run no loop of their own: their click handlers only set shared
// values (MenuPage, the start request, Difficulty, ShipClass) or copy
// pictures in the sprite store, and the title loop reads them.
#pragma once

#include <string_view>

#include "game/events.h"
#include "game/world.h"

namespace ui {

// Installed in the World: menu clicks and keys, and the game window's close
// request (the exit sequence).
class MenuHandler : public game::EventHandler {
public:
    void OnClick(game::World& w, platform::Form& form, int x, int y) override;
    void OnMenuKey(game::World& w, platform::Form& form, int keyCode, bool repeat) override;
    void OnClose(game::World& w) override;
};

// Click handlers, by control name.
void Form3_Click(game::World& w, std::string_view control);
void Form4_Click(game::World& w, std::string_view control);
void Form5_Click(game::World& w, std::string_view control);
void Form6_Click(game::World& w, std::string_view control);

// The ship-class steps for class 1..4.
void ChooseShipClass(game::World& w, int shipClass);

// The window that shows a menu page (0..3), or null for any other value.
platform::Form* PageForm(game::World& w, int16_t page);
// Loads a sub-screen the first time it is referred to: it takes the main
// menu's place of that moment.
void EnsureLoaded(game::World& w, platform::Form& form);
// Hide every menu window (the hand-over to a game).
void HideMenus(game::World& w);

}  // namespace ui
