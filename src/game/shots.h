// Shots, collisions and scoring.
#pragma once

#include "game/world.h"

namespace game {

// The points of one destroyed enemy: Score + 50 + ShipX / 10, formed in
// double precision and rounded half to even, capped at 2147483647.
void AddEnemyScore(GameState& s);

// Whether a draw r in [0, 1) turns a shot-down enemy into a power-up:
// r x 5 rounds to 1, one chance in five.
bool PowerupRolls(float r);

// Pass step 6.1 for shot i (its Active is -1): move, leave, the hit test
// against the enemy slots, draw.
void ShotStep(World& w, int i);

// Step 3 of the enemy step for slot i: an enemy that touches the ship rams
// it; a power-up that does is collected.
void RammingTest(World& w, int i);

}  // namespace game
