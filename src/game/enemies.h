// Enemies: the spawn draw of every pass and the enemy step of a slot.
#pragma once

#include <cstdint>

#include "game/world.h"

namespace game {

// Whether a draw r in [0, 1) brings an enemy: (r x Difficulty) / (Level / 2)
// rounds to 1, a chance of Level / (2 x Difficulty).
bool SpawnRolls(float r, int16_t difficulty, int16_t level);

// Pass step 4: re-seed from the time of day, draw, and on success place a
// new enemy in the lowest free slot, one enemy width beyond the right edge.
void SpawnDraw(World& w);

// Puts a newly spawned enemy one enemy width beyond the right edge, at a
// height from a second draw (no new re-seed), never below the bottom edge.
// Active and IsPowerup are the caller's business.
void PlaceNewEnemy(World& w, EnemyRecord& e);

// X - 2.5 rounded half to even: an even X moves 2, an odd X moves 3 once.
int16_t MoveLeft(int16_t x);

// Pass step 6.2 for slot i (its Active was -1 when the step began): move,
// leave the field, the ramming (or collection) test, draw.
void EnemyStep(World& w, int i);

}  // namespace game
