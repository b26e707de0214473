// The one source of randomness of the game.
//
// The rules ask for "a re-seed from the time of day, then a draw uniform in
// [0, 1)". A generator reset to a function of the clock alone would repeat
// the same draw for every pass within one clock tick and bring enemies in
// bursts; so the re-seed mixes the clock value into the running state, and
// consecutive draws stay independent whatever the clock says.
#pragma once

#include <cstdint>

namespace game {

class Random {
public:
    explicit Random(uint64_t seed = 0x853c49e6748fea9bULL);

    // Mix the time of day (seconds since midnight, as the single-precision
    // value the rules take) into the running state.
    void Reseed(float secondsSinceMidnight);
    // Uniform in [0, 1), single precision like the rules' draws.
    float Next();

private:
    uint32_t NextU32();
    uint64_t state_;
    uint64_t inc_;
};

}  // namespace game
