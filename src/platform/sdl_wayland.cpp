/*
 * Tells whether SDL's video will run on Wayland and, when it does, asks the compositor once what
 * it offers. A registry listener fills Offered during one round trip, and ProbeWayland turns that
 * into WaylandGlobals. Built without Wayland support, the probe returns defaults.
 */
#include "platform/sdl_wayland.h"

#include <strings.h>
#include <cstring>

#ifdef KOMETRIX_HAVE_WAYLAND
#include <wayland-client.h>
#endif

namespace platform {

bool WaylandChosen(const char* videoDriver, const char* x11Display, const char* waylandDisplay) {
    // A driver named explicitly decides alone, in any letter case: "WAYLAND" chooses Wayland and
    // "x11" does not, whatever displays are set.
    if (videoDriver && *videoDriver) return strcasecmp(videoDriver, "wayland") == 0;
    // SDL tries X11 before Wayland: with both displays there, X11 wins.
    return !(x11Display && *x11Display) && waylandDisplay && *waylandDisplay;
}

#ifdef KOMETRIX_HAVE_WAYLAND

namespace {

struct Offered {
    bool seat = false;
    bool pointerConstraints = false;
};

// Called for each global the compositor announces during the round trip. Only these two interface
// names count, and a repeated announcement just sets its flag again.
void Global(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
    auto* offered = static_cast<Offered*>(data);
    if (std::strcmp(interface, "wl_seat") == 0) offered->seat = true;
    if (std::strcmp(interface, "zwp_pointer_constraints_v1") == 0) offered->pointerConstraints = true;
}

void GlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kListener = {&Global, &GlobalRemove};

}  // namespace

WaylandGlobals ProbeWayland() {
    WaylandGlobals result;
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return result;
    Offered offered;
    if (wl_registry* registry = wl_display_get_registry(display)) {
        wl_registry_add_listener(registry, &kListener, &offered);
        // Seat is set only after a successful round trip. A failed connection or round trip leaves
        // the defaults, not Missing.
        if (wl_display_roundtrip(display) >= 0) {
            result.Seat = offered.seat ? WaylandSeat::Present : WaylandSeat::Missing;
            result.PointerConstraints = offered.pointerConstraints;
        }
        wl_registry_destroy(registry);
    }
    wl_display_disconnect(display);
    return result;
}

#else

WaylandGlobals ProbeWayland() { return {}; }

#endif

}  // namespace platform
