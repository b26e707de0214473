// Pauses of the game: the pass pause, the explosion pause and the level-up
// pause all come through here.
#pragma once

#include <cstdint>

#include "game/arith.h"
#include "platform/system.h"

namespace game {

// Blocks for a whole number of milliseconds. From level 37 on FrameDelay is
// below zero and the pauses derived from it come out negative: a negative
// pause is no pause, so it never reaches the platform as a huge wait.
// Mended: A pause below zero is no pause
inline void Pause(platform::System& sys, int32_t ms) { sys.Sleep(ms > 0 ? ms : 0); }

// A pause of `factor` times FrameDelay milliseconds, the product formed in
// double precision and rounded half to even (7 ms, 21 ms, 1360 ms ...).
inline int32_t FrameDelayMs(float frameDelay, double factor) {
    return RoundHalfEven(static_cast<double>(frameDelay) * factor);
}

}  // namespace game
