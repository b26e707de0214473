// Start-up cost of the pictures: every sprite, mask, background strip and
// window picture is painted by code when the program starts (goal: well
// under 50 ms for all of them together).
#include <benchmark/benchmark.h>

#include "assets/art/art.h"
#include "assets/sprite_store.h"

namespace {

void BM_LoadAllPictures(benchmark::State& state) {
    for (auto _ : state) {
        assets::SpriteStore store = assets::LoadSpriteStore();
        assets::WindowArt art = assets::LoadWindowArt();
        benchmark::DoNotOptimize(store.HGRUND1.Image().Data());
        benchmark::DoNotOptimize(art.MenuTexture.Data());
    }
    state.SetLabel("LoadSpriteStore + LoadWindowArt");
}
BENCHMARK(BM_LoadAllPictures)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_LoadSpriteStore(benchmark::State& state) {
    for (auto _ : state) {
        assets::SpriteStore store = assets::LoadSpriteStore();
        benchmark::DoNotOptimize(store.HGRUND2.Image().Data());
    }
}
BENCHMARK(BM_LoadSpriteStore)->Unit(benchmark::kMillisecond);

void BM_LoadWindowArt(benchmark::State& state) {
    for (auto _ : state) {
        assets::WindowArt art = assets::LoadWindowArt();
        benchmark::DoNotOptimize(art.Banner.Data());
    }
}
BENCHMARK(BM_LoadWindowArt)->Unit(benchmark::kMillisecond);

// The two background strips alone: the largest pictures, painted gas, stars
// and objects.
void BM_PaintStarfield1(benchmark::State& state) {
    for (auto _ : state) {
        platform::Image strip = assets::art::PaintStarfield1();
        benchmark::DoNotOptimize(strip.Data());
    }
}
BENCHMARK(BM_PaintStarfield1)->Unit(benchmark::kMillisecond);

void BM_PaintStarfield2(benchmark::State& state) {
    for (auto _ : state) {
        platform::Image strip = assets::art::PaintStarfield2();
        benchmark::DoNotOptimize(strip.Data());
    }
}
BENCHMARK(BM_PaintStarfield2)->Unit(benchmark::kMillisecond);

}  // namespace
