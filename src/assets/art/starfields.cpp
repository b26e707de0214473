// The two background strips, painted back to front: dim far clouds, layered
// nebula gas in each strip's own colours with bright filaments and dark
// dust lanes, a dense star field in four magnitudes, and a handful of
// objects that are each a small painting of their own. docs/backgrounds.md
// says how to change them.
//
// Both strips are 2000 pixels wide and wrap: the gas tiles every 2000
// pixels across and over the strip's height down, stars that reach past an
// edge continue at the other, and no object comes near either end.
#include <array>

#include "assets/art/art.h"

namespace assets::art {

namespace {

constexpr int kStripWidth = 2000;
constexpr float kPi = 3.14159265f;

// The sun of both strips stands far to the left and a little above.
struct Light3 {
    float X, Y, Z;
};
constexpr Light3 kSun{-0.80f, -0.36f, 0.48f};  // normalised

int WrapX(int x) {
    int m = x % kStripWidth;
    return m < 0 ? m + kStripWidth : m;
}

void AddAt(Image& img, int x, int y, Colour c) {
    if (y < 0 || y >= img.Height()) return;
    x = WrapX(x);
    img.Set(x, y, AddLight(img.At(x, y), c));
}

// Paints `c` over the pixel with opacity a (0..1).
void BlendAt(Image& img, int x, int y, Colour c, float a) {
    if (x < 0 || y < 0 || x >= img.Width() || y >= img.Height() || a <= 0.f) return;
    img.Set(x, y, Pack(Mix(Unpack(img.At(x, y)), c, Clamp01(a))));
}

uint32_t Hash32(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8DA6B343U ^ y * 0xD8163841U ^ seed * 0xCB1AB31FU;
    h ^= h >> 15;
    h *= 0x2C1B3C6DU;
    h ^= h >> 12;
    return h;
}

// --- the gas ----------------------------------------------------------------
//
// The gas is worked out on a grid of 250 x 88 points (every eighth column,
// rows a little under four pixels apart) and spread over the pixels in whole
// numbers, which keeps it fast. Every noise behind it tiles that grid, so
// the strip runs on without a seam from column 1999 to column 0 and from its
// bottom row to its top row.

constexpr int kGridStep = 8;                     // columns between grid points
constexpr int kGridW = kStripWidth / kGridStep;  // grid points across
constexpr int kGridH = 88;                       // grid rows, stretched over the strip's height
constexpr int kSub = 16;                         // noise positions in sixteenths of a grid step
constexpr int kSpanX = kGridW * kSub, kSpanY = kGridH * kSub;

int WrapInt(int v, int period) {
    int m = v % period;
    return m < 0 ? m + period : m;
}

float Ridge(float n) { return 1.f - std::abs(2.f * n - 1.f); }

// Four independent fractal noises at once, tiling the grid: octave k has
// (nx << k) x (ny << k) lattice points over the whole strip, each holding
// four random values that share one interpolation.
class TileFbm4 {
public:
    using Value = std::array<float, 4>;

    TileFbm4(uint64_t seed, int nx, int ny, int octaves, float gain = 0.5f) {
        float weight = 1.f, norm = 0.f;
        for (int o = 0; o < octaves; ++o) {
            Octave oc{nx << o, ny << o, weight, {}};
            oc.V.resize(static_cast<size_t>(oc.Nx) * oc.Ny);
            const uint64_t s = seed + static_cast<uint64_t>(o) * 7919;
            for (int j = 0; j < oc.Ny; ++j)
                for (int i = 0; i < oc.Nx; ++i)
                    for (size_t c = 0; c < 4; ++c)
                        oc.V[static_cast<size_t>(j) * oc.Nx + i][c] = LatticeValue(s + c * 104729, i, j);
            norm += weight;
            weight *= gain;
            octaves_.push_back(std::move(oc));
        }
        inv_ = 1.f / norm;
    }

