// The sign of a game that stands: "Pause" in the playfield's face and
// colour, centred, on a dark edge of its own so that it reads over the
// brightest gas of any background.
#include <string_view>

#include "render/draw.h"

namespace render {

namespace {
constexpr std::string_view kPause = "Pause";
constexpr double kPoints = 28;                          // larger than the level's announcement (20)
constexpr uint32_t kEdge = platform::Rgb(8, 8, 24);     // the dark of deep space
constexpr int kEdgeWidth = 2;                           // pixels of edge around every stroke
constexpr uint32_t kInk = platform::FromBgr(0xDF808F);  // as every text of the playfield
}  // namespace

void DrawPauseSign(platform::TextRenderer& renderer, platform::Image& screen) {
    const platform::FontSpec font{kPoints, false};
    const int x = (screen.Width() - renderer.TextWidth(kPause, font)) / 2;
    const int y = (screen.Height() - renderer.LineHeight(font)) / 2;
    // The edge: the word in the dark, shifted round it; then the word.
    for (int dy = -kEdgeWidth; dy <= kEdgeWidth; ++dy)
        for (int dx = -kEdgeWidth; dx <= kEdgeWidth; ++dx)
            if (dx != 0 || dy != 0) renderer.DrawText(screen, x + dx, y + dy, kPause, font, kEdge);
    renderer.DrawText(screen, x, y, kPause, font, kInk);
}

}  // namespace render
