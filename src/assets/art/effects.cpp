// The shot, the explosion and the power-up orb: small procedural paintings.
#include <array>

#include "assets/art/art.h"

namespace assets::art {

namespace {

// 2 x 2 ordered dither, in quarters of a step.
float Dither(int x, int y) {
    static constexpr std::array<float, 4> kBayer{-0.375f, 0.125f, 0.375f, -0.125f};
    return kBayer[static_cast<size_t>((y & 1) * 2 + (x & 1))];
}

// Snaps t in [0, 1] to one of `levels` steps, dithering across the steps
// (`dither` 0 gives clean bands, 1 a full checker between two steps).
float Quantise(float t, int levels, int x, int y, float dither = 1.f) {
    float steps = static_cast<float>(levels - 1);
    return Clamp01(static_cast<float>(ToInt(t * steps + dither * Dither(x, y))) / steps);
}

}  // namespace

// A beam one pixel high in the middle row, columns 3 to 19: dark teal at its
// tail, white-cyan at its leading end. It brightens quickly, so most of it
// is far lighter than any gas of the backgrounds and reads over the
// brightest nebula, not only over black.
Image PaintShot() {
    Image img(21, 5);
    const Gradient beam(
        {C(0, 72, 84), C(40, 190, 215), C(120, 235, 255), C(190, 250, 255), C(235, 255, 255)});
    for (int x = 3; x <= 19; ++x) img.Set(x, 2, Pack(beam.At(static_cast<float>(x - 3) / 16.f)));
    return img;
}

// A still fireball: a cluster of billows with a white core, yellow and
// orange flame, a pink rim along its lower edge, and yellow-green sparks
// flying off.
Image PaintExplosion() {
    constexpr int kW = 64, kH = 57;
    Image img(kW, kH);
    Rng rng(0x0E4B1A57ULL);

    struct Billow {
        float X, Y, R;
    };
    const float cx = 31.5f, cy = 29.f;
    std::vector<Billow> billows{{cx, cy, 17.f}};
    for (int k = 0; k < 9; ++k) {
        float a = static_cast<float>(k) * 6.2831853f / 9.f + rng.Range(-0.25f, 0.25f);
        float d = rng.Range(9.f, 13.f);
        billows.push_back({cx + d * std::cos(a), cy + d * 0.92f * std::sin(a), rng.Range(7.f, 10.5f)});
    }

    // Each pixel belongs to the billow it lies deepest in; the billow is lit
    // like a puff of smoke from the upper left, and the whole ball is
    // hottest in its middle.
    const Gradient flame({C(140, 34, 30), C(200, 66, 36), C(240, 120, 42), C(255, 172, 56), C(255, 220, 90),
                          C(255, 240, 160), C(255, 255, 240)});
    const Colour pink = C(230, 110, 150), pinkDeep = C(176, 70, 112);
    std::vector<float> ts(static_cast<size_t>(kW) * kH, -1.f);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            const float turb = (PixelFbm(0xF1AEULL, x, y, 5, 5, 3) - 0.5f);
            float depth = -1.f, puff = 0.f;
            for (const Billow& b : billows) {
                float dx = px - b.X, dy = py - b.Y, d = std::sqrt(dx * dx + dy * dy) / b.R;
                float v = 1.f - d + turb * 0.45f;
                if (v > depth) {
                    depth = v;
                    // Lit side of the puff: up and to the left.
                    puff = Clamp01(0.5f - (dx + dy) / (b.R * 2.2f));
                }
            }
            if (depth <= 0.f) continue;
            float gx = (px - cx) / 26.f, gy = (py - cy + 3.f) / 24.f;
            float core = Clamp01(1.f - std::sqrt(gx * gx + gy * gy));
            ts[static_cast<size_t>(y) * kW + x] = Clamp01(0.62f * core + 0.42f * puff + 0.3f * turb + 0.05f);
        }
    }
    auto tAt = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= kW || y >= kH) return -1.f;
        return ts[static_cast<size_t>(y) * kW + x];
    };
    auto hAt = tAt;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            float t = tAt(x, y);
            if (t < 0.f) continue;
            Colour c = flame.At(Quantise(t, 13, x, y, 0.6f));
            bool edge =
                tAt(x + 1, y) < 0.f || tAt(x - 1, y) < 0.f || tAt(x, y + 1) < 0.f || tAt(x, y - 1) < 0.f;
            // The lower rim glows pink, strongest at the bottom.
            float low = Smooth(cy, cy + 20.f, static_cast<float>(y));
            bool nearEdge = edge || tAt(x, y + 2) < 0.f || tAt(x + 2, y) < 0.f || tAt(x, y + 3) < 0.f;
            if (nearEdge && low > 0.f) c = Mix(c, pink, Quantise(low, 3, x, y));
            if (edge) c = low > 0.25f ? pinkDeep : C(150, 44, 32);
            img.Set(x, y, Pack(c));
        }
    }

    // Sparks: single bright pixels and short streaks beyond the fireball.
    const std::array<uint32_t, 3> spark{0xC8FF5A, 0xA8F040, 0xE8FFA0};
    for (int k = 0; k < 26; ++k) {
        float a = rng.Range(0.f, 6.2831853f);
        float d = rng.Range(22.f, 30.f);
        int x = ToInt(cx + d * std::cos(a)), y = ToInt(cy + d * 0.9f * std::sin(a));
        if (x < 1 || y < 1 || x >= kW - 1 || y >= kH - 1 || hAt(x, y) >= 0.f || hAt(x + 1, y) >= 0.f ||
            hAt(x - 1, y) >= 0.f || hAt(x, y + 1) >= 0.f || hAt(x, y - 1) >= 0.f)
            continue;
        uint32_t c = spark[static_cast<size_t>(k) % spark.size()];
        img.Set(x, y, c);
        if (k % 3 == 0) {  // a streak pointing away from the centre
            int tx = x - ToInt(std::cos(a)), ty = y - ToInt(std::sin(a));
            if (hAt(tx, ty) < 0.f) img.Set(tx, ty, 0x6E9A28);
        }
    }
    return img;
}

