// The menu pages by keyboard and pad, beside the mouse.
//
// On the page in front, the arrow keys move a focus among the entries that
// a click works on, Space does what a click on the focused entry does once
// its mark shows, and Backspace what "Zurueck" does on a sub-page. A page
// starts with the focus on its first entry; its mark (Form::SetFocusMark)
// shows only once an arrow has moved the focus or a key brought the page to
// the front, so a mouse player sees the pages as they always were, and a
// Space with no mark showing does nothing. Return and Escape stay the title
// loop's own.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "game/world.h"

namespace ui {

// The entries of a menu page (0..3) in their order; the first is where the
// focus starts. Empty for any other page.
const std::vector<std::string_view>& PageEntries(int16_t page);

// Where an arrow key takes the focus from `from` on a page: to the nearest
// entry that lies beyond it in that direction (the offset across the
// direction counting double), round to the far side when there is none;
// `from` itself when the page has no other entry.
// Places are those of the marks (what the player sees of each entry), as
// `text` measures the captions.
std::string_view NextEntry(const platform::Form& page, const std::vector<std::string_view>& entries,
                           std::string_view from, int arrowKey, platform::TextRenderer& text);

// A key going down on a menu window, while the title shows the page
// MenuPage names. Auto-repeats move the focus as presses do; Space and
// Backspace act on presses only, Space only while the page's mark shows.
void MenuKey(game::World& w, int keyCode, bool repeat);

// Every page's focus back on its first entry, its mark hidden; a Backspace
// still held from the screen before counts only once released and pressed
// again. The title calls it when it starts.
void ResetMenuFocus(game::World& w);

// A click on a menu window: the mouse is in use, every mark goes.
void HideMenuFocus(game::World& w);
// After a click's handler: a page it brought to the front starts on its
// first entry, unmarked.
void AfterClick(game::World& w, int16_t pageBefore);

}  // namespace ui
