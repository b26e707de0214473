// What the rules do around the drawing of the playfield: they decide the
// next scroll position, when an explosion sounds and how long it holds the
// game, and which bar values the game window shows. The pictures themselves
// are drawn by render/.
#pragma once

#include <cstdint>

#include "game/world.h"

namespace game {

// Advances ScrollPos (1, 2, ..., 2000, 1, ...) and covers the playfield
// with the background strip from there.
void ScrollBackground(World& w);

// Plays the explosion sound, draws the explosion at (x, y) and then PAUSES
// the whole program for three frame delays.
void DrawExplosion(World& w, int16_t x, int16_t y);

// Copies the hull and weapon bars onto the game window and presents it.
void PresentForm1(World& w);

}  // namespace game
