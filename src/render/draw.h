// Drawing on the playfield and the game window. Every procedure here is
// handed the picture it draws into and what to draw (places, sprites,
// texts, bar values); none of them reads or changes the game's state, plays
// a sound or waits. The rules (game/) decide what is drawn and when.
#pragma once

#include <cstdint>
#include <string_view>

#include "assets/sprite_store.h"
#include "platform/system.h"
#include "platform/windowing/forms.h"
#include "platform/windowing/image.h"

namespace render {

// The background strips are 2000 columns wide and the picture repeats
// every 2000 pixels: the scroll position runs 1 .. 2000.
constexpr int32_t kScrollPeriod = 2000;

// Covers the playfield with the strip shown from column `scrollPos` on,
// strip column 0 following where column 2000 would land.
void ScrollBackground(platform::Image& screen, const platform::Image& strip, int32_t scrollPos);

// Mask first (AND), then sprite (XOR), the sprite's size, at (x, y).
void DrawMasked(platform::Image& screen, const assets::Entry& sprite, const assets::Entry& mask, int16_t x,
                int16_t y);

// The explosion picture for an explosion at (x, y): drawn a quarter of its
// width higher.
void DrawExplosion(platform::Image& screen, const assets::Entry& explosion, const assets::Entry& mask,
                   int16_t x, int16_t y);

// Text colour 0xDF808F (written blue-high), regular weight, size in points.
void PrintText(platform::TextRenderer& renderer, platform::Image& screen, int16_t x, int16_t y, int16_t size,
               std::string_view text);

// "Pause" in the playfield's face and colour, centred on the playfield, on
// a dark edge that reads over any background (render/pause_sign.cpp).
void DrawPauseSign(platform::TextRenderer& renderer, platform::Image& screen);

// An energy bar as the game window shows it: a shape's top and height in
// twips, and whether it is shown.
struct BarShape {
    float Top = 0;
    float Height = 0;
    bool Visible = true;
};

// Copies the two bars onto the game window's shapes and presents the window
// with its playfield.
void PresentForm1(platform::System& sys, platform::Form& form1, const BarShape& hull, const BarShape& weapon);

}  // namespace render
