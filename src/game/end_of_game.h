// The end of a game: timer off, the highscore taken over, the explosion
// sound and the game-over wait.
#pragma once

#include "game/world.h"

namespace game {

// Runs the end-of-game sequence up to the end of the game-over wait; the
// caller then enters the title screen.
void EndGame(World& w);

}  // namespace game
