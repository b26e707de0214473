// Whole-pixel scaling for big screens.
//
// The game lives in its own units: window places in twips, pictures and
// clicks in layout pixels (15 twips each), exactly as on a 96-dpi screen. On
// a HiDPI display the platform shows all of it s times as large, every
// layout pixel an s x s square of screen pixels. This file holds the choice
// of s and the one mapping between the two kinds of pixels; the SDL backend
// applies both and nothing else knows about them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/windowing/image.h"

namespace platform {

constexpr int kMaxScale = 4;

// What must fit on the display at scale s, in layout pixels: the game
// window (719 x 377), centred, with the main menu reaching 104 pixels to
// its left and 91 above it; centring leaves the same margin on the far side.
constexpr int kFitWidth = 719 + 2 * 104;
constexpr int kFitHeight = 377 + 2 * 91;

struct ScaleChoice {
    int Scale = 1;
    std::string Warning;  // one line for stderr when the override was bad
};

// The scale for a display of displayW x displayH pixels at `dpi` dots per
// inch (0 or less: unknown, taken as 96): floor(dpi / 96) within 1..4,
// lowered until kFitWidth x kFitHeight at that scale fits on the display.
// `overrideText` is the KOMETRIX_SCALE setting (null or empty: not set):
// "1" to "4" is taken as it stands, anything else is reported and ignored.
ScaleChoice ChooseScale(double dpi, int displayW, int displayH, const char* overrideText);

// Between screen pixels and the game's own units at one scale. Window
// places, the display size, clicks and the pointer confinement all pass
// through here.
struct ScreenScale {
    int S = 1;

    // A window place (twips) on the screen: rounded at the screen's own
    // resolution, so the game window centred by the rules is centred to the
    // pixel and the menu's offset from it is exactly s times its own.
    int ScreenFromTwips(double twips) const;
    // The display's size as the rules see it, in twips.
    int TwipsFromScreen(int pixels) const;
    // A point inside a window, screen pixels to layout pixels.
    int LayoutFromScreen(int pixels) const;
    // A rectangle of layout pixels (the pointer confinement) on the screen.
    // The rules round window places to layout pixels before they build the
    // rectangle, which can put its edges up to s / 2 screen pixels beside the
    // window's own; it is widened by that much, and whoever applies it clips
    // it to the window it belongs to.
    Rect ScreenFromLayout(Rect layout) const;
};

// Whole-pixel enlargement: the w x h block at src (rows srcPitch pixels
// apart) becomes the (w * s) x (h * s) block at dst (rows dstPitch pixels
// apart), every pixel an s x s square of its colour. s = 1 is a plain copy.
void ScaleBlock(const uint32_t* src, std::ptrdiff_t srcPitch, int w, int h, int s, uint32_t* dst,
                std::ptrdiff_t dstPitch);

}  // namespace platform
