#include "render/draw.h"

#include "assets/control_names.h"
#include "game/pacing.h"

namespace render {

namespace {
// The background strips and the scroll period: both strips are 2000 columns
// wide, and the picture repeats every 2000 pixels.
constexpr int32_t kScrollPeriod = 2000;
// Printed texts: RGB(143, 128, 223), written blue-high as the old colour
// value 0xDF808F.
constexpr uint32_t kTextColour = platform::FromBgr(0xDF808F);
}  // namespace

void ScrollBackground(game::World& w) {
    game::GameState& s = w.S;
    // 1, 2, ..., 2000, 1, ...: column 0 is never the left edge. (Formed in
    // 64 bits so that a wild value cannot overflow.)
    int64_t next = static_cast<int64_t>(s.ScrollPos) + 1;
    if (next > kScrollPeriod) next = 1;
    s.ScrollPos = static_cast<int32_t>(next);

    const int width = game::RoundHalfEven(w.ScreenScaleWidth());
    const int height = game::RoundHalfEven(w.ScreenScaleHeight());
    const platform::Image& strip = w.Store.HGRUND.Image();
    // Two block copies and nothing else: the blit leaves out what lies past
    // the strip's right edge, and the second copy puts strip column 0 where
    // column 2000 would land. The second copy is made on every call, even
    // when it falls wholly right of the playfield.
    platform::BitBlt(w.Screen, 0, 0, width, height, strip, s.ScrollPos, 0, platform::Rop::SrcCopy);
    platform::BitBlt(w.Screen, kScrollPeriod - s.ScrollPos, 0, width, height, strip, 0, 0,
                     platform::Rop::SrcCopy);
}

void DrawMasked(game::World& w, const assets::Entry& sprite, const assets::Entry& mask, int16_t x,
                int16_t y) {
    // The size comes from the sprite alone; the mask's own size is not
    // consulted. Mask first (AND), then sprite (XOR), same rectangle.
    const int width = game::RoundHalfEven(sprite.ScaleWidth());
    const int height = game::RoundHalfEven(sprite.ScaleHeight());
    platform::BitBlt(w.Screen, x, y, width, height, mask.Image(), 0, 0, platform::Rop::SrcAnd);
    platform::BitBlt(w.Screen, x, y, width, height, sprite.Image(), 0, 0, platform::Rop::SrcInvert);
}

void DrawExplosion(game::World& w, int16_t x, int16_t y) {
    w.Sound.PlayWav("\\Sound\\explsion.wav");
    // Faithful to the original: the picture is raised by a quarter of its
    // WIDTH, not of its height (16 pixels for the 64 x 57 explosion).
    const double quarterWidth = static_cast<double>(w.Store.Explosion.ScaleWidth()) / 4.0;
    const int16_t top = game::RoundToI16(static_cast<double>(y) - quarterWidth);
    DrawMasked(w, w.Store.Explosion, w.Store.ExplosionMaske, x, top);
    // The whole program stands still for three frame delays.
    game::Pause(w.Sys, game::FrameDelayMs(w.S.FrameDelay, 3.0));
}

void PrintText(game::World& w, int16_t x, int16_t y, int16_t size, std::string_view text) {
    // The playfield's own face in regular weight, glyphs only.
    w.Sys.DrawText(w.Screen, x, y, text, platform::FontSpec{static_cast<double>(size), false}, kTextColour);
}

void DamageHull(game::GameState& s) {
    // The shape refuses a negative height and keeps the old one; Top is set
    // from the height in force all the same.
    const float height = game::ToSingle(static_cast<double>(s.HullBar.Height) - game::kHullUnit);
    if (height >= 0.0f) s.HullBar.Height = height;
    s.HullBar.Top = game::ToSingle(static_cast<double>(game::kBarBottom) - s.HullBar.Height);
}

void PresentForm1(game::World& w) {
    // The bars are shapes on the game window: their geometry and visibility
    // are the state, copied over before the window is shown.
    w.Form1.SetShapeTwips(assets::form1::kShape1, w.S.HullBar.Top, w.S.HullBar.Height);
    w.Form1.SetVisible(assets::form1::kShape1, w.S.HullBar.Visible);
    w.Form1.SetShapeTwips(assets::form1::kShape2, w.S.WeaponBar.Top, w.S.WeaponBar.Height);
    w.Form1.SetVisible(assets::form1::kShape2, w.S.WeaponBar.Visible);
    // The playfield's image changed on every pass.
    w.Form1.Invalidate(assets::form1::kScreen);
    w.Sys.PresentForm(w.Form1);
}

}  // namespace render
