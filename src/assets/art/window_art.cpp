// The pictures of the windows: the game icon, the title banner, the glass
// lattice of the menu frames and the four arrows of the information screen.
#include <algorithm>
#include <array>
#include <string_view>

#include "assets/art/art.h"
#include "assets/art/ship_painter.h"

namespace assets::art {

namespace {

namespace m = materials;

// --- the icon ------------------------------------------------------------

// The sixteen colours of the icon: black, the six hull greys, three darker
// greys, canopy glass, engine glow and a red light.
constexpr std::array<uint32_t, 16> kIconPalette{0x000000,
                                                m::kHull.Rim,
                                                m::kHull.Deep,
                                                m::kHull.Shadow,
                                                m::kHull.Base,
                                                m::kHull.Light,
                                                m::kHull.Highlight,
                                                m::kDarkMetal.Rim,
                                                m::kDarkMetal.Shadow,
                                                m::kDarkMetal.Light,
                                                m::kGlass.Shadow,
                                                m::kGlass.Highlight,
                                                0x5AB4FF,
                                                0xF0FAFF,
                                                0xFF5040,
                                                0xFFFFFF};

uint32_t Nearest(uint32_t c, const std::array<uint32_t, 16>& palette) {
    if (c == 0) return 0;
    uint32_t best = palette[1];
    int bestD = 1 << 30;
    for (size_t i = 1; i < palette.size(); ++i) {
        int dr = platform::RedOf(c) - platform::RedOf(palette[i]);
        int dg = platform::GreenOf(c) - platform::GreenOf(palette[i]);
        int db = platform::BlueOf(c) - platform::BlueOf(palette[i]);
        int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (d < bestD) bestD = d, best = palette[i];
    }
    return best;
}

// --- the banner's letters ----------------------------------------------------

// The title face: bold capitals 15 pixels high with strokes three pixels
// wide. '#' is ink.
struct TitleGlyph {
    char Ch;
    std::string_view Rows;  // 15 rows, each the glyph's width, separated by '\n'
};

constexpr std::array<TitleGlyph, 7> kTitleFont{{
    {'K', R"(###.....###
###....###.
###...###..
###..###...
###.###....
######.....
#####......
####.......
#####......
######.....
###.###....
###..###...
###...###..
###....###.
###.....###)"},
    {'O', R"(..#######..
.#########.
###.....###
###.....###
###.....###
###.....###
###.....###
###.....###
###.....###
###.....###
###.....###
###.....###
###.....###
.#########.
..#######..)"},
    {'M', R"(###.......###
####.....####
#####...#####
###.##.##.###
###..###..###
###...#...###
###.......###
###.......###
###.......###
###.......###
###.......###
###.......###
###.......###
###.......###
###.......###)"},
    {'E', R"(##########
##########
###.......
###.......
###.......
###.......
########..
########..
###.......
###.......
###.......
###.......
###.......
##########
##########)"},
    {'T', R"(###########
###########
....###....
....###....
....###....
....###....
....###....
....###....
....###....
....###....
....###....
....###....
....###....
....###....
....###....)"},
    {'R', R"(#########..
##########.
###.....###
###.....###
###.....###
###....###.
#########..
########...
###..###...
###...###..
###....###.
###....###.
###.....###
###.....###
###.....###)"},
    {'I', R"(###
###
###
###
###
###
###
###
###
###
###
###
###
###
###)"},
}};

// The X is the K's mirror-symmetric sibling; written out for clarity.
constexpr std::string_view kGlyphX = R"(###.....###
###.....###
.###...###.
.###...###.
..###.###..
...#####...
....###....
....###....
....###....
...#####...
..###.###..
.###...###.
.###...###.
###.....###
###.....###)";

constexpr int kTitleHeight = 15;
constexpr int kTitleSpacing = 4;

std::string_view GlyphRows(char c) {
    if (c == 'X') return kGlyphX;
    for (const TitleGlyph& g : kTitleFont)
        if (g.Ch == c) return g.Rows;
    return {};
}

int GlyphWidth(std::string_view rows) {
    size_t nl = rows.find('\n');
    return static_cast<int>(nl == std::string_view::npos ? rows.size() : nl);
}

// The text as an ink mask in text space (x along the reading direction).
std::vector<uint8_t> SetTitle(std::string_view text, int& width) {
    width = 0;
    for (char c : text) width += GlyphWidth(GlyphRows(c)) + kTitleSpacing;
    width -= kTitleSpacing;
    std::vector<uint8_t> ink(static_cast<size_t>(std::max(width, 0)) * kTitleHeight, 0);
    int pen = 0;
    for (char c : text) {
        std::string_view rows = GlyphRows(c);
        const int w = GlyphWidth(rows);
        for (int y = 0; y < kTitleHeight; ++y)
            for (int x = 0; x < w; ++x) {
                size_t i = static_cast<size_t>(y) * static_cast<size_t>(w + 1) + static_cast<size_t>(x);
                if (i < rows.size() && rows[i] == '#') ink[static_cast<size_t>(y) * width + pen + x] = 1;
            }
        pen += w + kTitleSpacing;
    }
    return ink;
}

// --- arrows --------------------------------------------------------------------

// An arrow filled violet-blue, lighter at the top, with a light edge line
// all round; its inner edges catch the light on the upper left.
Image PaintArrowShape(int w, int h, const std::vector<Vec>& outline) {
    auto inside = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h) return false;
        int hits = 0;
        for (int sy = 0; sy < 3; ++sy)
            for (int sx = 0; sx < 3; ++sx)
                if (InPolygon(outline, static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 3.f,
                              static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 3.f))
                    ++hits;
        return hits >= 5;
    };
    Image img(w, h);
    std::vector<uint8_t> in(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) in[static_cast<size_t>(y) * w + x] = inside(x, y) ? 1 : 0;
    auto at = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && in[static_cast<size_t>(y) * w + x] != 0;
    };
    const Gradient fill({C(134, 116, 255), C(98, 80, 228), C(70, 52, 184), C(50, 34, 140)});
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!at(x, y)) continue;
            Colour c = fill.At(static_cast<float>(y) / static_cast<float>(h - 1));
            if (!at(x - 1, y) || !at(x + 1, y) || !at(x, y - 1) || !at(x, y + 1)) {
                c = C(214, 206, 255);  // the light edge line
            } else if (!at(x - 2, y) || !at(x, y - 2) || !at(x - 1, y - 1)) {
                c = Mix(c, C(176, 164, 255), 0.6f);  // lit inner edge
            } else if (!at(x + 2, y) || !at(x, y + 2) || !at(x + 1, y + 1)) {
                c = c * 0.72f;  // shaded inner edge
            }
            img.Set(x, y, Pack(c));
        }
    }
    return img;
}

// The arrow pointing right in a box of w x h, as (along, across) points.
std::vector<Vec> RightArrow(float len, float thick) {
    const float mid = thick / 2.f;
    return {{1.f, mid - 4.f},           {len * 0.5f, mid - 4.f}, {len * 0.5f, 0.6f}, {len - 0.6f, mid},
            {len * 0.5f, thick - 0.6f}, {len * 0.5f, mid + 4.f}, {1.f, mid + 4.f}};
}

}  // namespace

namespace {

// The icon's ship, drawn in a 32-unit square, at any scale.
void AddIconShip(ShipPainter& p) {
    p.SetSheen(0.08f);
    const float axis = 16.f;
    size_t upper = p.Mark();
    p.Pod("engine", 1, 9, 12.6f, 1.9f, m::kDarkMetal);
    p.Panel("wing", {{5, 13}, {15, 12.5f}, {24, 14.5f}, {11, 3}, {6, 3}}, m::kHull, 1.3f);
    p.MirrorFrom(upper, axis);
    p.Panel("hull", {{3, 13.2f}, {11, 11.2f}, {24, 12.6f}, {31.6f, 16}, {24, 19.4f}, {11, 20.8f}, {3, 18.8f}},
            m::kHull, 1.4f);
    p.Dome("canopy", {22, 16}, 3.6f, 1.8f, m::kGlass);
}

// The lights set by hand after painting: the canopy's glint, the engines'
// glow and the red light on the upper wing, as (x, y) in the 32-unit square.
struct IconLight {
    int X, Y;
    uint32_t Colour;
};
constexpr std::array<IconLight, 6> kIconLights{{{21, 15, 0xFFFFFF},
                                                {0, 13, 0xF0FAFF},
                                                {0, 18, 0xF0FAFF},
                                                {1, 13, 0x5AB4FF},
                                                {1, 18, 0x5AB4FF},
                                                {8, 4, 0xFF5040}}};

}  // namespace

// A grey starship facing right, painted in the ship painter's manner and then
// held to the sixteen colours of the icon.
Image PaintIcon() {
    ShipPainter p(32, 32);
    AddIconShip(p);
    Image img = p.Render();
    for (const IconLight& l : kIconLights) img.Set(l.X, l.Y, l.Colour);
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) img.Set(x, y, Nearest(img.At(x, y), kIconPalette));
    return img;
}

Image PaintIconAt(int size, std::vector<uint8_t>* alpha) {
    // The same ship drawn afresh for the size: outlines, chamfers and domes
    // are laid out at that scale, so small sizes stay crisp and large ones
    // get their detail, instead of the 32-pixel picture blown up.
    const float scale = static_cast<float>(size) / 32.f;
    ShipPainter p(size, size, scale);
    AddIconShip(p);
    std::vector<int> owners;
    Image img = p.Render(&owners);
    // Each light fills its unit square: one pixel at small sizes, a round
    // spot where the square spans several pixels.
    const int cell = std::max(1, static_cast<int>(scale));
    const float radius = static_cast<float>(cell) / 2.f;
    for (const IconLight& l : kIconLights) {
        const int x0 =
            static_cast<int>(static_cast<float>(l.X) * scale + (scale - static_cast<float>(cell)) / 2.f);
        const int y0 =
            static_cast<int>(static_cast<float>(l.Y) * scale + (scale - static_cast<float>(cell)) / 2.f);
        for (int y = y0; y < y0 + cell; ++y)
            for (int x = x0; x < x0 + cell; ++x) {
                if (x < 0 || y < 0 || x >= size || y >= size) continue;
                const float dx = static_cast<float>(x - x0) + 0.5f - radius;
                const float dy = static_cast<float>(y - y0) + 0.5f - radius;
                if (cell >= 3 && dx * dx + dy * dy > radius * radius) continue;
                img.Set(x, y, l.Colour);
                owners[static_cast<size_t>(y) * size + x] = 0;
            }
    }
    if (alpha) {
        alpha->assign(static_cast<size_t>(size) * size, 0);
        for (size_t i = 0; i < owners.size(); ++i) (*alpha)[i] = owners[i] >= 0 ? 255 : 0;
    }
    return img;
}

// "KOMETRIX" in light letters reading from bottom to top, on dark-blue
// space with a few stars, the letters haloed by a soft blue glow.
Image PaintBanner() {
    constexpr int kW = 32, kH = 155;
    Image img(kW, kH);
    // Space: deep blue, a little lighter toward the middle, faint cloud.
    const WrapNoise cloud(0xBA77E2ULL, 12, 0, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            float v = static_cast<float>(y) / static_cast<float>(kH - 1);
            float mid = 1.f - std::abs(v - 0.5f) * 2.f;
            float n = cloud.AtPixel(x, y);
            img.Set(x, y, Pack(C(4, 8, 34) + C(8, 14, 40) * (mid * 0.6f + n * 0.4f)));
        }
    Rng rng(0x57A2ULL);
    for (int k = 0; k < 30; ++k) {
        int x = rng.Below(kW), y = rng.Below(kH);
        img.Set(x, y, AddLight(img.At(x, y), C(120, 140, 200) * rng.Range(0.4f, 1.f)));
    }

    int textW = 0;
    const std::vector<uint8_t> ink = SetTitle("KOMETRIX", textW);
    // Text space (tx along the reading direction, ty down the letters) turns
    // a quarter to the left: the tops of the letters face the left edge and
    // the words climb from the bottom.
    const int left = (kW - kTitleHeight) / 2, bottom = (kH + textW) / 2 - 1;
    std::vector<uint8_t> inked(static_cast<size_t>(kW) * kH, 0);
    for (int by = 0; by < kH; ++by)
        for (int bx = 0; bx < kW; ++bx) {
            int ty = bx - left, tx = bottom - by;
            if (tx >= 0 && ty >= 0 && tx < textW && ty < kTitleHeight)
                inked[static_cast<size_t>(by) * kW + bx] = ink[static_cast<size_t>(ty) * textW + tx];
        }
    auto inkAt = [&](int bx, int by) {
        return bx >= 0 && by >= 0 && bx < kW && by < kH && inked[static_cast<size_t>(by) * kW + bx] != 0;
    };
    // The glow: brighter the closer a pixel lies to the ink.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (inkAt(x, y)) continue;
            int nearest2 = 99;
            for (int dy = -4; dy <= 4; ++dy)
                for (int dx = -4; dx <= 4; ++dx)
                    if (dx * dx + dy * dy < nearest2 && inkAt(x + dx, y + dy)) nearest2 = dx * dx + dy * dy;
            if (nearest2 > 20) continue;
            float g = 1.f - std::sqrt(static_cast<float>(nearest2)) / 4.5f;
            img.Set(x, y, AddLight(img.At(x, y), C(40, 80, 210) * (g * g * 0.9f)));
        }
    // The letters: white at their tops, cooling to light blue at their feet,
    // with a darker edge on the shaded side.
    const Gradient letter({C(250, 252, 255), C(214, 226, 255), C(160, 186, 255)});
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (!inkAt(x, y)) continue;
            Colour c = letter.At(static_cast<float>(x - left) / static_cast<float>(kTitleHeight - 1));
            if (!inkAt(x + 1, y) || !inkAt(x, y + 1)) c = c * 0.78f;
            img.Set(x, y, Pack(c));
        }
    return img;
}

