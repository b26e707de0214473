/*
 * ShipPainter collects ship parts (polygon panels, elliptic domes, rounded pods, and struts built
 * as thin panels) in picture coordinates, then Render turns them into pixels. A later part lies on
 * top of an earlier one: OwnerAt searches from the last. Render first gives every pixel an owning
 * part by multi-sample coverage, then shades it as one of six material tones from a relief
 * estimate, darkens it where a higher part overlaps up and to the left, and draws a rim against
 * space. All parts, mirrored ones included, must be added before Render.
 */
#include "assets/art/ship_painter.h"

#include <array>

namespace assets::art {

namespace {

// The light comes from the upper left and a little from the viewer.
constexpr float kLx = -0.518f, kLy = -0.518f, kLz = 0.680f;  // normalised (-1, -1, 1.3)
// Brightness of a surface facing the viewer: the base tone.
constexpr float kFlat = kLz;
// How much brighter or darker one tone step is.
constexpr float kStepUp = 0.13f, kStepDown = 0.21f;
// Steepness of a panel's chamfer.
constexpr float kChamfer = 1.0f;

// Cosine between a surface normal of any non-zero length and the light.
float Dot(float nx, float ny, float nz) {
    float len = std::sqrt(nx * nx + ny * ny + nz * nz);
    return (nx * kLx + ny * kLy + nz * kLz) / len;
}

float Steps(float brightness) {
    float d = brightness - kFlat;
    return d > 0 ? d / kStepUp : d / kStepDown;
}

float SegmentDistance(Vec p, Vec a, Vec b) {
    float dx = b.X - a.X, dy = b.Y - a.Y;
    float len2 = dx * dx + dy * dy;
    // The projection is clamped to the segment's ends; a zero-length segment measures to a.
    float t = len2 > 0 ? Clamp01(((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2) : 0.f;
    float qx = a.X + t * dx - p.X, qy = a.Y + t * dy - p.Y;
    return std::sqrt(qx * qx + qy * qy);
}

}  // namespace

uint32_t Tone(const Material& m, int index) {
    // Render starts at index 3, the base tone; indices outside 0..5 clamp to the rim or the
    // highlight.
    switch (index <= 0 ? 0 : (index >= 5 ? 5 : index)) {
        case 0: return m.Rim;
        case 1: return m.Deep;
        case 2: return m.Shadow;
        case 3: return m.Base;
        case 4: return m.Light;
        default: return m.Highlight;
    }
}

// The scale also multiplies every bevel and radius given to Panel, Dome and Pod.
ShipPainter::ShipPainter(int width, int height, float scale, Vec offset)
    : w_(width), h_(height), scale_(scale), offset_(offset) {}

// Computes the bounding box Inside rejects with first, and for panels each edge's outward normal:
// a probe 0.05 pixel past the edge's midpoint that lands inside the outline flips it, so either
// winding works. Zero-length edges get no entry. Must run again whenever points move.
void ShipPainter::Finish(Part& p) {
    if (p.Shape == Kind::Panel) {
        p.MinX = p.MaxX = p.Outline.front().X;
        p.MinY = p.MaxY = p.Outline.front().Y;
        for (const Vec& v : p.Outline) {
            p.MinX = std::min(p.MinX, v.X), p.MaxX = std::max(p.MaxX, v.X);
            p.MinY = std::min(p.MinY, v.Y), p.MaxY = std::max(p.MaxY, v.Y);
        }
        p.Edges.clear();
        for (size_t i = 0; i < p.Outline.size(); ++i) {
            Vec a = p.Outline[i], b = p.Outline[(i + 1) % p.Outline.size()];
            float dx = b.X - a.X, dy = b.Y - a.Y, len = std::sqrt(dx * dx + dy * dy);
            if (len <= 0) continue;
            Vec n{dy / len, -dx / len};
            Vec probe{(a.X + b.X) / 2 + n.X * 0.05f, (a.Y + b.Y) / 2 + n.Y * 0.05f};
            if (InPolygon(p.Outline, probe.X, probe.Y)) n = {-n.X, -n.Y};
            p.Edges.push_back(Edge{a, b, n});
        }
    } else {
        p.MinX = p.Centre.X - p.Rx, p.MaxX = p.Centre.X + p.Rx;
        p.MinY = p.Centre.Y - p.Ry, p.MaxY = p.Centre.Y + p.Ry;
    }
}

void ShipPainter::Panel(std::string_view name, std::vector<Vec> outline, const Material& m, float bevel) {
    // Outlines of fewer than three points are dropped without a part.
    if (outline.size() < 3) return;
    Part p;
    p.Name = name;
    p.Shape = Kind::Panel;
    p.M = m;
    for (Vec& v : outline) v = ToPicture(v);
    p.Outline = std::move(outline);
    p.Bevel = bevel * scale_;
    Finish(p);
    parts_.push_back(std::move(p));
}

void ShipPainter::Dome(std::string_view name, Vec centre, float rx, float ry, const Material& m) {
    Part p;
    p.Name = name;
    p.Shape = Kind::Dome;
    p.M = m;
    p.Centre = ToPicture(centre);
    p.Rx = rx * scale_;
    p.Ry = ry * scale_;
    Finish(p);
    parts_.push_back(std::move(p));
}

void ShipPainter::Pod(std::string_view name, float x0, float x1, float cy, float r, const Material& m) {
    Part p;
    p.Name = name;
    p.Shape = Kind::Pod;
    p.M = m;
    p.Centre = ToPicture(Vec{(x0 + x1) / 2, cy});
    // Rx is half the length and Ry the radius; Inside treats the pod as a capsule whose straight
    // core runs Rx - Ry either side of the centre. From 0 to 10 with radius 2 at scale 1: Rx 5,
    // core from -3 to +3, round ends.
    p.Rx = (x1 - x0) / 2 * scale_;
    p.Ry = r * scale_;
    Finish(p);
    parts_.push_back(std::move(p));
}

void ShipPainter::Strut(std::string_view name, Vec a, Vec b, float width, const Material& m) {
    float dx = b.X - a.X, dy = b.Y - a.Y, len = std::sqrt(dx * dx + dy * dy);
    if (len <= 0) return;
    // The half-width normal builds a rectangle; a bevel of half the width makes the whole strut
    // chamfer, so it shades like a rod.
    float nx = -dy / len * width / 2, ny = dx / len * width / 2;
    Panel(name, {{a.X + nx, a.Y + ny}, {b.X + nx, b.Y + ny}, {b.X - nx, b.Y - ny}, {a.X - nx, a.Y - ny}}, m,
          width / 2);
}

void ShipPainter::MirrorFrom(size_t mark, float axis) {
    const float pictureAxis = axis * scale_ + offset_.Y;
    // The end is taken before copying, so the new copies are not mirrored again.
    const size_t end = parts_.size();
    for (size_t i = mark; i < end; ++i) {
        Part q = parts_[i];
        q.Name += " (mirrored)";
        // Reflects about the line y = axis of design coordinates, converted with the scale and the
        // y offset. The reversed winding is handled by Finish's normal probe.
        for (Vec& v : q.Outline) v.Y = 2 * pictureAxis - v.Y;
        q.Centre.Y = 2 * pictureAxis - q.Centre.Y;
        Finish(q);
        parts_.push_back(std::move(q));
    }
}

bool ShipPainter::Inside(const Part& p, float x, float y) {
    if (x < p.MinX || x > p.MaxX || y < p.MinY || y > p.MaxY) return false;
    switch (p.Shape) {
        case Kind::Panel: return InPolygon(p.Outline, x, y);
        case Kind::Dome: {
            float nx = (x - p.Centre.X) / p.Rx, ny = (y - p.Centre.Y) / p.Ry;
            return nx * nx + ny * ny <= 1.f;
        }
        case Kind::Pod: {
            float half = std::max(0.f, p.Rx - p.Ry);
            Vec a{p.Centre.X - half, p.Centre.Y}, b{p.Centre.X + half, p.Centre.Y};
            return SegmentDistance(Vec{x, y}, a, b) <= p.Ry;
        }
    }
    return false;
}

int ShipPainter::OwnerAt(float x, float y) const {
    for (size_t i = parts_.size(); i-- > 0;)
        if (Inside(parts_[i], x, y)) return static_cast<int>(i);
    return -1;
}

float ShipPainter::Relief(const Part& p, float x, float y) const {
    float steps = 0;
    switch (p.Shape) {
        case Kind::Panel: {
            float best = 1e9f;
            Vec out{};
            for (const Edge& e : p.Edges) {
                float d = SegmentDistance(Vec{x, y}, e.A, e.B);
                if (d < best) best = d, out = e.Out;
            }
            // A panel is flat, zero steps, except within its bevel of the nearest edge, where it
            // tilts outward.
            if (best < p.Bevel) steps = Steps(Dot(out.X * kChamfer, out.Y * kChamfer, 1.f));
            break;
        }
        case Kind::Dome: {
            float nx = (x - p.Centre.X) / p.Rx, ny = (y - p.Centre.Y) / p.Ry;
            // Capped at 1 so the square root stays real for samples just outside the shape.
            float r2 = std::min(nx * nx + ny * ny, 1.f);
            steps = Steps(Dot(nx, ny, std::sqrt(1.f - r2)));
            break;
        }
        case Kind::Pod: {
            float half = std::max(0.f, p.Rx - p.Ry);
            float cx = std::clamp(x, p.Centre.X - half, p.Centre.X + half);
            float nx = (x - cx) / p.Ry, ny = (y - p.Centre.Y) / p.Ry;
            float r2 = std::min(nx * nx + ny * ny, 1.f);
            steps = Steps(Dot(nx, ny, std::sqrt(1.f - r2)));
            break;
        }
    }
    // The sheen: the upper left of the ship catches a little more light.
    float u = 0.5f - y / static_cast<float>(h_), v = 0.5f - x / static_cast<float>(w_);
    // The sheen adds a linear ramp, largest toward the upper left; the result is added to tone 3
    // by Render.
    return steps + sheen_ * 10.f * (u + 0.5f * v);
}

int ShipPainter::Find(std::string_view name) const {
    for (size_t i = 0; i < parts_.size(); ++i)
        if (parts_[i].Name == name) return static_cast<int>(i);
    return -1;
}

Image ShipPainter::Render(std::vector<int>* owners) const {
    Image out(w_, h_);
    // An empty size returns at once, before any allocation.
    if (w_ <= 0 || h_ <= 0) return out;
    const size_t n = static_cast<size_t>(w_) * static_cast<size_t>(h_);
    std::vector<int> owner(n, -1);
    // Slot 0 counts space: each owner is stored shifted by one.
    std::vector<int> counts(parts_.size() + 1);

    // Coverage: five probes decide most pixels; mixed pixels are sampled
    // 4 x 4 and go to the part covering most of them if at least half is
    // covered at all.
    static constexpr std::array<Vec, 5> kProbe{
        {{0.5f, 0.5f}, {0.125f, 0.125f}, {0.875f, 0.125f}, {0.125f, 0.875f}, {0.875f, 0.875f}}};
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            int first = OwnerAt(fx + kProbe[0].X, fy + kProbe[0].Y);
            bool same = true;
            // Stops at the first probe that disagrees, which sends the pixel to the 4 x 4 count.
            for (size_t k = 1; k < kProbe.size() && same; ++k)
                same = OwnerAt(fx + kProbe[k].X, fy + kProbe[k].Y) == first;
            if (same) {
                owner[static_cast<size_t>(y) * w_ + x] = first;
                continue;
            }
            std::fill(counts.begin(), counts.end(), 0);
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    ++counts[static_cast<size_t>(OwnerAt(fx + (static_cast<float>(sx) + 0.5f) / 4,
                                                         fy + (static_cast<float>(sy) + 0.5f) / 4) +
                                                 1)];
            // More than 8 of the 16 samples in space leaves the pixel as space.
            if (counts[0] > 8) continue;  // mostly space
            int best = -1, bestCount = 0;
            for (size_t i = 1; i < counts.size(); ++i)
                if (counts[i] >= bestCount && counts[i] > 0)
                    best = static_cast<int>(i) - 1, bestCount = counts[i];
            owner[static_cast<size_t>(y) * w_ + x] = best;
        }
    }

