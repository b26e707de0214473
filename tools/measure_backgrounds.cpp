// measure_backgrounds: how rich the two background strips look on the title
// screen, worked out on the painted strips for every scroll position.
//
//   measure_backgrounds [--frames N]
//
// The title screen shows the strip in the playfield right of the main menu
// and above the line "Druecke Return zum Start": playfield columns 191 to
// 566 and rows 0 to 299. For every one of the 2000 scroll positions this
// measures that window of the strip: the share of lit pixels (brightest
// channel over 40), the mean brightness (mean of all channel values, 0..255)
// and, at N evenly spaced positions (default 100), the number of distinct
// colours. It prints median, minimum and maximum per strip, and the strip
// columns of the brightest playfield-wide window (for checking sprites over
// the brightest gas). bench/measure_backgrounds.py measures the same on
// screenshots of the real game.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assets/art/art.h"

namespace {

using platform::Image;

constexpr int kMenuRight = 191;  // first playfield column right of the main menu
constexpr int kFieldW = 567, kTextTop = 300;
constexpr int kLitLevel = 40;

struct Figures {
    double Lit, Mean;
    size_t Colours = 0;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

void Report(const char* name, const Image& strip, int frames) {
    const int w = strip.Width(), h = std::min(strip.Height(), kTextTop);
    // Per strip column: lit pixels and the sum of channel values in rows 0..h-1.
    std::vector<long> lit(static_cast<size_t>(w)), sum(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = strip.At(x, y);
            const int r = platform::RedOf(c), g = platform::GreenOf(c), b = platform::BlueOf(c);
            lit[static_cast<size_t>(x)] += std::max({r, g, b}) > kLitLevel;
            sum[static_cast<size_t>(x)] += r + g + b;
        }
    const int ww = kFieldW - kMenuRight;
    auto windowFigures = [&](int first, int width) {
        long l = 0, s = 0;
        for (int k = 0; k < width; ++k) {
            const size_t x = static_cast<size_t>((first + k) % w);
            l += lit[x];
            s += sum[x];
        }
        const double n = static_cast<double>(width) * h;
        return Figures{100.0 * static_cast<double>(l) / n, static_cast<double>(s) / (3.0 * n)};
    };
    std::vector<double> lits, means, colours;
    double minLit = 1e9;
    int minLitAt = 0, brightest = 0;
    double brightestMean = -1;
    for (int pos = 1; pos <= w; ++pos) {
        const Figures f = windowFigures(pos + kMenuRight, ww);
        lits.push_back(f.Lit);
        means.push_back(f.Mean);
        if (f.Lit < minLit) minLit = f.Lit, minLitAt = pos;
        const Figures whole = windowFigures(pos, kFieldW);
        if (whole.Mean > brightestMean) brightestMean = whole.Mean, brightest = pos % w;
    }
    std::vector<uint32_t> px;
    for (int k = 0; k < frames; ++k) {
        const int pos = 1 + k * w / frames;
        px.clear();
        for (int y = 0; y < h; ++y)
            for (int c = kMenuRight; c < kFieldW; ++c) px.push_back(strip.At((pos + c) % w, y));
        std::sort(px.begin(), px.end());
        colours.push_back(static_cast<double>(std::unique(px.begin(), px.end()) - px.begin()));
    }
    std::printf("%s (%dx%d), title window %dx%d at every scroll position:\n", name, strip.Width(),
                strip.Height(), ww, h);
    std::vector<double> sorted = lits;
    std::sort(sorted.begin(), sorted.end());
    std::printf("  lit %%            median %5.1f  min %5.1f (scroll %d)  max %5.1f  quartiles %.1f, %.1f\n",
                Median(lits), minLit, minLitAt, sorted.back(), sorted[sorted.size() / 4],
                sorted[sorted.size() * 3 / 4]);
    std::printf("  mean brightness  median %5.1f  min %5.1f  max %5.1f\n", Median(means),
                *std::min_element(means.begin(), means.end()), *std::max_element(means.begin(), means.end()));
    std::printf("  colours          median %5.0f  min %5.0f  max %5.0f  (%d positions)\n", Median(colours),
                *std::min_element(colours.begin(), colours.end()),
                *std::max_element(colours.begin(), colours.end()), frames);
    std::printf("  brightest playfield: strip columns %d..%d (mean %.1f)\n", brightest,
                (brightest + kFieldW - 1) % w, brightestMean);
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 100;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: %s [--frames N]\n", argv[0]);
            return 2;
        }
    }
    Report("HGRUND1", assets::art::PaintStarfield1(), frames);
    Report("HGRUND2", assets::art::PaintStarfield2(), frames);
    return 0;
}
