#pragma once

#include "game/world.h"

namespace game {

// The tick of Timer1: counts seconds of play, raises the level every 20.
// A level-up CHANGES THE STATE (Level, FrameDelay, the hull bar), plays its
// sound, prints the announcement, lets events run once and PAUSES the whole
// program for two hundred frame delays.
void Timer1_Timer(World& w);

}  // namespace game
