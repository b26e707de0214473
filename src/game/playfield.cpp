#include "game/playfield.h"

#include "game/pacing.h"
#include "render/draw.h"

namespace game {

namespace {
render::BarShape Shape(const EnergyBar& bar) { return {bar.Top, bar.Height, bar.Visible}; }
}  // namespace

void ScrollBackground(World& w) {
    GameState& s = w.S;
    // 1, 2, ..., 2000, 1, ...: column 0 is never the left edge. (Formed in
    // 64 bits so that a wild value cannot overflow.)
    int64_t next = static_cast<int64_t>(s.ScrollPos) + 1;
    if (next > render::kScrollPeriod) next = 1;
    s.ScrollPos = static_cast<int32_t>(next);
    render::ScrollBackground(w.Screen, w.Store.HGRUND.Image(), s.ScrollPos);
}

void DrawExplosion(World& w, int16_t x, int16_t y) {
    w.Sound.PlayWav("\\Sound\\explsion.wav");
    render::DrawExplosion(w.Screen, w.Store.Explosion, w.Store.ExplosionMaske, x, y);
    // The whole program stands still for three frame delays.
    Pause(w.Sys, FrameDelayMs(w.S.FrameDelay, 3.0));
}

void PresentForm1(World& w) {
    // The bars' geometry and visibility are the state; the window shows them.
    render::PresentForm1(w.Sys, w.Form1, Shape(w.S.HullBar), Shape(w.S.WeaponBar));
}

}  // namespace game