    // The four noises at (p, q), in sixteenths of a grid step; any values
    // wrap round the strip.
    Value At(int p, int q) const {
        p = WrapInt(p, kSpanX);
        q = WrapInt(q, kSpanY);
        Value sum{};
        for (const Octave& o : octaves_) {
            const int ax = p * o.Nx, ay = q * o.Ny;
            const int ix = ax / kSpanX, iy = ay / kSpanY;
            float tx = static_cast<float>(ax - ix * kSpanX) * (1.f / kSpanX);
            float ty = static_cast<float>(ay - iy * kSpanY) * (1.f / kSpanY);
            tx = tx * tx * (3.f - 2.f * tx);
            ty = ty * ty * (3.f - 2.f * ty);
            const int ix1 = ix + 1 == o.Nx ? 0 : ix + 1, iy1 = iy + 1 == o.Ny ? 0 : iy + 1;
            const Value& a = o.V[static_cast<size_t>(iy) * o.Nx + ix];
            const Value& b = o.V[static_cast<size_t>(iy) * o.Nx + ix1];
            const Value& c = o.V[static_cast<size_t>(iy1) * o.Nx + ix];
            const Value& d = o.V[static_cast<size_t>(iy1) * o.Nx + ix1];
            for (size_t k = 0; k < 4; ++k) {
                const float top = a[k] + (b[k] - a[k]) * tx, bottom = c[k] + (d[k] - c[k]) * tx;
                sum[k] += o.Weight * (top + (bottom - top) * ty);
            }
        }
        for (float& v : sum) v *= inv_;
        return sum;
    }

private:
    struct Octave {
        int Nx, Ny;
        float Weight;
        std::vector<Value> V;
    };
    std::vector<Octave> octaves_;
    float inv_ = 1.f;
};

// The look of one strip's gas: large, dim clouds of a cool colour far
// behind; nearer gas whose hue drifts along the strip between three colours
// of the strip's own, billowing, with bright filaments where it is thickest
// and a few clouds in an accent colour; dark dust lanes in front of it all.
struct GasStyle {
    uint64_t Seed;
    Colour Far;                  // the far clouds, dim and cool
    std::array<Colour, 3> Hues;  // the near gas drifts between these
    Colour Accent;               // a contrasting colour that takes over a few clouds
    Colour Filament;             // the bright edges inside the gas
    float Cover;                 // noise level where the near gas begins (lower: more of it)
    float Strength;              // how bright the near gas gets
    float Dust;                  // how much light the dust lanes swallow (0..1)
};

// One grid point: the gas colour, channels times 16.
struct GasPoint {
    int R, G, B;
};

// The gas of one strip, worked out one grid row at a time, so the painting
// needs no more than a few rows of it at once.
class GasField {
public:
    explicit GasField(const GasStyle& st)
        : st_(st),
          // Broad shapes: the warp of the gas, the far clouds and the drift of the hue.
          broad_(st.Seed, 8, 2, 3),
          // The near gas: its density, the accent, its billows and its filaments.
          gas_(st.Seed + 1, 8, 2, 5, 0.6f),
          // Dust lanes, where they run, and a few dark clouds.
          dust_(st.Seed + 2, 6, 2, 3, 0.6f),
          hues_({st.Hues[0], st.Hues[1], st.Hues[2]}) {}

