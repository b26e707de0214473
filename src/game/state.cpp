/*
 * Collects the state helpers the rules share: taking hull damage, freeing every slot, and a
 * checksum of the whole GameState. Checksum feeds each field, record and bar in declaration order
 * through a local FNV-1a hasher, byte by byte. Its value therefore depends on that order and on
 * how the host lays out the bytes of each field.
 */
#include "game/state.h"

#include <cstring>
#include <initializer_list>

#include "game/arith.h"

namespace game {

namespace {
class Fnv {
public:
    template <typename T>
    void Add(const T& value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        // FNV-1a: each byte is xored in before the multiply by the 64-bit FNV prime, so a T of n
        // bytes takes n rounds.
        for (unsigned char b : bytes) hash_ = (hash_ ^ b) * 0x100000001b3ULL;
    }
    uint64_t Value() const { return hash_; }

private:
    uint64_t hash_ = 0xcbf29ce484222325ULL;
};
}  // namespace

void DamageHull(GameState& s) {
    // A height of 1525 gives 0, which is kept; from 0 the result -1525 is refused, the height
    // stays 0 and Top comes out at 5055.
    const float height = ToSingle(static_cast<double>(s.HullBar.Height) - kHullUnit);
    if (height >= 0.0f) s.HullBar.Height = height;
    s.HullBar.Top = ToSingle(static_cast<double>(kBarBottom) - s.HullBar.Height);
}

void ClearSlots(GameState& s) {
    for (ShotRecord& shot : s.Shots) shot.Active = 0;
    for (EnemyRecord& e : s.Enemies) {
        e.Active = 0;
        e.Exploding = 0;
    }
}

uint64_t Checksum(const GameState& s) {
    // Each structured binding names every field of its struct: one field
    // more or less and it no longer compiles.
    const auto& [level, levelTicks, powerupFrame, shipX, shipY, shipVisible, shipHit, shots, enemies, hullBar,
                 weaponBar, timerEnabled, frameDelay, score, highScore, difficulty, shipClass, scrollPos,
                 keyState, menuPage, powerupTick, fireCharge, fireRate] = s;
    Fnv h;
    h.Add(level);
    h.Add(levelTicks);
    h.Add(powerupFrame);
    h.Add(shipX);
    h.Add(shipY);
    h.Add(shipVisible);
    h.Add(shipHit);
    for (const ShotRecord& shot : shots) {
        const auto& [x, y, active] = shot;
        h.Add(x);
        h.Add(y);
        h.Add(active);
    }
    for (const EnemyRecord& e : enemies) {
        const auto& [x, y, active, exploding, isPowerup] = e;
        h.Add(x);
        h.Add(y);
        h.Add(active);
        h.Add(exploding);
        h.Add(isPowerup);
    }
    // The hull bar is hashed before the weapon bar, so swapping them changes every checksum.
    for (const EnergyBar* bar : {&hullBar, &weaponBar}) {
        const auto& [top, height, visible] = *bar;
        h.Add(top);
        h.Add(height);
        h.Add(visible);
    }
    h.Add(timerEnabled);
    h.Add(frameDelay);
    h.Add(score);
    h.Add(highScore);
    h.Add(difficulty);
    h.Add(shipClass);
    h.Add(scrollPos);
    // All 256 entries are hashed, so a key held down changes the checksum.
    for (int16_t k : keyState) h.Add(k);
    h.Add(menuPage);
    h.Add(powerupTick);
    h.Add(fireCharge);
    h.Add(fireRate);
    return h.Value();
}

}  // namespace game
