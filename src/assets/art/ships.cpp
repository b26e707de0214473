// The four ships of the ship classes, facing right, each a list of named
// parts for the ship painter and a few hand-set details.
//
// Coordinates are picture pixels, x to the right, y down; (0, 0) is the
// top-left corner of the pixel in the top-left corner. Symmetric ships list
// their upper half and mirror it about the centre line.
#include "assets/art/art.h"
#include "assets/art/ship_painter.h"

namespace assets::art {

namespace {

namespace m = materials;

// Small lights, set as single pixels after the shading.
constexpr uint32_t kRunningRed = 0xFF5040;
constexpr uint32_t kRunningGreen = 0x60FF80;
constexpr uint32_t kWindowLit = 0xFFE8A0;
constexpr uint32_t kGlint = 0xF4FAFF;
// Engine glow, cyan-blue to white.
constexpr uint32_t kGlowEdge = 0x2C64C8;
constexpr uint32_t kGlowBlue = 0x5AB4FF;
constexpr uint32_t kGlowCyan = 0xA0E0FF;
constexpr uint32_t kGlowWhite = 0xF0FAFF;

void Dot(Image& img, int x, int y, uint32_t c) { img.Plot(x, y, c); }

// A panel seam: one tone darker down the given column, on the pixels of
// the named part that show its base or light tone.
void Seam(Image& img, const std::vector<int>& owner, int part, const Material& mat, int x) {
    if (part < 0) return;
    for (int y = 0; y < img.Height(); ++y) {
        if (owner[static_cast<size_t>(y) * img.Width() + x] != part) continue;
        const uint32_t c = img.At(x, y);
        if (c == mat.Base)
            img.Set(x, y, mat.Shadow);
        else if (c == mat.Light)
            img.Set(x, y, mat.Base);
    }
}

// An engine exhaust running left from (x, y): white at the nozzle, then
// cyan, then blue, over `length` pixels, `thickness` rows (1 or 3).
void Exhaust(Image& img, int x, int y, int length, int thickness) {
    for (int i = 0; i < length; ++i) {
        float t = length > 1 ? static_cast<float>(i) / static_cast<float>(length - 1) : 0.f;
        uint32_t core = t < 0.25f ? kGlowWhite : t < 0.55f ? kGlowCyan : t < 0.85f ? kGlowBlue : kGlowEdge;
        Dot(img, x - i, y, core);
        if (thickness >= 3 && t < 0.75f) {
            uint32_t side = t < 0.3f ? kGlowBlue : kGlowEdge;
            Dot(img, x - i, y - 1, side);
            Dot(img, x - i, y + 1, side);
        }
    }
}

}  // namespace

// Class 1: an angular delta fighter. Each wing is two flat dark-blue panels
// held in a frame of light struts; a light fuselage with a glass canopy
// runs down the middle to a sharp nose, two engines glow at its tail.
Image PaintClass1Ship() {
    ShipPainter p(42, 43);
    const float axis = 21.5f;

    size_t upper = p.Mark();
    p.Pod("engine", 1, 11, 19.2f, 1.9f, m::kDarkMetal);
    p.Strut("wing gun", {13, 3.4f}, {22.5f, 3.4f}, 1.8f, m::kHull);
    p.Panel("inner wing panel", {{9, 18}, {29, 18}, {22, 10}, {8, 10}}, m::kPanelBlue);
    p.Panel("outer wing panel", {{8, 10}, {22, 10}, {15, 2}, {6, 2}}, m::kPanelBlue);
    p.Strut("wing root strut", {9, 10}, {9.5f, 18}, 1.6f, m::kStrut);
    p.Strut("wing rib", {7.5f, 10}, {22.5f, 10}, 1.6f, m::kStrut);
    p.Strut("leading edge", {29.5f, 18}, {14.5f, 1.2f}, 2.0f, m::kStrut);
    p.Strut("wing tip", {5, 1.6f}, {15.5f, 1.6f}, 2.0f, m::kStrut);
    p.Strut("trailing edge", {5.6f, 1.2f}, {8.6f, 18}, 2.0f, m::kStrut);
    p.Panel("canard", {{29, 18.2f}, {35.5f, 19}, {33, 15.5f}, {30, 15.5f}}, m::kPanelBlue, 1.0f);
    p.MirrorFrom(upper, axis);

    p.Panel("nose", {{33, 18.4f}, {37, 19.6f}, {41.8f, 21.5f}, {37, 23.4f}, {33, 24.6f}}, m::kStrut, 1.2f);
    p.Pod("fuselage", 5, 36, 21.5f, 4.2f, m::kStrut);
    p.Panel("dorsal vent", {{13, 20.6f}, {19, 20.6f}, {19, 22.4f}, {13, 22.4f}}, m::kDarkMetal, 0.6f);
    p.Dome("canopy", {30, 21.5f}, 4.8f, 2.3f, m::kGlass);

    std::vector<int> owner;
    Image img = p.Render(&owner);
    // Fine seams across the wing panels, every third column.
    for (const char* panel : {"inner wing panel", "outer wing panel", "inner wing panel (mirrored)",
                              "outer wing panel (mirrored)"})
        for (int x = 0; x < img.Width(); x += 3) Seam(img, owner, p.Find(panel), m::kPanelBlue, x);
    // Canopy glint, engine glow, running lights on the wing tips.
    Dot(img, 28, 20, kGlint);
    Dot(img, 29, 20, 0xB4E8FA);
    Exhaust(img, 1, 19, 2, 1);
    Exhaust(img, 1, 23, 2, 1);
    Dot(img, 8, 1, kRunningRed);
    Dot(img, 8, 41, kRunningGreen);
    Dot(img, 22, 3, kWindowLit);
    Dot(img, 22, 39, kWindowLit);
    return img;
}

// Class 2: a long grey starship. A round command sphere at the front with a
// belt of lit windows sits on a collar at the head of a long body; two long
// engine pods run beside the body on swept wings and glow blue at their
// tails.
Image PaintClass2Ship() {
    ShipPainter p(77, 32);
    const float axis = 16.f;

    size_t upper = p.Mark();
    p.Panel("wing", {{14, 12}, {26, 12}, {40, 6.5f}, {36, 4.5f}, {14, 5.5f}}, m::kHull, 1.2f);
    p.Pod("engine pod", 3, 47, 5.0f, 2.9f, m::kHull);
    p.Panel("pod intake", {{44, 3.0f}, {47.5f, 4.0f}, {47.5f, 6.0f}, {44, 7.0f}}, m::kDarkMetal, 0.8f);
    p.Panel("pod band", {{24, 2.1f}, {27, 2.1f}, {27, 7.9f}, {24, 7.9f}}, m::kDarkMetal, 0.8f);
    p.MirrorFrom(upper, axis);

    p.Panel("body",
            {{10, 13}, {16, 10.5f}, {46, 11}, {54, 12.5f}, {54, 19.5f}, {46, 21}, {16, 21.5f}, {10, 19}},
            m::kHull, 1.4f);
    p.Panel("engine block", {{6, 13.2f}, {11, 12.6f}, {11, 19.4f}, {6, 18.8f}}, m::kDarkMetal, 1.0f);
    p.Pod("spine", 17, 48, 16.f, 1.5f, m::kHull);
    p.Panel("collar", {{50, 9.5f}, {55, 8.5f}, {55, 23.5f}, {50, 22.5f}}, m::kDarkMetal, 1.0f);
    p.Dome("command sphere", {64.8f, 16}, 11.9f, 11.9f, m::kHull);
    p.Dome("bridge", {66.8f, 13.2f}, 2.8f, 2.4f, m::kGlass);

    Image img = p.Render();
    // A belt of windows round the sphere, lit on the dark side too.
    for (int k = -4; k <= 4; ++k) {
        float a = static_cast<float>(k) * 0.33f;
        Dot(img, ToInt(64.3f + 10.4f * std::sin(a)), ToInt(19.3f + 1.6f * std::cos(a)),
            k < 2 ? kWindowLit : 0xC8A060);
    }
    for (int x = 20; x <= 44; x += 3) {
        Dot(img, x, 12, kWindowLit);
        Dot(img, x + 1, 19, 0xB09060);
    }
    Dot(img, 66, 12, kGlint);
    Dot(img, 60, 9, 0xE6EAF2);
    // Amber collectors at the front of the pods, blue glow at their tails.
    Dot(img, 48, 4, 0xFFB040);
    Dot(img, 48, 5, 0xFFE0A0);
    Dot(img, 48, 26, 0xFFB040);
    Dot(img, 48, 27, 0xFFE0A0);
    Exhaust(img, 3, 5, 3, 3);
    Exhaust(img, 3, 26, 3, 3);
    Exhaust(img, 6, 16, 2, 1);
    Dot(img, 36, 4, kRunningRed);
    Dot(img, 36, 27, kRunningGreen);
    return img;
}

// Class 3: a compact grey ship with two long prongs reaching forward,
// red stripes across the prongs and the back, a glass sensor between the
// prongs and two engines.
Image PaintClass3Ship() {
    ShipPainter p(52, 36);
    const float axis = 18.f;

    size_t upper = p.Mark();
    p.Panel("fin", {{5, 11}, {9, 2.5f}, {15, 2.5f}, {17, 9}}, m::kHull, 1.2f);
    p.Panel("prong", {{17, 7.6f}, {44, 9.4f}, {51.8f, 11.8f}, {44, 13.8f}, {21, 14.8f}}, m::kHull, 1.3f);
    p.Panel("prong stripe", {{25, 9.7f}, {41, 10.5f}, {41, 12.2f}, {25, 12.7f}}, m::kStripeRed, 0.7f);
    p.Panel("prong tip", {{45, 9.7f}, {51.8f, 11.8f}, {45, 13.5f}}, m::kDarkMetal, 0.8f);
    p.Pod("engine", 1.5f, 9, 13.2f, 2.2f, m::kDarkMetal);
    p.MirrorFrom(upper, axis);

    p.Panel("body",
            {{4, 11},
             {10, 6.5f},
             {20, 7},
             {27, 11.5f},
             {29.5f, 14.5f},
             {29.5f, 21.5f},
             {27, 24.5f},
             {20, 29},
             {10, 29.5f},
             {4, 25}},
            m::kHull, 1.6f);
    p.Panel("back stripe", {{9, 8.6f}, {12.5f, 7.2f}, {12.5f, 28.8f}, {9, 27.4f}}, m::kStripeRed, 1.0f);
    p.Panel("deck", {{15, 12.6f}, {22, 12.6f}, {25, 15.5f}, {25, 20.5f}, {22, 23.4f}, {15, 23.4f}}, m::kHull,
            1.0f);
    p.Panel("vent", {{15.5f, 16}, {18.5f, 16}, {18.5f, 20}, {15.5f, 20}}, m::kDarkMetal, 0.6f);
    p.Dome("sensor", {29.5f, 18}, 3.7f, 3.3f, m::kGlass);

    Image img = p.Render();
    Dot(img, 28, 16, kGlint);
    Dot(img, 21, 14, kWindowLit);
    Dot(img, 23, 16, kWindowLit);
    Dot(img, 23, 19, kWindowLit);
    Dot(img, 21, 21, kWindowLit);
    Exhaust(img, 1, 13, 2, 1);
    Exhaust(img, 1, 22, 2, 1);
    Dot(img, 50, 11, 0xFF6040);
    Dot(img, 50, 24, 0xFF6040);
    Dot(img, 11, 3, kRunningRed);
    Dot(img, 11, 32, kRunningGreen);
    return img;
}

// Class 4: a long flat grey wedge, a raised spine with the bridge near the
// nose, rows of windows down its flanks and one big engine at its tail,
// glowing blue to white.
Image PaintClass4Ship() {
    ShipPainter p(78, 33);
    const float axis = 16.5f;

    size_t upper = p.Mark();
    p.Panel("flank wing", {{9, 2.5f}, {22, 2.5f}, {34, 8.5f}, {12, 9.5f}}, m::kHull, 1.3f);
    p.MirrorFrom(upper, axis);

    p.Panel("hull",
            {{8, 7.5f},
             {30, 6},
             {56, 10.5f},
             {72, 14.6f},
             {77.8f, 16.5f},
             {72, 18.4f},
             {56, 22.5f},
             {30, 27},
             {8, 25.5f}},
            m::kHull, 1.6f);
    p.Panel("engine housing", {{3, 9}, {12, 8}, {12, 25}, {3, 24}}, m::kDarkMetal, 1.2f);
    p.Panel("spine", {{16, 14.2f}, {58, 15.2f}, {66, 16.5f}, {58, 17.8f}, {16, 18.8f}}, m::kHull, 1.0f);
    p.Dome("bridge", {57.5f, 16.5f}, 3.6f, 2.2f, m::kGlass);

    std::vector<int> owner;
    Image img = p.Render(&owner);
    for (int x : {21, 35, 47, 62}) Seam(img, owner, p.Find("hull"), m::kHull, x);
    // The engine: a tall glowing nozzle, white at its heart.
    for (int y = 10; y <= 23; ++y) {
        float t = std::abs(static_cast<float>(y) - 16.5f) / 7.f;  // 0 in the middle, 1 at the ends
        Dot(img, 3, y, t < 0.9f ? kGlowBlue : kGlowEdge);
        Dot(img, 2, y, t < 0.6f ? kGlowCyan : kGlowBlue);
        Dot(img, 1, y, t < 0.35f ? kGlowWhite : (t < 0.75f ? kGlowCyan : kGlowBlue));
        if (t < 0.85f) Dot(img, 0, y, t < 0.5f ? kGlowCyan : kGlowEdge);
    }
    for (int x = 20; x <= 50; x += 3) {
        Dot(img, x, 11 + (x > 38 ? 1 : 0), kWindowLit);
        Dot(img, x, 22 - (x > 38 ? 1 : 0), 0xB09060);
    }
    Dot(img, 56, 15, kGlint);
    Dot(img, 57, 15, 0xB4E8FA);
    Dot(img, 11, 3, kRunningRed);
    Dot(img, 11, 29, kRunningGreen);
    Dot(img, 76, 16, 0xFF6040);
    return img;
}

}  // namespace assets::art