    // Grid row gy: the gas colour of every point, and in `veil` how much of
    // the far stars' light comes through the dust there (0..255).
    void Row(int gy, GasPoint* out, uint8_t* veil) const {
        for (int gx = 0; gx < kGridW; ++gx) {
            const int p = gx * kSub, q = gy * kSub;
            const auto b = broad_.At(p, q);
            // The gas swirls: its noise is read at a place pushed about by
            // the broad noise, up to about 40 pixels across and 25 down.
            const int pw = p + ToInt((b[0] - 0.5f) * 2.f * 80.f), qw = q + ToInt((b[1] - 0.5f) * 2.f * 100.f);
            const auto g = gas_.At(pw, qw);
            const auto d = dust_.At(pw + 37 * kSub, qw + 11 * kSub);
            // Far clouds: soft, large and dim.
            const float far = Smooth(0.34f, 0.74f, b[2]);
            Colour c = st_.Far * (0.2f + 0.8f * far);
            // Near gas: thick where the density noise is high, billowing
            // inside, its hue drifting along the strip.
            const float dens = Smooth(st_.Cover, st_.Cover + 0.36f, g[0]);
            const float body = dens * std::sqrt(dens);
            const float billow = Ridge(g[2]);
            // Here and there the accent colour takes over.
            const float accent = 1.f - Smooth(0.3f, 0.42f, g[1]);
            const Colour hue =
                Mix(hues_.At(Smooth(0.3f, 0.7f, 0.65f * b[3] + 0.35f * g[1])), st_.Accent, 0.85f * accent);
            c = c + hue * (body * st_.Strength * (0.4f + 0.8f * billow * billow));
            float fil = Ridge(g[3]);
            fil *= fil;
            fil *= fil * fil;
            c = c + st_.Filament * (fil * body * 0.6f);
            // Lanes: thin dark ridges of the dust noise, only where the lane
            // mask lets them run; and broad dark clouds.
            const float lane = Smooth(0.66f, 0.9f, Ridge(d[0])) * Smooth(0.4f, 0.58f, d[1]);
            const float cloud = Smooth(0.58f, 0.8f, d[2]) * 0.75f;
            const float shade = 1.f - st_.Dust * std::max(lane, cloud);
            c = c * shade;
            out[gx] = {ToInt(c.R * 16.f), ToInt(c.G * 16.f), ToInt(c.B * 16.f)};
            veil[gx] = static_cast<uint8_t>(Clamp255(ToInt(shade * 255.f)));
        }
    }

private:
    const GasStyle& st_;
    TileFbm4 broad_, gas_, dust_;
    Gradient hues_;
};

// Paints the gas, grid row by grid row: two grid rows blended per pixel
// row, then a fixed step per pixel along the row, and a faint grain so the
// gas looks like gas, not like a gradient. Fills `veil` (kGridW x kGridH)
// for the stars.
void PaintGas(Image& img, const GasField& field, std::vector<uint8_t>& veil, uint64_t seed) {
    const int h = img.Height();
    veil.assign(static_cast<size_t>(kGridW) * kGridH, 0);
    // Grid rows as they are needed; the first is kept for the bottom rows,
    // which blend into it.
    std::vector<GasPoint> firstRow(kGridW), upper(kGridW), lower(kGridW);
    field.Row(0, firstRow.data(), veil.data());
    // The two grid rows around the current pixel row, spread along x to
    // every column: channels times 128.
    std::array<std::vector<int>, 6> rows;
    for (auto& r : rows) r.resize(kStripWidth);
    auto spread = [&](const std::vector<GasPoint>& g, size_t first) {
        for (int gx = 0; gx < kGridW; ++gx) {
            const GasPoint& a = g[static_cast<size_t>(gx)];
            const GasPoint& b = g[static_cast<size_t>(gx + 1 == kGridW ? 0 : gx + 1)];
            for (int fx = 0; fx < kGridStep; ++fx) {
                const size_t x = static_cast<size_t>(gx * kGridStep + fx);
                rows[first][x] = a.R * (kGridStep - fx) + b.R * fx;
                rows[first + 1][x] = a.G * (kGridStep - fx) + b.G * fx;
                rows[first + 2][x] = a.B * (kGridStep - fx) + b.B * fx;
            }
        }
    };
    // The grain: the gas's light scaled by 0.875 .. 1.125, from a table read
    // at a random offset on every row.
    constexpr int kGrain = 4096;
    std::vector<int> grain(kGrain + kStripWidth);
    Rng rng(seed);
    for (int& k : grain) k = 224 + rng.Below(65);
    int top = -1;
    for (int y = 0; y < h; ++y) {
        const int fy = y * kGridH * 256 / h;
        const int gy = fy >> 8, wy = fy & 255;
        if (gy != top) {
            // Rows only ever move down by one grid row.
            if (gy == 0)
                upper = firstRow;
            else
                std::swap(upper, lower);
            if (gy + 1 == kGridH)
                lower = firstRow;
            else
                field.Row(gy + 1, lower.data(), veil.data() + static_cast<size_t>(gy + 1) * kGridW);
            spread(upper, 0);
            spread(lower, 3);
            top = gy;
        }
        // Each channel has its grain of its own, so the gas is a fine mix
        // of neighbouring colours rather than one colour at grainy levels.
        const int* __restrict gr = grain.data() + rng.Below(kGrain);
        const int* __restrict gg = grain.data() + rng.Below(kGrain);
        const int* __restrict gb = grain.data() + rng.Below(kGrain);
        const int* __restrict r0 = rows[0].data();
        const int* __restrict g0 = rows[1].data();
        const int* __restrict b0 = rows[2].data();
        const int* __restrict r1 = rows[3].data();
        const int* __restrict g1 = rows[4].data();
        const int* __restrict b1 = rows[5].data();
        uint32_t* __restrict out = img.Row(y);
        for (int x = 0; x < kStripWidth; ++x) {
            // Channel times 128, times the grain (256 for 1).
            const int r = ((r0[x] * (256 - wy) + r1[x] * wy) >> 8) * gr[x];
            const int g = ((g0[x] * (256 - wy) + g1[x] * wy) >> 8) * gg[x];
            const int b = ((b0[x] * (256 - wy) + b1[x] * wy) >> 8) * gb[x];
            out[x] = platform::Rgb(std::min(r >> 15, 255), std::min(g >> 15, 255), std::min(b >> 15, 255));
        }
    }
}

// --- the stars --------------------------------------------------------------

void AddWrapped(Image& img, int x, int y, Colour c) {
    const int h = img.Height();
    y %= h;
    if (y < 0) y += h;
    AddAt(img, x, y, c);
}

// A dense star field in four magnitudes: thousands of faint specks and
// dim stars, dimmed where the dust lies in front of them; a few hundred
// bright ones with a touch of light round them; and a few dozen of the
// nearest with a soft glow and a small cross. Mostly bluish and white, a
// few warm.
void PaintStarField(Image& img, const std::vector<uint8_t>& veilGrid, uint64_t seed) {
    Rng rng(seed);
    const int h = img.Height();
    const std::array<Colour, 3> bluish{C(170, 190, 255), C(200, 215, 255), C(150, 175, 240)};
    const std::array<Colour, 2> white{C(240, 240, 240), C(255, 250, 244)};
    const std::array<Colour, 2> warm{C(255, 214, 170), C(255, 190, 140)};
    auto tint = [&] {
        const float pick = rng.Uniform();
        return pick < 0.55f  ? bluish[static_cast<size_t>(rng.Below(3))]
               : pick < 0.9f ? white[static_cast<size_t>(rng.Below(2))]
                             : warm[static_cast<size_t>(rng.Below(2))];
    };
    // How much light comes through the dust at a pixel, 0..1.
    auto veil = [&](int x, int y) {
        return static_cast<float>(veilGrid[static_cast<size_t>(y * kGridH / h) * kGridW + x / kGridStep]) *
               (1.f / 255.f);
    };
    const std::array<std::pair<int, int>, 4> cross{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
    // Far specks and dim stars: one pixel each.
    for (int i = 0; i < 11000; ++i) {
        const int x = rng.Below(kStripWidth), y = rng.Below(h);
        const Colour t = tint();
        const float v = veil(x, y);
        AddAt(img, x, y, t * (rng.Range(0.1f, 0.26f) * v));
    }
    for (int i = 0; i < 2600; ++i) {
        const int x = rng.Below(kStripWidth), y = rng.Below(h);
        const Colour t = tint();
        AddAt(img, x, y, t * (rng.Range(0.32f, 0.68f) * (0.3f + 0.7f * veil(x, y))));
    }
    // Bright stars, a little light spilling to their neighbours.
    for (int i = 0; i < 420; ++i) {
        const int x = rng.Below(kStripWidth), y = rng.Below(h);
        const Colour t = tint();
        const float b = rng.Range(0.7f, 1.f);
        AddWrapped(img, x, y, t * b);
        for (auto [dx, dy] : cross) AddWrapped(img, x + dx, y + dy, t * (0.22f * b));
    }
    // The nearest: a white-hot centre, a soft glow in the star's colour and a
    // small cross of light.
    for (int i = 0; i < 44; ++i) {
        const int x = rng.Below(kStripWidth), y = rng.Below(h);
        const Colour t = tint();
        const float size = rng.Range(1.6f, 2.8f);
        const int reach = ToInt(size * 2.6f);
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                const float d2 = static_cast<float>(dx * dx + dy * dy);
                const float glow = std::exp(-d2 / (2.f * size * size)) * 0.55f;
                if (glow > 0.01f) AddWrapped(img, x + dx, y + dy, t * glow);
            }
        AddWrapped(img, x, y, C(255, 255, 255));
        const int arm = 3 + rng.Below(3);
        for (int k = 1; k <= arm; ++k) {
            const float f = 0.7f * (1.f - static_cast<float>(k) / static_cast<float>(arm + 1));
            for (auto [dx, dy] : cross) AddWrapped(img, x + k * dx, y + k * dy, t * f);
        }
    }
}

// --- the shaded sphere ---------------------------------------------------

// A point on a sphere seen by the viewer: its normal and whether it is lit.
struct SpherePoint {
    float Nx, Ny, Nz;  // unit normal, z toward the viewer
    float Lat, Lon;    // after tilting the pole `tilt` radians toward the viewer
    float Diffuse;     // light from the sun, 0 on the night side
    float Cover;       // how much of the pixel the disc covers (edge smoothing)
};

bool SphereAt(float px, float py, float cx, float cy, float r, float tilt, SpherePoint& out) {
    float dx = px - cx, dy = py - cy;
    float d = std::sqrt(dx * dx + dy * dy);
    out.Cover = Clamp01(r - d + 0.5f);
    if (out.Cover <= 0.f) return false;
    float nx = dx / r, ny = dy / r, n2 = std::min(nx * nx + ny * ny, 1.f);
    float nz = std::sqrt(1.f - n2);
    out.Nx = nx, out.Ny = ny, out.Nz = nz;
    // Tilt the pole toward the viewer so bands and lines curve like a ball's.
    float ct = std::cos(tilt), st = std::sin(tilt);
    float yr = ny * ct + nz * st, zr = -ny * st + nz * ct;
    out.Lat = std::asin(std::clamp(yr, -1.f, 1.f));
    out.Lon = std::atan2(nx, zr);
    float lambert = nx * kSun.X + ny * kSun.Y + nz * kSun.Z;
    // A soft terminator a few pixels wide.
    out.Diffuse = Smooth(-0.06f, 0.25f, lambert) * (0.35f + 0.65f * Clamp01(lambert));
    return true;
}

// --- objects of the first strip -------------------------------------------

// A small red and white emission nebula with bright filaments and a few
// young stars inside.
void PaintNebula(Image& img, float cx, float cy, uint64_t seed) {
    const float rx = 92.f, ry = 50.f;
    const Gradient glow({C(0, 0, 0), C(60, 6, 16), C(130, 20, 34), C(196, 48, 62), C(236, 110, 124),
                         C(252, 196, 200), C(255, 244, 240)});
    const int x0 = ToInt(cx - rx - 10), x1 = ToInt(cx + rx + 10);
    const int y0 = std::max(0, ToInt(cy - ry - 10)), y1 = std::min(img.Height() - 1, ToInt(cy + ry + 10));
    // The gas is soft, so its density is worked out every second pixel and
    // blended in between.
    auto density = [&](int x, int y) {
        float px = static_cast<float>(x), py = static_cast<float>(y);
        float u = (px - cx) / rx, v = (py - cy) / ry;
        if (u * u + v * v > 1.9f) return 0.f;  // beyond the reach of the warp
        // A lopsided shape: warped by noise, fading to nothing at its edge.
        float warp = PixelFbm(seed, x, y, 50, 50, 2) - 0.5f;
        float fall = Smooth(0.f, 0.75f, 1.f - std::sqrt(u * u + v * v) + warp * 0.8f);
        if (fall <= 0.f) return 0.f;
        // Billowing gas, brightest toward a white heart left of centre, with
        // soft pale wisps running through it.
        float body = PixelFbm(seed + 11, x, y, 33, 33, 3);
        float wisp = 1.f - std::abs(2.f * PixelFbm(seed + 23, x, y, 45, 25, 2) - 1.f);
        float hu = (px - cx + 22.f) / 40.f, hv = (py - cy + 4.f) / 26.f;
        float heart = Clamp01(1.f - std::sqrt(hu * hu + hv * hv));
        float w2 = wisp * wisp;
        return fall * (0.25f + 1.2f * body * body) + w2 * w2 * wisp * fall * 0.3f +
               heart * heart * 0.55f * body;
    };
    const int gw = (x1 - x0) / 2 + 2, gh = (y1 - y0) / 2 + 2;
    std::vector<float> grid(static_cast<size_t>(gw) * gh);
    for (int gy = 0; gy < gh; ++gy)
        for (int gx = 0; gx < gw; ++gx)
            grid[static_cast<size_t>(gy) * gw + gx] = density(x0 + 2 * gx, y0 + 2 * gy);
    for (int y = y0; y <= y1; ++y) {
        const int gy = (y - y0) / 2;
        const float ty = (y - y0) % 2 ? 0.5f : 0.f;
        for (int x = x0; x <= x1; ++x) {
            const int gx = (x - x0) / 2;
            const float tx = (x - x0) % 2 ? 0.5f : 0.f;
            const float* g0 = &grid[static_cast<size_t>(gy) * gw + gx];
            const float* g1 = g0 + gw;
            const float top = g0[0] + (g0[1] - g0[0]) * tx, bottom = g1[0] + (g1[1] - g1[0]) * tx;
            const float t = Clamp01((top + (bottom - top) * ty) * 0.95f);
            if (t < 0.03f) continue;
            AddAt(img, x, y, glow.At(t) * 0.92f);
        }
    }
    Rng rng(seed);
    for (int k = 0; k < 7; ++k) {
        int x = ToInt(cx + rng.Range(-0.6f, 0.6f) * rx), y = ToInt(cy + rng.Range(-0.5f, 0.5f) * ry);
        AddAt(img, x, y, C(200, 210, 255));
        for (auto [dx, dy] : std::array<std::pair<int, int>, 4>{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}})
            AddAt(img, x + dx, y + dy, C(90, 90, 120));
    }
}

// A grey spherical space station: plated in panels, an equatorial band of
// lights, lit windows on its night side, a mast with a red beacon.
void PaintSphereStation(Image& img, float cx, float cy, float r) {
    // The mast first, so the sphere covers its foot.
    for (int y = ToInt(cy - r - 9); y <= ToInt(cy - r + 2); ++y)
        BlendAt(img, ToInt(cx - 3), y, C(120, 124, 132), 1.f);
    BlendAt(img, ToInt(cx - 3), ToInt(cy - r - 10), C(255, 70, 60), 1.f);
    for (int x = ToInt(cx - 6); x <= ToInt(cx); ++x)
        BlendAt(img, x, ToInt(cy - r - 5), C(100, 104, 112), 1.f);
    for (int y = ToInt(cy + r - 2); y <= ToInt(cy + r + 5); ++y)
        BlendAt(img, ToInt(cx + 4), y, C(80, 84, 92), 1.f);

    const int x0 = ToInt(cx - r - 1), x1 = ToInt(cx + r + 1), y0 = ToInt(cy - r - 1), y1 = ToInt(cy + r + 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            SpherePoint s;
            if (!SphereAt(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, cx, cy, r, -0.3f, s))
                continue;
            float lat = s.Lat * 180.f / kPi, lon = s.Lon * 180.f / kPi;
            // Plates: seams every 22.5 degrees of latitude and 30 of longitude,
            // neighbouring plates a shade apart.
            float latLine = std::abs(std::remainder(lat, 22.5f)),
                  lonLine = std::abs(std::remainder(lon, 30.f));
            float plate = 1.f;
            if (latLine < 0.8f || lonLine < 1.0f * (1.f + std::abs(lat) / 50.f)) plate = 0.84f;
            int pi = FloorInt(lat / 22.5f) + FloorInt(lon / 30.f);
            if ((pi & 1) == 0) plate *= 0.95f;
            bool band = std::abs(lat) < 3.2f;
            Colour hull = band ? C(92, 96, 106) : C(168, 172, 180);
            Colour c = hull * (plate * (0.12f + 0.95f * s.Diffuse));
            // Rim light on the sunward limb.
            c = c + C(60, 64, 80) * (Smooth(0.8f, 1.f, std::sqrt(s.Nx * s.Nx + s.Ny * s.Ny)) * s.Diffuse);
            // Windows: a grid of small lights, bright on the night side.
            uint32_t h = Hash32(static_cast<uint32_t>(ToInt(lon / 6.f) + 1000),
                                static_cast<uint32_t>(ToInt(lat / 5.f) + 1000), 77U);
            bool window =
                (std::abs(std::remainder(lon, 6.f)) < 1.3f && std::abs(std::remainder(lat, 5.f)) < 0.9f &&
                 (h & 3U) == 0U && s.Nz > 0.35f && s.Diffuse < 0.55f);
            if (window) c = Mix(c, C(255, 226, 150), 1.f - s.Diffuse * 0.6f);
            if (band && std::abs(lat) < 1.2f && (ToInt(lon / 4.f) % 3 == 0) && s.Nz > 0.3f)
                c = Mix(c, C(200, 230, 255), 0.8f);
            BlendAt(img, x, y, c, s.Cover);
        }
    }
}

