// The whole scene in one window: fullscreen (and, natively on Wayland, a
// window of the scene's size) shows the game window, the menu page that
// overhangs it above-left and the farewell box at their places relative to
// each other, all at one whole-number scale, centred with black around. Plain C++: where everything goes and
// which form a click lands on, tested without a display.
#pragma once

#include <optional>
#include <vector>

#include "platform/windowing/image.h"

namespace platform {

// The menu stands one third of its size (312 x 273) left of and above the
// game window: the scene reaches that far beyond the game window, on the
// title and in a game alike, so that nothing jumps between them.
constexpr int kSceneOverhangX = 312 / 3;
constexpr int kSceneOverhangY = 273 / 3;

struct SceneGeometry {
    int Scale = 1;
    bool Clipped = false;  // the monitor is smaller than the scene at scale 1
    // The scene's top-left corner: on the monitor (pixels of the one window)
    // and in layout pixels relative to the game window's top-left corner.
    int OffsetX = 0, OffsetY = 0;
    int OriginX = -kSceneOverhangX, OriginY = -kSceneOverhangY;
    int Width = 0, Height = 0;  // the scene, layout pixels

    // A rectangle of layout pixels (relative to the game window) on the
    // monitor, and back for a point.
    Rect ToScreen(Rect layout) const;
    int LayoutX(int screenX) const;
    int LayoutY(int screenY) const;
};

// The scene of a game window of gameW x gameH layout pixels on a monitor
// of monitorW x monitorH pixels: the largest whole scale at which it fits,
// centred; at least scale 1, placed at the top-left corner (and clipped on
// the right and at the bottom) where even that does not fit.
SceneGeometry FitScene(int monitorW, int monitorH, int gameW, int gameH);

// The one window when it is a window (natively on Wayland, where windows
// have no places of their own): exactly the scene at the windows' scale,
// screen pixels, so that FitScene finds that scale again with no black
// around it.
Rect SceneWindow(int gameW, int gameH, int scale);

// Where a click at (screenX, screenY) of the one window lands: the first
// (topmost) of `places` (layout pixels relative to the game window,
// topmost first) that holds it, and the point in that form's own pixels.
struct SceneHit {
    int Index = 0;
    int X = 0, Y = 0;
};
std::optional<SceneHit> RouteClick(const SceneGeometry& g, const std::vector<Rect>& places, int screenX,
                                   int screenY);

}  // namespace platform
