// The artist's toolbox: colours, a seeded random source, noise that wraps,
// and the small image operations every generator shares.
//
// All pictures of the game are painted by code at start-up. Nothing here
// reads the clock or a file, so every run paints the same pixels.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/arith.h"
#include "platform/windowing/image.h"

namespace assets::art {

using platform::Image;

// Float to whole pixel or colour value: ties to even, like every conversion
// of the game.
inline int ToInt(double v) { return platform::RoundHalfEven(v); }
// The whole number at or below v.
inline int FloorInt(float v) {
    int i = ToInt(v);
    return static_cast<float>(i) > v ? i - 1 : i;
}

// A colour with float channels on the 0..255 scale, for mixing and shading.
struct Colour {
    float R = 0, G = 0, B = 0;
};

constexpr Colour C(int r, int g, int b) {
    return Colour{static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)};
}
inline Colour Unpack(uint32_t c) { return C(platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c)); }
inline Colour operator+(Colour a, Colour b) { return {a.R + b.R, a.G + b.G, a.B + b.B}; }
inline Colour operator*(Colour a, float k) { return {a.R * k, a.G * k, a.B * k}; }
inline Colour Mix(Colour a, Colour b, float t) {
    return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}
inline int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
inline uint32_t Pack(Colour c) {
    return platform::Rgb(Clamp255(ToInt(c.R)), Clamp255(ToInt(c.G)), Clamp255(ToInt(c.B)));
}
// Adds light (screen-like, clamped) to a packed pixel.
inline uint32_t AddLight(uint32_t px, Colour light) { return Pack(Unpack(px) + light); }

inline float Clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }
inline float Smooth(float e0, float e1, float x) {
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.f - 2.f * t);
}

// A colour ramp sampled at t in [0, 1] between evenly spaced stops.
class Gradient {
public:
    explicit Gradient(std::vector<Colour> stops) : stops_(std::move(stops)) {}
    Colour At(float t) const;

private:
    std::vector<Colour> stops_;
};

// Seeded, deterministic random numbers (SplitMix64): the same seed paints
// the same picture on every machine.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint64_t Next() {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    float Uniform() { return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f); }
    float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }
    // Uniform integer in [0, n).
    int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }

private:
    uint64_t s_;
};

// Hash of a lattice point to [0, 1).
inline float LatticeValue(uint64_t seed, int x, int y) {
    uint32_t h = static_cast<uint32_t>(seed) ^ static_cast<uint32_t>(seed >> 32);
    h ^= static_cast<uint32_t>(x) * 0x8DA6B343U;
    h ^= static_cast<uint32_t>(y) * 0xD8163841U;
    h ^= h >> 16;
    h *= 0x7FEB352DU;
    h ^= h >> 15;
    h *= 0x846CA68BU;
    h ^= h >> 16;
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

// Smooth value noise on a lattice of `cell`-pixel squares that repeats every
// periodX cells across and periodY cells down, so a picture built from it
// wraps without a seam when the period matches its width.
class WrapNoise {
public:
    WrapNoise(uint64_t seed, int cell, int periodX, int periodY);
    float At(float x, float y) const;  // 0..1
    // The same at whole pixel positions (x, y >= 0), without any rounding.
    float AtPixel(int x, int y) const;

private:
    float Blend(int ix, int iy, float tx, float ty) const;
    uint64_t seed_;
    int cell_;
    float inv_;
    int px_, py_;
};

// Fractal sum of value noise at whole pixel positions: the first layer has
// cells of cellX x cellY pixels, each further layer half that size and
// `gain` times the weight. Needs no rounding, so it is the fast choice for
// pictures painted pixel by pixel.
float PixelFbm(uint64_t seed, int x, int y, int cellX, int cellY, int octaves, float gain = 0.5f);

// The mask rule: black where the sprite is opaque (any non-black pixel),
// white where the background shows.
Image MaskOf(const Image& sprite);

// Geometry of whole pictures.
Image CentreOn(const Image& src, int width, int height);  // on black
// Copies src into dst at (x, y), skipping pure black source pixels.
void Overlay(Image& dst, const Image& src, int x, int y);

}  // namespace assets::art