// A planet with bands that follow its curvature, a terminator and a thin
// bright atmosphere on its lit limb. `bands` colours the latitudes.
struct PlanetStyle {
    std::vector<Colour> Bands;
    float Tilt = 0.3f;
    float Turbulence = 0.05f;
    float BandScale = 1.f;
    Colour Atmosphere = C(140, 170, 220);
    bool Storm = false;
    float Contrast = 0.32f;
};

void PaintPlanet(Image& img, float cx, float cy, float r, const PlanetStyle& style, uint64_t seed) {
    const Gradient bands(style.Bands);
    const int x0 = ToInt(cx - r - 2), x1 = ToInt(cx + r + 2), y0 = std::max(0, ToInt(cy - r - 2));
    const int y1 = std::min(img.Height() - 1, ToInt(cy + r + 2));
    std::array<float, 4> freq{}, phase{};
    Rng rng(seed);
    for (size_t k = 0; k < freq.size(); ++k)
        freq[k] = rng.Range(3.f, 11.f) * style.BandScale, phase[k] = rng.Range(0.f, 6.28f);
    // The bands by latitude, worked out once.
    constexpr int kSteps = 1024;
    constexpr float kLatRange = 3.4f;  // latitudes -1.7 .. 1.7 radians, turbulence included
    std::vector<Colour> table(kSteps);
    for (int i = 0; i < kSteps; ++i) {
        float lat = (static_cast<float>(i) / (kSteps - 1) - 0.5f) * kLatRange;
        float b = 0.f;
        for (size_t k = 0; k < freq.size(); ++k)
            b += std::sin(lat * freq[k] + phase[k]) / static_cast<float>(k + 1);
        table[static_cast<size_t>(i)] = bands.At(Clamp01(0.5f + style.Contrast * b));
    }
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            SpherePoint s;
            if (!SphereAt(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, cx, cy, r, style.Tilt,
                          s))
                continue;
            // Turbulence: wavy band edges, stretched along the bands.
            float swirl = (PixelFbm(seed + 5, x, y, 22, 7, 2) - 0.5f) * style.Turbulence * 6.f;
            float lat = s.Lat + swirl * 0.12f;
            int i = std::clamp(ToInt((lat / kLatRange + 0.5f) * (kSteps - 1)), 0, kSteps - 1);
            Colour c = table[static_cast<size_t>(i)];
            if (style.Storm) {
                float du = (s.Lon - 0.35f) / 0.32f, dv = (s.Lat - 0.32f) / 0.11f;
                float e = du * du + dv * dv;
                if (e < 1.f) c = Mix(c, e < 0.45f ? C(196, 110, 70) : C(226, 190, 150), 0.85f);
            }
            // Limb darkening, the terminator, the atmosphere on the lit side.
            float limb = 0.7f + 0.3f * s.Nz;
            c = c * (limb * (0.04f + 0.98f * s.Diffuse));
            float rim = Smooth(0.86f, 1.f, std::sqrt(s.Nx * s.Nx + s.Ny * s.Ny));
            c = c + style.Atmosphere * (rim * s.Diffuse * 0.55f);
            BlendAt(img, x, y, c, s.Cover);
        }
    }
}

