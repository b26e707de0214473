// Power-ups: the animated drawing and the collection that destroys every
// enemy on the field.
#pragma once

#include "game/world.h"

namespace game {

// Advances the shared animation (a new frame every 11 draws of any
// power-up) and draws slot i's power-up with the current frame.
void DrawPowerup(World& w, int i);

// The ship touched power-up slot i: the slot is freed (and still drawn once
// as a power-up) and every enemy on the field explodes and scores.
void CollectPowerup(World& w, int i);

}  // namespace game