// The power-up: a glowing yellow orb with a dark amber rim. Each frame turns
// the swirl inside it and lets the outline breathe by a pixel.
Image PaintPowerup(int frame) {
    static constexpr std::array<int, 5> kW{21, 21, 21, 21, 24}, kH{22, 22, 22, 21, 24};
    const int f = frame < 0 ? 0 : (frame > 4 ? 4 : frame);
    const int w = kW[static_cast<size_t>(f)], h = kH[static_cast<size_t>(f)];
    Image img(w, h);
    const float cx = static_cast<float>(w) / 2.f, cy = static_cast<float>(h) / 2.f;
    const float rx = cx - 0.2f, ry = cy - 0.2f;
    const float phase = static_cast<float>(f) * 1.2566371f;  // a fifth of a turn a frame

    auto inside = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h) return false;
        float dx = (static_cast<float>(x) + 0.5f - cx) / rx, dy = (static_cast<float>(y) + 0.5f - cy) / ry;
        float a = std::atan2(dy, dx);
        float wobble = 1.f - 0.035f * (1.f + std::sin(3.f * a + phase * 2.f)) -
                       0.02f * (1.f + std::sin(7.f * a - phase));
        return dx * dx + dy * dy <= wobble * wobble;
    };

    const Gradient glow({C(150, 96, 4), C(215, 150, 20), C(255, 205, 50), C(255, 230, 80), C(255, 244, 160),
                         C(255, 253, 225)});
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!inside(x, y)) continue;
            float dx = (static_cast<float>(x) + 0.5f - cx) / rx,
                  dy = (static_cast<float>(y) + 0.5f - cy) / ry;
            float r = std::sqrt(dx * dx + dy * dy);
            // Brightest a little up and left of the middle, like a lit sphere.
            float lx = dx + 0.3f, ly = dy + 0.34f;
            float light = 1.f - std::sqrt(lx * lx + ly * ly) * 0.62f - r * r * 0.35f;
            float swirl = 0.09f * std::sin(3.f * std::atan2(dy, dx) + 6.f * r - phase);
            float t = Clamp01(light + swirl * r * (1.f - r) * 4.f);
            uint32_t c = Pack(glow.At(Quantise(t, 9, x, y, 0.4f)));
            bool edge = !inside(x + 1, y) || !inside(x - 1, y) || !inside(x, y + 1) || !inside(x, y - 1);
            if (edge) c = platform::Rgb(120, 80, 0);
            img.Set(x, y, c);
        }
    }
    // A small glint up and to the left.
    int gx = ToInt(cx - rx * 0.42f), gy = ToInt(cy - ry * 0.45f);
    img.Plot(gx, gy, 0xFFFFFF);
    img.Plot(gx + 1, gy, 0xFFFCE8);
    img.Plot(gx, gy + 1, 0xFFFCE8);
    return img;
}

}  // namespace assets::art