// --- objects of the second strip -----------------------------------------

// A spiral galaxy seen at a slant: two arms winding out of a bright core,
// blue with pink knots, dark dust along their inner edges.
void PaintGalaxy(Image& img, float cx, float cy, uint64_t seed) {
    const float radius = 92.f, incline = 0.42f, angle = -0.3f;
    const float ca = std::cos(angle), sa = std::sin(angle);
    const float pitch = 0.36f;  // tangent of the arms' pitch angle
    const int x0 = ToInt(cx - radius - 4), x1 = ToInt(cx + radius + 4);
    const int y0 = ToInt(cy - radius * 0.65f), y1 = ToInt(cy + radius * 0.65f);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            float dx = static_cast<float>(x) - cx, dy = static_cast<float>(y) - cy;
            float u = dx * ca + dy * sa, v = (-dx * sa + dy * ca) / incline;
            float rr = std::sqrt(u * u + v * v);
            if (rr > radius) continue;
            float rn = rr / radius;
            float theta = std::atan2(v, u);
            float arm = theta - std::log(std::max(rr, 2.f) / 6.f) / pitch;
            float wave = 0.5f + 0.5f * std::cos(2.f * arm);
            float armLight = wave * wave * Smooth(0.04f, 0.2f, rn) * (1.f - Smooth(0.45f, 1.f, rn));
            float dust = std::pow(0.5f + 0.5f * std::cos(2.f * arm + 0.9f), 8.f) * Smooth(0.08f, 0.3f, rn) *
                         (1.f - rn);
            float grain = 0.5f + 1.0f * PixelFbm(seed, x, y, 10, 7, 3);
            float disc = std::exp(-rn * 3.5f) * 0.55f;
            float bulge = std::exp(-(rr * rr) / (2.f * 11.f * 11.f));
            float core = std::exp(-(rr * rr) / (2.f * 2.2f * 2.2f));
            Colour c = C(110, 130, 210) * (armLight * grain * 0.75f) +
                       C(120, 120, 150) * (disc * grain * 0.5f) + C(230, 200, 150) * (bulge * 0.7f) +
                       C(255, 250, 230) * core;
            c = c * (1.f - 0.7f * dust);
            AddAt(img, x, y, c);
        }
    }
    // Pink star-forming knots along the arms, and a few blue clusters.
    Rng rng(seed + 3);
    for (int k = 0; k < 40; ++k) {
        float rr = rng.Range(16.f, radius * 0.8f), arm = (k & 1) ? kPi : 0.f;
        float theta = arm + std::log(rr / 6.f) * (1.f / pitch) / 1.f;
        float u = rr * std::cos(theta), v = rr * std::sin(theta) * incline;
        int x = ToInt(cx + u * ca - v * sa), y = ToInt(cy + u * sa + v * ca);
        AddAt(img, x, y, (k % 3 == 0) ? C(110, 40, 70) : C(60, 70, 120));
    }
}

