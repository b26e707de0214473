#include "game/shots.h"

#include "game/arith.h"
#include "game/powerups.h"
#include "render/draw.h"

namespace game {

namespace {
constexpr int16_t kShotStep = 5;  // pixels to the right per pass
}  // namespace

void AddEnemyScore(GameState& s) {
    // Where ShipX / 10 ends in .5 the parity of the sum decides the rounding
    // (ShipX 65: 0 -> 56, 1 -> 58). RoundHalfEven clamps, so the score stops
    // at the top of its 32 bits instead of wrapping.
    const double sum = (static_cast<double>(s.Score) + 50.0) + static_cast<double>(s.ShipX) / 10.0;
    s.Score = RoundHalfEven(sum);
}

bool PowerupRolls(float r) { return RoundHalfEven(static_cast<double>(r) * 5.0) == 1; }

void ShotStep(World& w, int i) {
    GameState& s = w.S;
    ShotRecord& shot = s.Shots[static_cast<size_t>(i)];
    shot.X = static_cast<int16_t>(shot.X + kShotStep);
    if (static_cast<float>(shot.X) >= w.ScreenScaleWidth()) shot.Active = 0;

    // Faithful to the original: the hit test runs even for a shot that has
    // just left, it has no right-hand bound (an enemy anywhere left of the
    // shot counts), and the lowest slot wins, not the nearest enemy.
    const float enemyHeight = w.Store.Feind1.ScaleHeight();
    for (EnemyRecord& e : s.Enemies) {
        if (e.Active != -1) continue;
        if (!(shot.X >= e.X)) continue;
        if (!(e.Y < shot.Y)) continue;
        if (!(static_cast<float>(shot.Y) < ToSingle(static_cast<double>(e.Y) + enemyHeight))) continue;

        e.Active = 0;
        e.Exploding = -1;
        shot.Active = 0;
        AddEnemyScore(s);
        w.Rng.Reseed(static_cast<float>(w.Sys.SecondsSinceMidnight()));
        if (PowerupRolls(w.Rng.Next())) {
            // The slot becomes a power-up where the enemy was; its explosion
            // is still drawn.
            e.IsPowerup = -1;
            e.Active = -1;
        }
        break;
    }

    // Drawn at the new place, also when the shot has just been spent.
    render::DrawMasked(w.Screen, w.Store.Shoot, w.Store.ShootMaske, shot.X, shot.Y);
}

void RammingTest(World& w, int i) {
    GameState& s = w.S;
    EnemyRecord& e = s.Enemies[static_cast<size_t>(i)];
    // Only the slot's left and top edges are compared: no bound on the left
    // and none at the enemy's bottom. The ship's band includes both ends.
    const float shipCentre = ToSingle(static_cast<double>(w.Store.Schiff.ScaleWidth()) / 2.0 + s.ShipX);
    const float shipBottom = ToSingle(static_cast<double>(s.ShipY) + w.Store.Schiff.ScaleHeight());
    const bool touches =
        shipCentre >= static_cast<float>(e.X) && shipBottom >= static_cast<float>(e.Y) && e.Y >= s.ShipY;
    if (!touches) return;

    if (e.IsPowerup == -1) {
        CollectPowerup(w, i);
        return;
    }
    DamageHull(s);
    e.Active = 0;
    e.IsPowerup = 0;
    // The explosion goes over the ship at the end of this slot's turn; the
    // enemy's own Exploding is not set.
    s.ShipHit = -1;
    AddEnemyScore(s);
}

}  // namespace game
