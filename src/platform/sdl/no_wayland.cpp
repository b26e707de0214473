// Where the build has no Wayland client library: the probe cannot ask a
// compositor anything. The build chooses this file or the Wayland
// room, wayland/ (CMakeLists.txt).
#include "platform/sdl/wayland/probe.h"

namespace platform {

WaylandGlobals ProbeWayland() { return {}; }

}  // namespace platform
