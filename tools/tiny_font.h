// A tiny 3 x 5 pixel font for labels on the developer tools' pictures:
// capital letters, digits and a few signs; small letters print as capitals.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/windowing/image.h"

namespace tools {

// Width in pixels of `text` at the given scale (4 pixels a character).
int TinyTextWidth(std::string_view text, int scale = 1);
// Draws `text` with its top-left corner at (x, y); clipped at the edges.
void DrawTinyText(platform::Image& dst, int x, int y, std::string_view text, uint32_t colour, int scale = 1);

}  // namespace tools
