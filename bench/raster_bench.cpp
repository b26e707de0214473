// The raster work of one pass beside the physical limit: a plain memcpy of
// the same bytes.
//
//   BitBlt SRCCOPY of the whole 567 x 343 playfield (the background copy of
//   every pass) against one memcpy of its bytes;
//   the masked draw of a 77 x 32 sprite (SRCAND with the mask, then
//   SRCINVERT with the sprite) against a memcpy of the sprite's bytes;
//   composing the game window after a playfield refresh (what presenting
//   costs before the pixels go to the window system).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "assets/layouts.h"
#include "assets/sprite_store.h"
#include "platform/fake/fake_system.h"
#include "platform/windowing/forms.h"
#include "platform/windowing/image.h"

namespace {

using platform::Image;
using platform::Rop;

constexpr int kFieldW = 567, kFieldH = 343;
constexpr int kSpriteW = 77, kSpriteH = 32;

Image Pattern(int w, int h, uint32_t seed) {
    Image img(w, h);
    uint32_t v = seed;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            v = v * 1664525u + 1013904223u;
            img.Set(x, y, v >> 8);
        }
    return img;
}

void BM_RasterBitBltCopy567x343(benchmark::State& state) {
    const Image src = Pattern(2000, 349, 1);
    Image dst(kFieldW, kFieldH);
    int scroll = 0;
    for (auto _ : state) {
        platform::BitBlt(dst, 0, 0, kFieldW, kFieldH, src, scroll, 0, Rop::SrcCopy);
        scroll = (scroll + 1) % (2000 - kFieldW);
        benchmark::DoNotOptimize(dst.Data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kFieldW * kFieldH * 4);
}
BENCHMARK(BM_RasterBitBltCopy567x343);

void BM_RasterMemcpy567x343(benchmark::State& state) {
    const std::vector<uint32_t> src(static_cast<size_t>(kFieldW) * kFieldH, 0x123456);
    std::vector<uint32_t> dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kFieldW * kFieldH * 4);
}
BENCHMARK(BM_RasterMemcpy567x343);

void BM_RasterMaskedDraw77x32(benchmark::State& state) {
    const Image sprite = Pattern(kSpriteW, kSpriteH, 2);
    const Image mask = Pattern(kSpriteW, kSpriteH, 3);
    Image field = Pattern(kFieldW, kFieldH, 4);
    int x = 0;
    for (auto _ : state) {
        platform::BitBlt(field, x, 150, kSpriteW, kSpriteH, mask, 0, 0, Rop::SrcAnd);
        platform::BitBlt(field, x, 150, kSpriteW, kSpriteH, sprite, 0, 0, Rop::SrcInvert);
        x = (x + 3) % (kFieldW - kSpriteW);
        benchmark::DoNotOptimize(field.Data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kSpriteW * kSpriteH * 4);
}
BENCHMARK(BM_RasterMaskedDraw77x32);

void BM_RasterMemcpy77x32(benchmark::State& state) {
    const std::vector<uint32_t> src(static_cast<size_t>(kSpriteW) * kSpriteH, 0x123456);
    std::vector<uint32_t> dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kSpriteW * kSpriteH * 4);
}
BENCHMARK(BM_RasterMemcpy77x32);

void BM_RasterComposeForm1AfterRefresh(benchmark::State& state) {
    const assets::WindowArt art = assets::LoadWindowArt();
    const Image screen = Pattern(kFieldW, kFieldH, 5);
    platform::Form form1;
    assets::BuildForm1(form1, art, screen);
    platform::FakeSystem text;  // measures only; glyphs are not the point here
    Image back(form1.Width(), form1.Height());
    platform::Compose(form1, back, text);
    for (auto _ : state) {
        form1.Invalidate("Screen");
        benchmark::DoNotOptimize(platform::Compose(form1, back, text));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * (kFieldW + 2) * (kFieldH + 2) * 4);
}
BENCHMARK(BM_RasterComposeForm1AfterRefresh);

}  // namespace

// main() is the one of the kometrix_bench program these benchmarks join.
