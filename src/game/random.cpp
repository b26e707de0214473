#include "game/random.h"

#include <cstring>

namespace game {

namespace {
// SplitMix64 finaliser: spreads every bit of its input over the output.
uint64_t Mix64(uint64_t z) {
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
}  // namespace

Random::Random(uint64_t seed) : state_(Mix64(seed)), inc_(0xda3e39cb94b95bdbULL | 1ULL) {}

void Random::Reseed(float secondsSinceMidnight) {
    uint32_t bits = 0;
    std::memcpy(&bits, &secondsSinceMidnight, sizeof bits);
    // Add the hashed clock (made even) to the running state and step once.
    // With an unchanged clock this is one more step of a full-period linear
    // congruential sequence (odd increment inc_ + a*K), so the draws that
    // follow stay as independent as those of the plain generator.
    state_ += Mix64(bits) & ~1ULL;
    NextU32();
}

uint32_t Random::NextU32() {
    // PCG-XSH-RR 64/32.
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Random::Next() {
    // 24 random bits: every value is exactly representable and below 1.
    return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f);
}

}  // namespace game
