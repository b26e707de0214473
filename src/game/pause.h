// A game that stands: P, the Pause key or a pad's Start (which sends Pause
// as well as Return) holds it after its pass, and the same keys let it go
// on. Nothing moves while it stands: no rule runs, the level clock and the
// music stand, the playfield shows "Pause" over the last picture and the
// side panel stays as it was. Escape ends the game as ever. A game that is
// never held plays exactly as before.
#pragma once

#include "game/world.h"

namespace game {

// Whether P or Pause has been pressed since the last look. Both keys are
// asked every time, so that neither keeps an old press.
bool PauseKeyPressed(World& w);

// Forgets earlier presses of the pause keys; one still held counts only
// once released and pressed again (the start of a game, and both ends of a
// pause).
void ForgetPauseKeys(World& w);

// Holds the game until a pause key is pressed again, and returns true; or
// until Escape, and returns false (the game ends, its last picture without
// the sign). Events run meanwhile: keys reach the key table, and closing
// the window leads to the exit sequence.
bool HoldGame(World& w);

}  // namespace game
