#include "render/draw.h"

#include "assets/control_names.h"
#include "platform/arith.h"

namespace render {

namespace {
// Printed texts: RGB(143, 128, 223), written blue-high as the old colour
// value 0xDF808F.
constexpr uint32_t kTextColour = platform::FromBgr(0xDF808F);
}  // namespace

void ScrollBackground(platform::Image& screen, const platform::Image& strip, int32_t scrollPos) {
    const int width = screen.Width();
    const int height = screen.Height();
    // Two block copies and nothing else: the blit leaves out what lies past
    // the strip's right edge, and the second copy puts strip column 0 where
    // column 2000 would land. The second copy is made on every call, even
    // when it falls wholly right of the playfield.
    platform::BitBlt(screen, 0, 0, width, height, strip, scrollPos, 0, platform::Rop::SrcCopy);
    platform::BitBlt(screen, kScrollPeriod - scrollPos, 0, width, height, strip, 0, 0,
                     platform::Rop::SrcCopy);
}

void DrawMasked(platform::Image& screen, const assets::Entry& sprite, const assets::Entry& mask, int16_t x,
                int16_t y) {
    // The size comes from the sprite alone; the mask's own size is not
    // consulted. Mask first (AND), then sprite (XOR), same rectangle.
    const int width = platform::RoundHalfEven(sprite.ScaleWidth());
    const int height = platform::RoundHalfEven(sprite.ScaleHeight());
    platform::BitBlt(screen, x, y, width, height, mask.Image(), 0, 0, platform::Rop::SrcAnd);
    platform::BitBlt(screen, x, y, width, height, sprite.Image(), 0, 0, platform::Rop::SrcInvert);
}

void DrawExplosion(platform::Image& screen, const assets::Entry& explosion, const assets::Entry& mask,
                   int16_t x, int16_t y) {
    // Faithful to the original: the picture is raised by a quarter of its
    // WIDTH, not of its height (16 pixels for the 64 x 57 explosion).
    const double quarterWidth = static_cast<double>(explosion.ScaleWidth()) / 4.0;
    const int16_t top = platform::RoundToI16(static_cast<double>(y) - quarterWidth);
    DrawMasked(screen, explosion, mask, x, top);
}

void PrintText(platform::TextRenderer& renderer, platform::Image& screen, int16_t x, int16_t y, int16_t size,
               std::string_view text) {
    // The playfield's own face in regular weight, glyphs only.
    renderer.DrawText(screen, x, y, text, platform::FontSpec{static_cast<double>(size), false}, kTextColour);
}

void PresentForm1(platform::System& sys, platform::Form& form1, const BarShape& hull,
                  const BarShape& weapon) {
    // The bars are shapes on the game window: their geometry and visibility
    // are copied over before the window is shown.
    form1.SetShapeTwips(assets::form1::kShape1, hull.Top, hull.Height);
    form1.SetVisible(assets::form1::kShape1, hull.Visible);
    form1.SetShapeTwips(assets::form1::kShape2, weapon.Top, weapon.Height);
    form1.SetVisible(assets::form1::kShape2, weapon.Visible);
    // The playfield's image changed on every pass.
    form1.Invalidate(assets::form1::kScreen);
    sys.PresentForm(form1);
}

}  // namespace render