// A ring-shaped station seen at a slant: a tube ring on four spokes round a
// hub, lights along its outer side. Drawn with a small depth buffer so the
// near half of the ring passes in front of hub and spokes.
void PaintRingStation(Image& img, float cx, float cy) {
    const float ringR = 40.f, tubeR = 4.6f, squash = 0.42f;
    const float depthK = std::sqrt(1.f - squash * squash);
    const int bw = 100, bh = 52;
    const int bx = ToInt(cx) - bw / 2, by = ToInt(cy) - bh / 2;
    std::vector<float> zbuf(static_cast<size_t>(bw) * bh, -1e9f);
    std::vector<Colour> colour(static_cast<size_t>(bw) * bh);
    std::vector<float> cover(static_cast<size_t>(bw) * bh, 0.f);

    // A ball of radius rad at screen point (sx, sy) and depth sz, shaded as
    // a sphere; `tint` colours it, `lamp` marks a light on its outer side.
    auto ball = [&](float sx, float sy, float sz, float rad, Colour tint, bool lamp) {
        for (int y = ToInt(sy - rad - 1); y <= ToInt(sy + rad + 1); ++y) {
            for (int x = ToInt(sx - rad - 1); x <= ToInt(sx + rad + 1); ++x) {
                int lx = x - bx, ly = y - by;
                if (lx < 0 || ly < 0 || lx >= bw || ly >= bh) continue;
                float dx = (static_cast<float>(x) + 0.5f - sx) / rad,
                      dy = (static_cast<float>(y) + 0.5f - sy) / rad;
                float d2 = dx * dx + dy * dy;
                float cov = Clamp01((1.f - std::sqrt(d2)) * rad + 0.5f);
                if (cov <= 0.f) continue;
                float nz = std::sqrt(std::max(0.f, 1.f - d2));
                float z = sz + nz * rad;
                size_t i = static_cast<size_t>(ly) * bw + lx;
                if (z <= zbuf[i]) continue;
                float lambert = dx * kSun.X + dy * kSun.Y + nz * kSun.Z;
                Colour c = tint * (0.1f + 0.95f * Smooth(-0.1f, 0.9f, lambert));
                if (lamp && d2 < 0.3f) c = C(255, 224, 140);
                zbuf[i] = z, colour[i] = c, cover[i] = std::max(cover[i], cov);
            }
        }
    };
    const Colour hull = C(170, 174, 184), dark = C(110, 114, 124);
    // The ring: a tube swept round the centre.
    for (int k = 0; k < 400; ++k) {
        float phi = static_cast<float>(k) * 2.f * kPi / 400.f;
        float sx = cx + ringR * std::cos(phi), sy = cy + ringR * std::sin(phi) * squash;
        float sz = ringR * std::sin(phi) * depthK;
        bool seam = (k % 25) == 0;  // segment joints
        ball(sx, sy, sz, tubeR, seam ? dark : hull, false);
    }
    // Lights along the ring, on top of the tube.
    for (int k = 0; k < 720; k += 12) {
        float phi = static_cast<float>(k) * 2.f * kPi / 720.f;
        float sx = cx + (ringR)*std::cos(phi), sy = cy + ringR * std::sin(phi) * squash - tubeR * 0.35f;
        float sz = ringR * std::sin(phi) * depthK + tubeR * 0.9f;
        ball(sx, sy, sz, 0.9f, C(255, 224, 140), true);
    }
    // Spokes and hub.
    for (int s = 0; s < 4; ++s) {
        float phi = (static_cast<float>(s) + 0.5f) * kPi / 2.f;
        for (float t = 0.18f; t < 0.92f; t += 0.02f) {
            float sx = cx + ringR * t * std::cos(phi), sy = cy + ringR * t * std::sin(phi) * squash;
            ball(sx, sy, ringR * t * std::sin(phi) * depthK, 1.4f, dark, false);
        }
    }
    ball(cx, cy, 0.f, 8.f, hull, false);
    ball(cx, cy - 7.5f, 0.f, 2.6f, dark, false);
    ball(cx, cy + 7.5f, 0.f, 2.6f, dark, false);
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x) {
            size_t i = static_cast<size_t>(y) * bw + x;
            if (cover[i] > 0.f) BlendAt(img, bx + x, by + y, colour[i], cover[i]);
        }
    BlendAt(img, ToInt(cx), ToInt(cy - 11.f), C(255, 70, 60), 1.f);
}

