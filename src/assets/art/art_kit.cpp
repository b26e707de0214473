#include "assets/art/art_kit.h"

namespace assets::art {

Colour Gradient::At(float t) const {
    if (stops_.empty()) return Colour{};
    if (stops_.size() == 1) return stops_.front();
    float pos = Clamp01(t) * static_cast<float>(stops_.size() - 1);
    int i = std::min(FloorInt(pos), static_cast<int>(stops_.size()) - 2);
    return Mix(stops_[static_cast<size_t>(i)], stops_[static_cast<size_t>(i) + 1],
               pos - static_cast<float>(i));
}

float LatticeValue(uint64_t seed, int x, int y) {
    uint64_t h = seed ^ (static_cast<uint64_t>(static_cast<uint32_t>(x)) * 0x9E3779B97F4A7C15ULL) ^
                 (static_cast<uint64_t>(static_cast<uint32_t>(y)) * 0xC2B2AE3D27D4EB4FULL);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 29;
    return static_cast<float>(h >> 40) * (1.0f / 16777216.0f);
}

namespace {
int Wrap(int v, int period) {
    if (period <= 0) return v;
    int m = v % period;
    return m < 0 ? m + period : m;
}
}  // namespace

WrapNoise::WrapNoise(uint64_t seed, float cell, int periodX, int periodY)
    : seed_(seed), inv_(1.0f / cell), px_(periodX), py_(periodY) {}

float WrapNoise::At(float x, float y) const {
    float fx = x * inv_, fy = y * inv_;
    int ix = FloorInt(fx), iy = FloorInt(fy);
    float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
    tx = tx * tx * (3.f - 2.f * tx);
    ty = ty * ty * (3.f - 2.f * ty);
    int x0 = Wrap(ix, px_), x1 = Wrap(ix + 1, px_), y0 = Wrap(iy, py_), y1 = Wrap(iy + 1, py_);
    float a = LatticeValue(seed_, x0, y0), b = LatticeValue(seed_, x1, y0);
    float c = LatticeValue(seed_, x0, y1), d = LatticeValue(seed_, x1, y1);
    float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

float Fbm(uint64_t seed, float x, float y, int octaves, float gain) {
    float sum = 0, weight = 1, norm = 0, scale = 1;
    for (int o = 0; o < octaves; ++o) {
        WrapNoise n(seed + static_cast<uint64_t>(o) * 7919, 1.0f, 0, 0);
        sum += weight * n.At(x * scale, y * scale);
        norm += weight;
        weight *= gain;
        scale *= 2.f;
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

Image Transpose(const Image& src) {
    Image out(src.Height(), src.Width());
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x) out.Set(y, x, src.At(x, y));
    return out;
}

Image MirrorY(const Image& src) {
    Image out(src.Width(), src.Height());
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x) out.Set(x, src.Height() - 1 - y, src.At(x, y));
    return out;
}

Image CentreOn(const Image& src, int width, int height) {
    Image out(width, height);
    Overlay(out, src, (width - src.Width()) / 2, (height - src.Height()) / 2);
    return out;
}

void Overlay(Image& dst, const Image& src, int x, int y) {
    for (int sy = 0; sy < src.Height(); ++sy)
        for (int sx = 0; sx < src.Width(); ++sx)
            if (uint32_t c = src.At(sx, sy); c != platform::kBlack) dst.Plot(x + sx, y + sy, c);
}

}  // namespace assets::art
