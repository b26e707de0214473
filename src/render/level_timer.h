#pragma once

#include "game/world.h"

namespace render {

// The tick of Timer1: counts seconds of play, raises the level every 20.
void Timer1_Timer(game::World& w);

}  // namespace render
