#include "game/powerups.h"

#include "game/shots.h"
#include "render/draw.h"

namespace game {

namespace {
constexpr int16_t kTicksPerFrame = 10;  // the frame changes on the 11th draw
constexpr int16_t kFrames = 5;
}  // namespace

void DrawPowerup(World& w, int i) {
    GameState& s = w.S;
    s.PowerupTick = static_cast<int16_t>(s.PowerupTick + 1);
    if (s.PowerupTick > kTicksPerFrame) {
        s.PowerupFrame = static_cast<int16_t>(s.PowerupFrame + 1);
        s.PowerupTick = 0;
    }
    if (s.PowerupFrame == kFrames) s.PowerupFrame = 0;
    // The counters only ever run 0..4; a value from elsewhere is taken as
    // frame 0 rather than read past the picture arrays.
    if (s.PowerupFrame < 0 || s.PowerupFrame >= kFrames) s.PowerupFrame = 0;

    const auto frame = static_cast<size_t>(s.PowerupFrame);
    const EnemyRecord& e = s.Enemies[static_cast<size_t>(i)];
    render::DrawMasked(w.Screen, w.Store.Powerup[frame], w.Store.PowerupMaske[frame], e.X, e.Y);
}

void CollectPowerup(World& w, int i) {
    GameState& s = w.S;
    // IsPowerup stays -1: the enemy step still draws the slot once as a
    // power-up.
    s.Enemies[static_cast<size_t>(i)].Active = 0;
    // Every enemy on the field, also those not yet in sight beyond the right
    // edge; each scores with the ShipX of this moment, rounded one after
    // another. Other power-ups stay.
    for (EnemyRecord& e : s.Enemies) {
        if (e.Active == -1 && e.IsPowerup == 0) {
            e.Active = 0;
            e.IsPowerup = 0;
            e.Exploding = -1;
            AddEnemyScore(s);
        }
    }
}

}  // namespace game