// A pale golden planet with a wide ring system. The ring's near half
// passes in front of the planet, its far half behind it; the planet throws
// its shadow across the far ring and the ring shades a band of the planet.
void PaintRingedPlanet(Image& img, float cx, float cy, uint64_t seed) {
    const float r = 44.f, ringIn = 56.f, ringOut = 86.f, squash = 0.3f;
    const float depthK = std::sqrt(1.f - squash * squash);
    PlanetStyle style;
    style.Bands = {C(150, 120, 80), C(196, 166, 116), C(222, 200, 150), C(236, 220, 178), C(210, 184, 130)};
    style.Tilt = 0.32f;
    style.Turbulence = 0.03f;
    style.BandScale = 1.4f;
    style.Atmosphere = C(170, 160, 120);
    PaintPlanet(img, cx, cy, r, style, seed);

    // Ring density by radius: bands, with a dark gap two thirds out.
    auto ring = [&](float rho) {
        if (rho < ringIn || rho > ringOut) return 0.f;
        float t = (rho - ringIn) / (ringOut - ringIn);
        float d = 0.7f + 0.14f * std::sin(t * 17.f) + 0.08f * std::sin(t * 41.f + 1.f) -
                  0.25f * Smooth(0.f, 0.3f, 0.3f - t);
        if (t > 0.6f && t < 0.67f) d *= 0.08f;
        return Clamp01(d) * Smooth(0.f, 0.04f, t) * (1.f - Smooth(0.94f, 1.f, t));
    };
    const int x0 = ToInt(cx - ringOut - 2), x1 = ToInt(cx + ringOut + 2);
    const int y0 = ToInt(cy - ringOut * squash - 2), y1 = ToInt(cy + ringOut * squash + 2);
    // The ring's shadow on the planet, and the ring itself.
    for (int y = ToInt(cy - r - 1); y <= ToInt(cy + r + 1); ++y) {
        for (int x = ToInt(cx - r - 1); x <= ToInt(cx + r + 1); ++x) {
            float px = static_cast<float>(x) + 0.5f - cx, py = static_cast<float>(y) + 0.5f - cy;
            float pz2 = r * r - px * px - py * py;
            if (pz2 <= 0.f) continue;
            // Follow the sunbeam from the planet's surface to the ring plane.
            float pz = std::sqrt(pz2);
            // Ring plane: points (u, v) with screen y = v * squash, depth = v * depthK.
            // Its normal is (0, depthK, -squash).
            float nDot = kSun.Y * depthK - kSun.Z * squash;
            if (std::abs(nDot) < 1e-4f) continue;
            float t = -(py * depthK - pz * squash) / nDot;
            if (t <= 0.f) continue;
            float hx = px + kSun.X * t, hy = py + kSun.Y * t, hz = pz + kSun.Z * t;
            float v = hy * squash + hz * depthK;
            float rho = std::sqrt(hx * hx + v * v);
            float shade = ring(rho);
            if (shade > 0.f) BlendAt(img, x, y, C(20, 16, 12), shade * 0.6f);
        }
    }
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            float px = static_cast<float>(x) + 0.5f - cx, py = static_cast<float>(y) + 0.5f - cy;
            float v = py / squash;
            float rho = std::sqrt(px * px + v * v);
            float dens = ring(rho);
            if (dens <= 0.f) continue;
            bool far = v < 0.f;
            bool onPlanet = px * px + py * py < r * r;
            if (far && onPlanet) continue;  // behind the planet
            // Planet's shadow on the ring: does the beam from this ring point
            // toward the sun pass through the planet?
            float pz = v * depthK;
            float b = px * kSun.X + py * kSun.Y + pz * kSun.Z;
            float c2 = px * px + py * py + pz * pz - r * r;
            bool shadowed = b < 0.f && b * b - c2 > 0.f;
            float lit = shadowed ? 0.12f : 0.95f;
            float tone = 0.9f + 0.1f * std::sin(rho * 0.7f);
            Colour c = C(214, 198, 160) * (lit * tone);
            BlendAt(img, x, y, c, dens * 0.9f);
        }
    }
}

