// The playfield's hot paths beside a plain memcpy of the same number of
// bytes, the physical floor they are measured against: the background
// scroller, the masked blit of the 77 x 32 enemy, and one whole pass of the
// frame loop with every enemy and shot slot busy (the pauses taken out).
// The goal is a worst-case pass well under 1 ms. The "OnScreen" passes also
// put the changed part of the game window on a window-sized picture at the
// whole-pixel scale of big screens, as the SDL platform does: at scale 2 a
// pass should cost less than 1.5 times what it costs at scale 1.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/frame_loop.h"
#include "game/playfield.h"
#include "game/world.h"
#include "platform/fake/fake_system.h"
#include "platform/windowing/scale.h"
#include "render/draw.h"

namespace {

// The fake platform with the pauses and the records taken out, and a
// presentation that composes the game window into a picture of its own, as
// the real one does before it hands the changed part to the screen.
class BenchSystem : public platform::FakeSystem {
public:
    void Sleep(int) override {}
    void SetFocus(platform::Form&) override {}
    void PlayEffect(const std::string& path) override {
        if (path.find("explsion") != std::string::npos) ++Explosions;
    }
    void DrawText(platform::Image&, int, int, std::string_view, const platform::FontSpec&,
                  uint32_t) override {}
    void PresentForm(platform::Form& form) override {
        if (!Compose) return;
        if (target_.Width() != form.Width()) target_ = platform::Image(form.Width(), form.Height());
        const platform::Region changed = platform::Compose(form, target_, *this);
        if (Scale == 0 || changed.Empty()) return;
        // The window surface: the game window at Scale times its size, each
        // changed rectangle copied on its own, as the real one does.
        if (surface_.Width() != form.Width() * Scale)
            surface_ = platform::Image(form.Width() * Scale, form.Height() * Scale);
        for (const platform::Rect& r : changed.Rects)
            platform::ScaleBlock(target_.Row(r.Y) + r.X, target_.Width(), r.W, r.H, Scale,
                                 surface_.Row(r.Y * Scale) + r.X * Scale, surface_.Width());
        benchmark::DoNotOptimize(surface_.Data());
    }
    long Explosions = 0;
    bool Compose = true;  // false: the rules alone, without the window's picture
    int Scale = 0;        // 1 to 4: also put the picture on the screen at that scale

private:
    platform::Image target_;
    platform::Image surface_;
};

struct Rig {
    BenchSystem sys;
    game::World w{sys};
    Rig() {
        w.S.Difficulty = 190;
        w.S.ShipClass = 54;
        w.Store.HGRUND.SetPicture(w.Store.HGRUND1.Image());
        sys.SetTimeOfDay(43200.0);
    }
};

size_t PixelBytes(const assets::Entry& e) {
    return static_cast<size_t>(e.Image().Width()) * static_cast<size_t>(e.Image().Height()) *
           sizeof(uint32_t);
}

void Memcpy(benchmark::State& state, size_t bytes) {
    std::vector<unsigned char> from(bytes, 0x5A), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

size_t PlayfieldBytes() {
    return static_cast<size_t>(game::kScreenWidth) * game::kScreenHeight * sizeof(uint32_t);
}

// --- the scroller ----------------------------------------------------------------

void BM_ScrollBackground(benchmark::State& state) {
    Rig rig;
    for (auto _ : state) {
        game::ScrollBackground(rig.w);
        benchmark::DoNotOptimize(rig.w.Screen.Data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(PlayfieldBytes()));
}
BENCHMARK(BM_ScrollBackground);

void BM_MemcpyPlayfield(benchmark::State& state) { Memcpy(state, PlayfieldBytes()); }
BENCHMARK(BM_MemcpyPlayfield);

// --- the masked blit -------------------------------------------------------------

void BM_DrawMasked77x32(benchmark::State& state) {
    Rig rig;
    const assets::Entry& enemy = rig.w.Store.Picture[7];  // 77 x 32
    const assets::Entry& mask = rig.w.Store.Picture[8];
    int16_t x = 0;
    for (auto _ : state) {
        render::DrawMasked(rig.w.Screen, enemy, mask, x, 150);
        x = static_cast<int16_t>((x + 7) % 480);
        benchmark::DoNotOptimize(rig.w.Screen.Data());
    }
    // Two blits over the sprite's rectangle.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 *
                            static_cast<int64_t>(PixelBytes(enemy)));
}
BENCHMARK(BM_DrawMasked77x32);

void BM_Memcpy77x32Twice(benchmark::State& state) { Memcpy(state, 2 * 77 * 32 * sizeof(uint32_t)); }
BENCHMARK(BM_Memcpy77x32Twice);

// --- one whole pass --------------------------------------------------------------

// Every enemy slot on the field and every shot in flight, placed so that the
// shots hit: explosions, scores, power-up draws, the lot.
game::GameState CrowdedField(game::World& w) {
    game::StartGame(w);
    w.S.KeyState[platform::VK_SPACE] = 1;
    w.S.FireCharge = 100;  // a fire tick in this pass
    w.S.ShipY = 20;
    for (int i = 0; i < game::kSlots; ++i) {
        game::EnemyRecord& e = w.S.Enemies[static_cast<size_t>(i)];
        e.Active = -1;
        e.X = static_cast<int16_t>(120 + (i * 37) % 420);
        e.Y = static_cast<int16_t>((i * 29) % 300);
        e.IsPowerup = static_cast<int16_t>(i % 7 == 0 ? -1 : 0);
        game::ShotRecord& s = w.S.Shots[static_cast<size_t>(i)];
        s.Active = -1;
        s.X = static_cast<int16_t>(100 + (i * 53) % 450);
        s.Y = static_cast<int16_t>(5 + (i * 31) % 320);
    }
    return w.S;
}

void BM_FullPassCrowded(benchmark::State& state) {
    Rig rig;
    rig.sys.Compose = state.range(0) != 0;
    const game::GameState start = CrowdedField(rig.w);
    rig.sys.Explosions = 0;
    for (auto _ : state) {
        rig.w.S = start;  // about 2 KB: the same crowded field every time
        benchmark::DoNotOptimize(game::RunPass(rig.w));
    }
    state.counters["explosions/pass"] =
        benchmark::Counter(static_cast<double>(rig.sys.Explosions) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FullPassCrowded)->ArgName("present")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// What the crowded pass blits at the least: the background, and two blits
// for the ship, 101 shots, 101 enemies and (about) as many explosions.
void BM_MemcpyCrowdedPassBytes(benchmark::State& state) {
    Rig rig;
    const assets::SpriteStore& st = rig.w.Store;
    const size_t bytes = PlayfieldBytes() +
                         2 * (PixelBytes(st.Schiff) + game::kSlots * PixelBytes(st.Shoot) +
                              game::kSlots * PixelBytes(st.Feind1) + game::kSlots * PixelBytes(st.Explosion));
    Memcpy(state, bytes);
}
BENCHMARK(BM_MemcpyCrowdedPassBytes)->Unit(benchmark::kMicrosecond);

// An ordinary pass for comparison: a few enemies, a shot now and then.
void BM_FullPassQuiet(benchmark::State& state) {
    Rig rig;
    rig.sys.Compose = state.range(0) != 0;
    game::StartGame(rig.w);
    for (auto _ : state) {
        if (!game::RunPass(rig.w)) game::StartGame(rig.w);
    }
}
BENCHMARK(BM_FullPassQuiet)->ArgName("present")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Whole passes with the game window put on the screen at scale 1 and 2.
void BM_FullPassCrowdedOnScreen(benchmark::State& state) {
    Rig rig;
    rig.sys.Scale = static_cast<int>(state.range(0));
    const game::GameState start = CrowdedField(rig.w);
    for (auto _ : state) {
        rig.w.S = start;
        benchmark::DoNotOptimize(game::RunPass(rig.w));
    }
}
BENCHMARK(BM_FullPassCrowdedOnScreen)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_FullPassQuietOnScreen(benchmark::State& state) {
    Rig rig;
    rig.sys.Scale = static_cast<int>(state.range(0));
    game::StartGame(rig.w);
    for (auto _ : state) {
        if (!game::RunPass(rig.w)) game::StartGame(rig.w);
    }
}
BENCHMARK(BM_FullPassQuietOnScreen)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The enlargement alone: the playfield's picture at scale 1 to 4.
void BM_ScalePlayfield(benchmark::State& state) {
    const int s = static_cast<int>(state.range(0));
    platform::Image from(game::kScreenWidth, game::kScreenHeight, 0x123456);
    platform::Image to(game::kScreenWidth * s, game::kScreenHeight * s);
    for (auto _ : state) {
        platform::ScaleBlock(from.Data(), from.Width(), from.Width(), from.Height(), s, to.Data(),
                             to.Width());
        benchmark::DoNotOptimize(to.Data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(PlayfieldBytes()) * s * s);
}
BENCHMARK(BM_ScalePlayfield)->ArgName("scale")->DenseRange(1, 4);

}  // namespace