    auto ownerAt = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return -1;
        return owner[static_cast<size_t>(y) * w_ + x];
    };

    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            const int o = ownerAt(x, y);
            if (o < 0) continue;
            const Part& p = parts_[static_cast<size_t>(o)];
            int tone = 3 + ToInt(Relief(p, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
            // Tone 0 stays kept for the rim.
            tone = std::clamp(tone, 1, 5);
            // Cast shadow of a part lying on top, up and to the left.
            const int left = ownerAt(x - 1, y), up = ownerAt(x, y - 1), diag = ownerAt(x - 1, y - 1);
            int above = 0;
            for (int q : {left, up, diag})
                if (q > o) ++above;
            // One overlapping higher neighbour darkens by one step, two or three by two, never
            // below 1.
            if (above > 0) tone = std::max(1, tone - (above >= 2 ? 2 : 1));
            // The rim where the hull meets space.
            const bool spaceRight = ownerAt(x + 1, y) < 0 || ownerAt(x, y + 1) < 0;
            const bool spaceLeft = left < 0 || up < 0;
            if (spaceRight)
                tone = 0;
            else if (spaceLeft)
                tone = std::min(tone, 2);
            out.Set(x, y, Tone(p.M, tone));
        }
    }
    // The owner map, row by row, is handed out only when asked for.
    if (owners) *owners = std::move(owner);
    return out;
}

// Even-odd test of a point against a closed outline.
bool InPolygon(const std::vector<Vec>& poly, float x, float y) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec& a = poly[i];
        const Vec& b = poly[j];
        // The straddle test skips horizontal edges, so the division never divides by zero; points
        // exactly on the outline may fall either way.
        if ((a.Y > y) != (b.Y > y) && x < (b.X - a.X) * (y - a.Y) / (b.Y - a.Y) + a.X) in = !in;
    }
    return in;
}

}  // namespace assets::art
