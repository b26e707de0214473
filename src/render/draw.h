// Drawing on the playfield: the background scroller, masked sprites, the
// explosion effect, printed texts and the hull bar.
#pragma once

#include <cstdint>
#include <string_view>

#include "assets/sprite_store.h"
#include "game/arith.h"
#include "game/world.h"

namespace render {

void ScrollBackground(game::World& w);
void DrawMasked(game::World& w, const assets::Entry& sprite, const assets::Entry& mask, int16_t x,
                int16_t y);
void DrawExplosion(game::World& w, int16_t x, int16_t y);
// Text colour 0xDF808F (written blue-high), regular weight, size in points.
void PrintText(game::World& w, int16_t x, int16_t y, int16_t size, std::string_view text);
void DamageHull(game::GameState& s);

// Copies the game's labels and bars onto the game window and presents it.
void PresentForm1(game::World& w);

}  // namespace render
