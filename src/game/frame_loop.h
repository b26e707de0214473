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

// Pass step 6: for every slot index 0..100 in turn, shot i, enemy i, the
// explosion pending at enemy slot i, then the ship's pending explosion.
void SlotLoop(World& w);

// Pass step 8: the score, level and highscore labels of the game window.
void WriteLabels(World& w);
// The highscore label alone: "Highscore " and HighScore in plain decimal
// (also written by the title screen and by the options' reset).
void WriteHighScoreLabel(World& w);

}  // namespace game
