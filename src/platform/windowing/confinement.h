// Where the pointer is held while the game confines it (System::ClipCursor),
// in one place for the SDL platform and the fake.
#pragma once

#include <vector>

#include "platform/windowing/image.h"

namespace platform {

struct WindowPlace {
    Rect OnScreen;  // screen pixels
    bool Shown = false;
};

// The requested rectangle (screen pixels), within the window that overlaps
// it most, shown or hidden; the later window in `windows` among equals.
// Empty when no shown window overlaps it. The game asks for the main menu's
// rectangle (widened by up to half a layout pixel at scales above 1), and
// that is the rectangle on every page of the menu, whichever page stands in
// front and whether or not the main menu is shown beneath it: the main
// menu's own window, hidden or not, stays where the game placed it, and a
// page one row shorter than the main menu does not shorten it.
inline Rect ConfinementRect(Rect request, const std::vector<WindowPlace>& windows) {
    Rect best;
    long long bestArea = 0;
    bool shown = false;
    for (const WindowPlace& w : windows) {
        const Rect part = Intersect(w.OnScreen, request);
        if (part.Empty()) continue;
        shown = shown || w.Shown;
        const long long area = static_cast<long long>(part.W) * part.H;
        if (area >= bestArea) {
            best = part;
            bestArea = area;
        }
    }
    return shown ? best : Rect{};
}

}  // namespace platform
