// What the game must know of a Wayland compositor before SDL meets it.
//
// SDL 2.26 dies in SDL_Init (a null seat dereferenced) on a compositor that
// offers no seat, that is no keyboard and no pointer: weston's headless
// back end is one. The compositor is asked here first, on a connection of
// our own, so that the game can take another way or say why it cannot.
#pragma once

#include <string>

namespace platform {

enum class WaylandSeat {
    Unknown,  // no compositor to ask (or this build cannot ask)
    Present,  // it offers a seat: SDL may go ahead
    Missing,  // it answers, but offers no seat: SDL would crash
};

// What the game needs to know of the compositor's globals.
struct WaylandGlobals {
    WaylandSeat Seat = WaylandSeat::Unknown;
    // zwp_pointer_constraints_v1: the compositor can hold the pointer in a
    // rectangle of a window. SDL says nothing when it is missing (its call
    // succeeds and holds nothing). Assumed there while unknown.
    bool PointerConstraints = true;
};

// Asks the compositor named by WAYLAND_DISPLAY (or the default one) which
// globals it offers; one round trip.
WaylandGlobals ProbeWayland();

}  // namespace platform
