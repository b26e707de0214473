// Processing pending events once: what the platform delivered since the
// last call is dispatched here, nested in the caller, like the old event
// loop's "do events".
#pragma once

#include "platform/system.h"

namespace game {

struct World;

// The handlers that live outside the rules: menu clicks and the request to
// close the game window. The program shell installs them in the World.
class EventHandler {
public:
    virtual ~EventHandler() = default;
    virtual void OnClick(World& w, platform::Form& form, int x, int y) = 0;
    // A key went down on a menu window (repeat: an auto-repeat of a held
    // key); the menus work by keyboard and pad too.
    virtual void OnMenuKey(World& w, platform::Form& form, int keyCode, bool repeat) = 0;
    // The game window is being closed (or SIGTERM): the exit sequence.
    virtual void OnClose(World& w) = 0;
};

// Key events of the game window fill KeyState (Screen_KeyDown/KeyUp), key
// presses on a menu window go to the installed handler, as do clicks and
// the close request; a timer tick runs the level timer.
void DoEvents(World& w);

// A key press belongs to the screen on which it was made. A screen that
// starts waiting for Escape and Return (the title, the game-over wait)
// forgets what was pressed before it: the "pressed since" latch and the key
// table's entries of both keys are cleared, and a key still held from the
// screen before counts only after it has been released and pressed again.
void ForgetEarlierPresses(World& w);

// The key events of the playfield.
void Screen_KeyDown(World& w, int keyCode);
void Screen_KeyUp(World& w, int keyCode);

}  // namespace game
