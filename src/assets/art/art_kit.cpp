/*
 * Implements the shared painting helpers: sampling a colour ramp, two kinds of value noise, and
 * the pixel-level mask, centring and overlay steps. Both noises hash integer lattice corners with
 * LatticeValue and blend them with smoothstep weights, so the same seed and position always give
 * the same value. WrapNoise folds its corners into a period so a picture can repeat without a
 * seam; PixelFbm has no period and stacks finer layers. MaskOf and Overlay share one rule: pure
 * black is space.
 */
#include "assets/art/art_kit.h"

namespace assets::art {

// The clamped t is scaled to the stop range, and the min keeps t = 1 on the last segment. With
// five stops, t = 0.6 gives pos 2.4 and mixes stops 2 and 3 at 0.4; t = 1 gives pos 4, i = 3 and
// weight 1, the last stop. No stops gives black, one stop that stop for any t.
Colour Gradient::At(float t) const {
    if (stops_.empty()) return Colour{};
    if (stops_.size() == 1) return stops_.front();
    float pos = Clamp01(t) * static_cast<float>(stops_.size() - 1);
    int i = std::min(FloorInt(pos), static_cast<int>(stops_.size()) - 2);
    return Mix(stops_[static_cast<size_t>(i)], stops_[static_cast<size_t>(i) + 1],
               pos - static_cast<float>(i));
}

namespace {
// A period of zero or less leaves v unwrapped. The remainder branch corrects negative results: v =
// -3 with period 8 gives -3, then 5.
int Wrap(int v, int period) {
    if (period <= 0) return v;
    if (v >= 0 && v < period) return v;  // the usual case, without a division
    if (v >= period && v < 2 * period) return v - period;
    int m = v % period;
    return m < 0 ? m + period : m;
}
}  // namespace

// A cell below 1 is raised to 1, so inv_ and the divisions in AtPixel never divide by zero.
WrapNoise::WrapNoise(uint64_t seed, int cell, int periodX, int periodY)
    : seed_(seed),
      cell_(std::max(cell, 1)),
      inv_(1.0f / static_cast<float>(std::max(cell, 1))),
      px_(periodX),
      py_(periodY) {}

// Smoothstep flattens the blend at cell borders, hiding the lattice; corners are wrapped before
// hashing, so the cell at index periodX reads the same values as cell 0.
float WrapNoise::Blend(int ix, int iy, float tx, float ty) const {
    tx = tx * tx * (3.f - 2.f * tx);
    ty = ty * ty * (3.f - 2.f * ty);
    int x0 = Wrap(ix, px_), x1 = Wrap(ix + 1, px_), y0 = Wrap(iy, py_), y1 = Wrap(iy + 1, py_);
    float a = LatticeValue(seed_, x0, y0), b = LatticeValue(seed_, x1, y0);
    float c = LatticeValue(seed_, x0, y1), d = LatticeValue(seed_, x1, y1);
    float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

float WrapNoise::At(float x, float y) const {
    float fx = x * inv_, fy = y * inv_;
    // FloorInt rather than truncation, so negative coordinates fall in the cell to their left.
    int ix = FloorInt(fx), iy = FloorInt(fy);
    return Blend(ix, iy, fx - static_cast<float>(ix), fy - static_cast<float>(iy));
}

float WrapNoise::AtPixel(int x, int y) const {
    // Integer division gives At's cell and fraction without float flooring: x = 13 with cell 5 is
    // cell 2 at fraction 0.6.
    return Blend(x / cell_, y / cell_, static_cast<float>(x % cell_) * inv_,
                 static_cast<float>(y % cell_) * inv_);
}

namespace {
// The lattice values around cell (ix, iy), blended with smoothstep weights
// at the fractions (tx, ty) inside the cell.
float SmoothCell(uint64_t seed, int ix, int iy, float tx, float ty) {
    tx = tx * tx * (3.f - 2.f * tx);
    ty = ty * ty * (3.f - 2.f * ty);
    float a = LatticeValue(seed, ix, iy), b = LatticeValue(seed, ix + 1, iy);
    float c = LatticeValue(seed, ix, iy + 1), d = LatticeValue(seed, ix + 1, iy + 1);
    float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

}  // namespace

namespace {
// Rounds toward minus infinity: FloorDiv(-1, 4) is -1 where -1 / 4 is 0, so pixels left of zero
// belong to cell -1.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

float PixelNoise(uint64_t seed, int x, int y, int cx, int cy) {
    int ix = FloorDiv(x, cx), iy = FloorDiv(y, cy);
    float tx = static_cast<float>(x - ix * cx) / static_cast<float>(cx);
    float ty = static_cast<float>(y - iy * cy) / static_cast<float>(cy);
    return SmoothCell(seed, ix, iy, tx, ty);
}
}  // namespace

float PixelFbm(uint64_t seed, int x, int y, int cellX, int cellY, int octaves, float gain) {
    float sum = 0, weight = 1, norm = 0;
    int cx = std::max(cellX, 1), cy = std::max(cellY, 1);
    // Weights are divided by their sum at the end, keeping the result in one layer's 0..1 range.
    // Three octaves at gain 0.5 weigh 1, 0.5 and 0.25 (norm 1.75); a 5-pixel cell shrinks to 2,
    // then 1.
    for (int o = 0; o < octaves; ++o) {
        // Each layer is shifted a little so lattice lines do not stack up.
        sum += weight * PixelNoise(seed + static_cast<uint64_t>(o) * 7919, x + 3 * o, y + 5 * o, cx, cy);
        norm += weight;
        weight *= gain;
        cx = std::max(cx / 2, 1);
        cy = std::max(cy / 2, 1);
    }
    return sum / norm;
}

Image MaskOf(const Image& sprite) {
    Image mask(sprite.Width(), sprite.Height(), platform::kWhite);
    for (int y = 0; y < sprite.Height(); ++y)
        for (int x = 0; x < sprite.Width(); ++x)
            if (sprite.At(x, y) != platform::kBlack) mask.Set(x, y, platform::kBlack);
    return mask;
}

Image CentreOn(const Image& src, int width, int height) {
    Image out(width, height);
    // An odd size difference puts the extra pixel right or below: 21 wide in 24 starts at column
    // 1.
    Overlay(out, src, (width - src.Width()) / 2, (height - src.Height()) / 2);
    return out;
}

void Overlay(Image& dst, const Image& src, int x, int y) {
    for (int sy = 0; sy < src.Height(); ++sy)
        for (int sx = 0; sx < src.Width(); ++sx)
            if (uint32_t c = src.At(sx, sy); c != platform::kBlack) dst.Plot(x + sx, y + sy, c);
}

}  // namespace assets::art
