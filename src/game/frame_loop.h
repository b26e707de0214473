// One game: the game start, the passes of the frame loop, and its end.
#pragma once

#include "game/world.h"

namespace game {

// Plays one game from its start to the end of the game-over wait, then
// returns to the caller (the title/game alternation of the program shell).
void RunGame(World& w);

// The game start (everything RunGame sets up before its first pass).
void StartGame(World& w);

// One pass of the frame loop. Returns false when the game has ended (hull
// used up, or Escape) and the end-of-game sequence must follow.
bool RunPass(World& w);

// Ship movement from KeyState (pass step 2).
void MoveShip(GameState& s);

}  // namespace game
