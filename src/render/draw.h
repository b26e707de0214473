// Drawing on the playfield: the background scroller, masked sprites, the
// explosion effect, printed texts and the hull bar. Most of these only draw;
// the ones that do more say so.
#pragma once

#include <cstdint>
#include <string_view>

#include "assets/sprite_store.h"
#include "game/arith.h"
#include "game/world.h"

namespace render {

// Copies the background strip at the next scroll position and advances
// ScrollPos (wrapping every 2000 pixels).
void ScrollBackground(game::World& w);
void DrawMasked(game::World& w, const assets::Entry& sprite, const assets::Entry& mask, int16_t x, int16_t y);
// Plays the explosion sound, draws the explosion and then PAUSES the whole
// program for three frame delays.
void DrawExplosion(game::World& w, int16_t x, int16_t y);
// Text colour 0xDF808F (written blue-high), regular weight, size in points.
void PrintText(game::World& w, int16_t x, int16_t y, int16_t size, std::string_view text);
// CHANGES THE STATE: takes one unit off the hull bar (its height and top).
void DamageHull(game::GameState& s);

// Copies the game's labels and bars onto the game window and presents it.
void PresentForm1(game::World& w);

}  // namespace render
