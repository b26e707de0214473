// What the X server says about its display, and what the program does when
// the connection to it breaks.
#pragma once

namespace platform {

// The resolutions an X display gives, in dots per inch (0: not given or
// not plausible): the Xft.dpi resource that the desktops set (GNOME, KDE
// and Xfce set 192 at 200 %), and the screen's own size in millimetres.
struct X11Dpi {
    double Xft = 0;
    double Screen = 0;
};
// Asks the X display named by the environment, on a connection of its own.
X11Dpi AskX11Dpi();

// Whether a resolution is one a real display has.
inline bool PlausibleDpi(double dpi) { return dpi >= 24 && dpi <= 2000; }

// When the connection to the X server breaks: one line on stderr, the last
// save (platform/os/end_signals.h), and the end with status 1.
void CatchX11DisplayLoss();

}  // namespace platform
