/*
 * Asks the Wayland compositor, on a connection of its own, which globals it announces, and notes
 * whether a wl_seat and zwp_pointer_constraints_v1 are among them. The Seat answer stays Unknown
 * when no connection is made or the round trip fails.
 */
#include "platform/sdl/wayland/probe.h"

#include <cstring>

#include <wayland-client.h>

namespace platform {

namespace {

struct Offered {
    bool seat = false;
    bool pointerConstraints = false;
};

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
        // The round trip returns once the compositor has answered the registry request, so Global
        // has seen every global it announced.
        if (wl_display_roundtrip(display) >= 0) {
            result.Seat = offered.seat ? WaylandSeat::Present : WaylandSeat::Missing;
            result.PointerConstraints = offered.pointerConstraints;
        }
        wl_registry_destroy(registry);
    }
    wl_display_disconnect(display);
    return result;
}

}  // namespace platform