// A glassy light-blue diamond lattice. Every diamond is a shallow cut gem:
// four facets lit from the upper left, a bright line where it catches the
// light and a dark groove between the gems. 256 is a whole number of
// diamonds in both directions, so the picture tiles without a seam.
Image PaintMenuTexture() {
    constexpr int kSize = 256, kPeriod = 32;
    // One diamond repeats every 32 pixels across and down: paint it once.
    const Colour deep = C(52, 70, 150), base = C(120, 150, 232), light = C(178, 200, 255),
                 shine = C(232, 240, 255);
    std::array<std::array<int, 3>, kPeriod * kPeriod> tile{};
    for (int y = 0; y < kPeriod; ++y) {
        for (int x = 0; x < kPeriod; ++x) {
            // Diamond coordinates: distances along the two diagonals.
            const int a = (x + y) % kPeriod, b = ((x - y) % kPeriod + kPeriod) % kPeriod;
            const float fa = (static_cast<float>(a) + 0.5f) / kPeriod,
                        fb = (static_cast<float>(b) + 0.5f) / kPeriod;
            // Distance to the four edges; the nearest one names the facet.
            const float dTopLeft = fa, dBottomRight = 1.f - fa, dTopRight = fb, dBottomLeft = 1.f - fb;
            const float d = std::min(std::min(dTopLeft, dBottomRight), std::min(dTopRight, dBottomLeft));
            Colour c;
            if (d == dTopLeft)
                c = Mix(base, light, 0.75f);
            else if (d == dTopRight)
                c = Mix(base, light, 0.25f);
            else if (d == dBottomLeft)
                c = Mix(base, deep, 0.2f);
            else
                c = Mix(base, deep, 0.55f);
            // The gem's flat top is a little brighter toward its upper left.
            if (d > 0.3f) c = Mix(base, light, 0.35f + 0.4f * (1.f - (fa + fb) * 0.5f));
            // Grooves between gems, with a bright lip on the lit side.
            if (a == 0 || b == 0)
                c = C(34, 44, 110);
            else if (a == 1)
                c = shine;
            else if (b == 1)
                c = Mix(light, shine, 0.5f);
            else if (a == kPeriod - 1 || b == kPeriod - 1)
                c = Mix(deep, C(34, 44, 110), 0.5f);
            // Sparkles where the facet lines meet the light.
            if ((a == 2 && b == 16) || (a == 16 && b == 2)) c = shine * 1.1f;
            const uint32_t packed = Pack(c);
            tile[static_cast<size_t>(y * kPeriod + x)] = {platform::RedOf(packed), platform::GreenOf(packed),
                                                          platform::BlueOf(packed)};
        }
    }
    // Glass: a slow sheen across the sheet and a faint ripple, both
    // repeating with the sheet.
    Image img(kSize, kSize);
    const WrapNoise sheen(0x61A55ULL, 64, kSize / 64, kSize / 64);
    const WrapNoise fine(0x61A56ULL, 16, kSize / 16, kSize / 16);
    for (int y = 0; y < kSize; ++y) {
        uint32_t* row = img.Row(y);
        for (int x = 0; x < kSize; ++x) {
            const int k = ToInt(256.f * (0.86f + 0.24f * sheen.AtPixel(x, y) + 0.06f * fine.AtPixel(x, y)));
            const auto& t = tile[static_cast<size_t>((y % kPeriod) * kPeriod + x % kPeriod)];
            row[x] = platform::Rgb(Clamp255((t[0] * k + 128) >> 8), Clamp255((t[1] * k + 128) >> 8),
                                   Clamp255((t[2] * k + 128) >> 8));
        }
    }
    return img;
}

Image PaintArrow(ArrowDirection direction) {
    const std::vector<Vec> along = RightArrow(38.f, 22.f);
    std::vector<Vec> pts;
    switch (direction) {
        case ArrowDirection::Right: return PaintArrowShape(38, 22, along);
        case ArrowDirection::Left:
            for (const Vec& v : along) pts.push_back({38.f - v.X, v.Y});
            return PaintArrowShape(38, 22, pts);
        case ArrowDirection::Up:
            for (const Vec& v : along) pts.push_back({v.Y, 38.f - v.X});
            return PaintArrowShape(22, 38, pts);
        case ArrowDirection::Down:
            for (const Vec& v : along) pts.push_back({v.Y, v.X});
            return PaintArrowShape(22, 38, pts);
    }
    return Image();
}

}  // namespace assets::art
