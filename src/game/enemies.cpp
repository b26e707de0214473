#include "game/enemies.h"

#include "game/arith.h"
#include "game/powerups.h"
#include "game/shots.h"
#include "render/draw.h"

namespace game {

bool SpawnRolls(float r, int16_t difficulty, int16_t level) {
    const double v = (static_cast<double>(r) * difficulty) / (static_cast<double>(level) / 2.0);
    return RoundHalfEven(v) == 1;
}

void SpawnDraw(World& w) {
    GameState& s = w.S;
    w.Rng.Reseed(static_cast<float>(w.Sys.SecondsSinceMidnight()));
    if (!SpawnRolls(w.Rng.Next(), s.Difficulty, s.Level)) return;

    for (EnemyRecord& e : s.Enemies) {
        if (e.Active != 0) continue;
        // Exploding is left as it was: a pending explosion of the slot's
        // last enemy is drawn at the newcomer's place, beyond the edge.
        e.Active = -1;
        e.IsPowerup = 0;
        PlaceNewEnemy(w, e);
        return;
    }
    // All 101 slots in use: the successful draw brings nothing.
}

void PlaceNewEnemy(World& w, EnemyRecord& e) {
    const float enemyWidth = w.Store.Feind1.ScaleWidth();
    const float enemyHeight = w.Store.Feind1.ScaleHeight();
    e.X = RoundToI16(static_cast<double>(enemyWidth) + w.ScreenScaleWidth());
    // A second draw, without a new re-seed.
    const float r2 = w.Rng.Next();
    e.Y = RoundToI16(static_cast<double>(r2) * w.ScreenScaleHeight());
    // The lowest row collects every draw that would reach past the bottom
    // edge.
    const float lowest = ToSingle(static_cast<double>(w.ScreenScaleHeight()) - enemyHeight);
    if (lowest <= static_cast<float>(e.Y)) e.Y = RoundToI16(lowest);
}

int16_t MoveLeft(int16_t x) { return RoundToI16(static_cast<double>(x) - 2.5); }

void EnemyStep(World& w, int i) {
    EnemyRecord& e = w.S.Enemies[static_cast<size_t>(i)];
    e.X = MoveLeft(e.X);

    // Wholly left of the playfield: an enemy that got through costs a hull
    // unit; a power-up is simply gone. Either way the step goes on.
    if (-w.Store.Feind1.ScaleWidth() > static_cast<float>(e.X)) {
        if (e.IsPowerup == 0) DamageHull(w.S);
        e.Active = 0;
        // Faithful: IsPowerup is cleared before the ramming test, so a
        // power-up that leaves under the ship rams it like an enemy.
        e.IsPowerup = 0;
    }

    RammingTest(w, i);

    // Drawn at its current place whatever the tests did to Active: a slot
    // freed in this step is drawn once more.
    if (e.IsPowerup != 0)
        DrawPowerup(w, i);
    else
        render::DrawMasked(w.Screen, w.Store.Feind1, w.Store.Feind1Maske, e.X, e.Y);
}

}  // namespace game
