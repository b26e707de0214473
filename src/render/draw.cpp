#include "render/draw.h"

namespace render {

void DrawMasked(game::World& w, const assets::Entry& sprite, const assets::Entry& mask, int16_t x,
                int16_t y) {
    // The size comes from the sprite alone; the mask's own size is not
    // consulted. Mask first (AND), then sprite (XOR), same rectangle.
    const int width = game::RoundHalfEven(sprite.ScaleWidth());
    const int height = game::RoundHalfEven(sprite.ScaleHeight());
    platform::BitBlt(w.Screen, x, y, width, height, mask.hDC(), 0, 0, platform::Rop::SrcAnd);
    platform::BitBlt(w.Screen, x, y, width, height, sprite.hDC(), 0, 0, platform::Rop::SrcInvert);
}

}  // namespace render
