// The weapon: charge, recharge and fire, once per pass.
#pragma once

#include "game/world.h"

namespace game {

// Pass step 5: FireCharge grows by FireRate; when it reaches ShipClass a
// fire tick recharges the weapon bar and, with Space down and energy left,
// fires one shot from the centre of the ship.
void WeaponStep(World& w);

}  // namespace game
