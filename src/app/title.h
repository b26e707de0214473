// Start-up, the title screen and the alternation of title and game.
#pragma once

#include "game/world.h"

namespace app {

// The start-up of the game window: show it centred, load the highscore,
// the default difficulty and ship class, the first background.
void Form_Load(game::World& w);

// The title screen from its first step until a game is to start (Return or
// "Starte Spiel"); then the hand-over steps. Escape leads to the exit
// sequence, which ends the program.
void StartBild(game::World& w);

// One pass of the title loop. Returns false when the loop is left for a
// game.
bool TitlePass(game::World& w);

// Title, game, title, game ... for the whole run; the program ends only
// through the exit sequence.
[[noreturn]] void RunProgram(game::World& w);

// Pointer confinement to the main menu's rectangle, and its release.
void ConfineCursor(game::World& w);
void ReleaseCursor(game::World& w);

}  // namespace app
