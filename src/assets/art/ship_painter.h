// The ship painter: a ship is a list of named parts (panels, domes, pods,
// struts) in drawing order; the painter fills them, shades them with a light
// from the upper left and snaps every shade to its material's six tones, so
// the result reads as hand-set pixels rather than a smooth rendering.
//
// Shading rules, in order:
//   - coverage: a pixel belongs to the part that covers most of it, and is
//     opaque only when parts cover at least half of it (no soft edges: the
//     mask has no in-between);
//   - relief: flat panels have a chamfer `bevel` pixels wide along their
//     edges (bright toward the upper left, dark toward the lower right);
//     domes and pods are shaded as ellipsoids and cylinders;
//   - cast shadow: a part lying on top darkens the pixels of the part below
//     just to its lower right;
//   - rim: where the ship meets space its outermost pixels take the darkest
//     tone (one step lighter on the lit upper-left side).
// Small lights, glints and engine glows are set afterwards as details.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "assets/art/art_kit.h"

namespace assets::art {

struct Vec {
    float X = 0, Y = 0;
};

// Six tones of one surface, from the rim where it meets space to the
// highlight where the light strikes it.
struct Material {
    uint32_t Rim, Deep, Shadow, Base, Light, Highlight;
};

// The materials of the fleet.
namespace materials {
// Hull greys, (70,74,84) to (200,205,215).
constexpr Material kHull{0x2E3039, 0x464A54, 0x62666F, 0x84888F, 0xA8ACB5, 0xC8CDD7};
// Darker grey for engine blocks, vents and trenches.
constexpr Material kDarkMetal{0x22232A, 0x30323A, 0x3E414B, 0x50535E, 0x666A76, 0x80848F};
// The first class's flat dark-blue panels, (30,50,120) to (70,100,190).
constexpr Material kPanelBlue{0x101838, 0x1E3278, 0x283F8E, 0x324BA2, 0x3E5AB4, 0x4664BE};
// Light struts, (170,180,200).
constexpr Material kStrut{0x484E60, 0x6E7488, 0x8E94A8, 0xAAB4C8, 0xC6CEDE, 0xE4E8F2};
// Red stripes, (190,40,40).
constexpr Material kStripeRed{0x401014, 0x6E1A1C, 0x961F22, 0xBE2828, 0xD84438, 0xEE6A56};
// Canopy glass: deep blue-green with a cold sheen.
constexpr Material kGlass{0x0C1822, 0x123044, 0x1C4A66, 0x2C6E8E, 0x58A4C6, 0xB4E8FA};
}  // namespace materials

class ShipPainter {
public:
    // A picture of width x height pixels. Design coordinates are multiplied
    // by `scale` and shifted by `offset` (the same ship at another size).
    ShipPainter(int width, int height, float scale = 1.f, Vec offset = {});

    // Parts, in drawing order: each later part lies on top of the earlier.
    void Panel(std::string_view name, std::vector<Vec> outline, const Material& m, float bevel = 1.2f);
    void Dome(std::string_view name, Vec centre, float rx, float ry, const Material& m);
    // A cylinder lying along x from x0 to x1 with rounded ends.
    void Pod(std::string_view name, float x0, float x1, float cy, float r, const Material& m);
    // A straight beam of the given width between two points.
    void Strut(std::string_view name, Vec a, Vec b, float width, const Material& m);

    // Symmetric ships: repeat every part added since `Mark()` mirrored about
    // the horizontal line y = axis.
    size_t Mark() const { return parts_.size(); }
    void MirrorFrom(size_t mark, float axis);

    // Extra brightness toward the upper left of the whole ship, so large
    // flat panels are not all one tone (0 switches it off).
    void SetSheen(float sheen) { sheen_ = sheen; }

    // The finished picture. `owners`, when given, receives the index of the
    // part that owns each pixel (-1 for space), row by row, for details
    // that follow a part.
    Image Render(std::vector<int>* owners = nullptr) const;
    // Index of the first part with this name, -1 if there is none.
    int Find(std::string_view name) const;

private:
    enum class Kind { Panel, Dome, Pod };
    struct Edge {
        Vec A, B, Out;  // end points and outward unit normal
    };
    struct Part {
        std::string Name;
        Kind Shape = Kind::Panel;
        Material M{};
        std::vector<Vec> Outline;  // panels (picture coordinates)
        std::vector<Edge> Edges;
        Vec Centre;            // domes and pods
        float Rx = 0, Ry = 0;  // domes; pods use Rx = half length, Ry = radius
        float Bevel = 1.2f;
        float MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
    };

    Vec ToPicture(Vec p) const { return {p.X * scale_ + offset_.X, p.Y * scale_ + offset_.Y}; }
    static bool Inside(const Part& p, float x, float y);
    int OwnerAt(float x, float y) const;
    // Shade of part p at a picture point, as a step from the base tone.
    float Relief(const Part& p, float x, float y) const;
    void Finish(Part& p);

    int w_, h_;
    float scale_;
    Vec offset_;
    float sheen_ = 0.1f;
    std::vector<Part> parts_;
};

// Tone of a material by index: 0 rim, 1 deep, 2 shadow, 3 base, 4 light,
// 5 highlight.
uint32_t Tone(const Material& m, int index);

// Whether (x, y) lies inside the closed outline (even-odd rule).
bool InPolygon(const std::vector<Vec>& poly, float x, float y);

}  // namespace assets::art
