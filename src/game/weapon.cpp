#include "game/weapon.h"

#include "game/arith.h"

namespace game {

namespace {
constexpr float kShotCost = 286;      // twips of weapon bar per shot
constexpr float kRecharge = 143;      // half a shot per fire tick
constexpr double kRateLoss = 0.3;     // per shot fired
constexpr double kRateGain = 0.01;    // per pass while the rate is at most 4.9
constexpr float kRateCeiling = 4.9f;  // the single-precision value of 4.9

void SetWeaponHeight(GameState& s, double height) {
    // Bottom-anchored: the bar shrinks and grows at its top.
    s.WeaponBar.Height = ToSingle(height);
    s.WeaponBar.Top = ToSingle(static_cast<double>(kBarBottom) - s.WeaponBar.Height);
}
}  // namespace

void WeaponStep(World& w) {
    GameState& s = w.S;
    s.FireCharge = ToSingle(static_cast<double>(s.FireCharge) + s.FireRate);
    // Quirk: Firing slows the weapon for good
    // Once below 4.9 the rate climbs back only to just above it, never to 5.
    if (s.FireRate <= kRateCeiling) s.FireRate = ToSingle(static_cast<double>(s.FireRate) + kRateGain);

    if (!(s.FireCharge >= static_cast<float>(s.ShipClass))) return;

    // A fire tick.
    if (s.WeaponBar.Height < kBarFull)
        SetWeaponHeight(s, static_cast<double>(s.WeaponBar.Height) + kRecharge);
    if (s.WeaponBar.Height > kShotCost && s.KeyState[platform::VK_SPACE] != 0) {
        s.FireRate = ToSingle(static_cast<double>(s.FireRate) - kRateLoss);
        SetWeaponHeight(s, static_cast<double>(s.WeaponBar.Height) - kShotCost);
        w.Sound.PlayWav("\\Sound\\laser.wav");
        // Quirk: A full table still costs
        // With all 101 slots in flight no shot leaves, but the energy, the
        // rate and the sound are spent all the same.
        for (ShotRecord& shot : s.Shots) {
            if (shot.Active != 0) continue;
            shot.Active = -1;
            shot.X = RoundToI16(static_cast<double>(w.Store.Schiff.ScaleWidth()) / 2.0 + s.ShipX);
            shot.Y = RoundToI16(static_cast<double>(w.Store.Schiff.ScaleHeight()) / 2.0 + s.ShipY);
            break;
        }
    }
    s.FireCharge = 0;
}

}  // namespace game