// Strip 1: crimson, violet and deep blue gas, far clouds of a deep blue.
const GasStyle kGas1{.Seed = 0x5EED0001ULL,
                     .Far = C(14, 20, 60),
                     .Hues = {C(34, 44, 150), C(104, 36, 150), C(160, 22, 58)},
                     .Accent = C(200, 60, 120),
                     .Filament = C(255, 150, 180),
                     .Cover = 0.49f,
                     .Strength = 0.9f,
                     .Dust = 0.85f};

// Strip 2: teal and blue gas with a little gold, far clouds of a blue-green.
const GasStyle kGas2{.Seed = 0x5EED0052ULL,
                     .Far = C(5, 20, 44),
                     .Hues = {C(18, 128, 118), C(22, 110, 150), C(30, 62, 170)},
                     .Accent = C(150, 116, 40),
                     .Filament = C(170, 240, 230),
                     .Cover = 0.485f,
                     .Strength = 1.2f,
                     .Dust = 0.85f};

// The gas and the star field of a strip, before its objects.
Image PaintSpace(int height, const GasStyle& gas, uint64_t starSeed) {
    Image img(kStripWidth, height);
    std::vector<uint8_t> veil;
    PaintGas(img, GasField(gas), veil, gas.Seed);
    PaintStarField(img, veil, starSeed);
    return img;
}

}  // namespace

Image PaintStarfield1() {
    Image img = PaintSpace(349, kGas1, 0x57A50001ULL);
    PaintNebula(img, 480.f, 54.f, 0x0EB0001ULL);
    PaintSphereStation(img, 1260.f, 262.f, 30.f);
    PlanetStyle giant;
    giant.Bands = {C(110, 66, 36),   C(160, 104, 56), C(206, 160, 100),
                   C(232, 206, 150), C(196, 140, 80), C(142, 92, 52)};
    giant.Tilt = 0.28f;
    giant.Turbulence = 0.07f;
    giant.Atmosphere = C(180, 150, 110);
    giant.Storm = true;
    PaintPlanet(img, 1908.f, 170.f, 72.f, giant, 0x61A47ULL);
    return img;
}

Image PaintStarfield2() {
    Image img = PaintSpace(350, kGas2, 0x57A50002ULL);
    PlanetStyle banded;
    banded.Bands = {C(50, 80, 110), C(90, 140, 170), C(150, 190, 205), C(200, 220, 225), C(110, 160, 185)};
    banded.Tilt = 0.4f;
    banded.Turbulence = 0.05f;
    banded.Atmosphere = C(120, 170, 230);
    banded.Contrast = 0.22f;
    banded.BandScale = 1.3f;
    PaintPlanet(img, 540.f, 60.f, 44.f, banded, 0xB1A7E7ULL);
    PaintGalaxy(img, 880.f, 196.f, 0x6A1AULL);
    PaintRingStation(img, 1370.f, 256.f);
    PaintRingedPlanet(img, 1880.f, 140.f, 0x5A7ULL);
    return img;
}

}  // namespace assets::art
