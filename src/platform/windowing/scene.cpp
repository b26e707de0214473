/*
 * Fits the scene (game window plus menu overhang) onto one monitor at a whole scale and converts
 * between its layout pixels and the window's pixels. RouteClick uses the reverse conversion to
 * find which form a click lands in.
 */
#include "platform/windowing/scene.h"

#include <algorithm>

namespace platform {

namespace {
// Floor division: a point left of or above the scene's corner belongs to the
// layout pixel before it.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
}  // namespace

Rect SceneGeometry::ToScreen(Rect layout) const {
    // Subtracting the origin (a negative overhang) puts the scene's corner at the offset: layout X
    // 0 at scale 2 with offset 137 lands at 137 + 104 * 2 = 345.
    return Rect{OffsetX + (layout.X - OriginX) * Scale, OffsetY + (layout.Y - OriginY) * Scale,
                layout.W * Scale, layout.H * Scale};
}

int SceneGeometry::LayoutX(int screenX) const { return OriginX + FloorDiv(screenX - OffsetX, Scale); }
int SceneGeometry::LayoutY(int screenY) const { return OriginY + FloorDiv(screenY - OffsetY, Scale); }

SceneGeometry FitScene(int monitorW, int monitorH, int gameW, int gameH) {
    SceneGeometry g;
    g.Width = gameW + kSceneOverhangX;
    g.Height = gameH + kSceneOverhangY;
    // For a 719 x 377 game window the scene is 823 x 468; a 1920 x 1080 monitor gives min(2, 2) =
    // 2, so OffsetX = 137 and OffsetY = 72.
    const int s = std::min(monitorW / std::max(1, g.Width), monitorH / std::max(1, g.Height));
    if (s < 1) {
        g.Scale = 1;
        g.Clipped = true;
        return g;
    }
    g.Scale = s;
    g.OffsetX = (monitorW - g.Width * s) / 2;
    g.OffsetY = (monitorH - g.Height * s) / 2;
    return g;
}

Rect SceneWindow(int gameW, int gameH, int scale) {
    const int s = std::max(1, scale);
    return Rect{0, 0, (gameW + kSceneOverhangX) * s, (gameH + kSceneOverhangY) * s};
}

std::optional<SceneHit> RouteClick(const SceneGeometry& g, const std::vector<Rect>& places, int screenX,
                                   int screenY) {
    const int x = g.LayoutX(screenX), y = g.LayoutY(screenY);
    // The first hit wins, so overlapping forms resolve to whichever comes earlier in `places`.
    for (size_t i = 0; i < places.size(); ++i) {
        const Rect& p = places[i];
        if (x >= p.X && y >= p.Y && x < p.X + p.W && y < p.Y + p.H)
            return SceneHit{static_cast<int>(i), x - p.X, y - p.Y};
    }
    return std::nullopt;
}

}  // namespace platform
