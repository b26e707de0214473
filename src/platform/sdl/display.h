// What the desktop says about the display's resolution.
#pragma once

namespace platform {

// The desktop's dots per inch, once SDL's video is up: on X11 the Xft.dpi
// resource when it is set (GNOME, KDE and Xfce set it, 192 at 200 %),
// otherwise the screen's own resolution; 0 when nothing is known.
double DesktopDpi();

// On X11, once SDL's video is up: when the connection to the X server
// breaks (the server killed, crashed or restarted, a remote display
// dropped), one line on stderr, the last save (platform/end_signals.h),
// and the end with status 1; nothing that needs the display runs after it.
void CatchDisplayLoss();

}  // namespace platform
