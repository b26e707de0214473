// What the desktop says about the display's resolution.
#pragma once

namespace platform {

// The desktop's dots per inch, once SDL's video is up: on X11 the Xft.dpi
// resource when it is set (GNOME, KDE and Xfce set it, 192 at 200 %),
// otherwise the screen's own resolution; 0 when nothing is known.
double DesktopDpi();

}  // namespace platform
