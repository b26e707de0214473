// Every picture of the game, painted by our own code. Each function paints
// one picture at its exact size; sprites come without masks (MaskOf derives
// a mask from any sprite: pure black is the only transparent colour).
#pragma once

#include <cstdint>
#include <vector>

#include "assets/art/art_kit.h"

namespace assets::art {

// The four ships, facing right (ships.cpp).
Image PaintClass1Ship();  // 42 x 43: angular fighter, dark-blue panels in light struts
Image PaintClass2Ship();  // 77 x 32: long grey starship, round front, two engine pods
Image PaintClass3Ship();  // 52 x 36: compact grey ship, forward prongs, red stripes
Image PaintClass4Ship();  // 78 x 33: long flat grey ship, glowing blue engine

// Shot, explosion and power-up (effects.cpp).
Image PaintShot();              // 21 x 5
Image PaintExplosion();         // 64 x 57
Image PaintPowerup(int frame);  // frames 0..4: 21x22, 21x22, 21x22, 21x21, 24x24

// The two background strips (starfields.cpp).
Image PaintStarfield1();  // 2000 x 349
Image PaintStarfield2();  // 2000 x 350

// Window art (window_art.cpp).
Image PaintIcon();  // 32 x 32, at most 16 colours
// The icon's ship drawn for size x size pixels (desktop icons); `alpha`
// receives 255 where the ship is and 0 for space, row by row.
Image PaintIconAt(int size, std::vector<uint8_t>* alpha);
Image PaintBanner();       // 32 x 155
Image PaintMenuTexture();  // 256 x 256, tiles seamlessly
enum class ArrowDirection { Left, Up, Right, Down };
Image PaintArrow(ArrowDirection direction);  // 38 x 22 across, 22 x 38 up and down

}  // namespace assets::art
