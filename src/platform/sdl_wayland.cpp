#include "platform/sdl_wayland.h"

#include <strings.h>
#include <cstring>

#ifdef KOMETRIX_HAVE_WAYLAND
#include <wayland-client.h>
#endif

namespace platform {

bool WaylandChosen(const char* videoDriver, const char* x11Display, const char* waylandDisplay) {
    if (videoDriver && *videoDriver) return strcasecmp(videoDriver, "wayland") == 0;
    // SDL tries X11 before Wayland: with both displays there, X11 wins.
    return !(x11Display && *x11Display) && waylandDisplay && *waylandDisplay;
}

#ifdef KOMETRIX_HAVE_WAYLAND

namespace {

void Global(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
    if (std::strcmp(interface, "wl_seat") == 0) *static_cast<bool*>(data) = true;
}

void GlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kListener = {&Global, &GlobalRemove};

}  // namespace

WaylandSeat ProbeWaylandSeat() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return WaylandSeat::Unknown;
    bool seat = false;
    WaylandSeat result = WaylandSeat::Unknown;
    if (wl_registry* registry = wl_display_get_registry(display)) {
        wl_registry_add_listener(registry, &kListener, &seat);
        if (wl_display_roundtrip(display) >= 0) result = seat ? WaylandSeat::Present : WaylandSeat::Missing;
        wl_registry_destroy(registry);
    }
    wl_display_disconnect(display);
    return result;
}

#else

WaylandSeat ProbeWaylandSeat() { return WaylandSeat::Unknown; }

#endif

}  // namespace platform
