// What the music costs SDL's audio thread per device buffer (1024 stereo
// frames, 23.2 ms at 44100 Hz): FluidSynth rendering the title music with
// the game's settings at the device's rate and at half of it, and the
// upsampler that doubles the half rate for the device, beside a memcpy of
// the buffer's bytes. The synthesizer's figures are averages over the
// whole piece (it starts again at its end); they need the soundfont
// TimGM6mb and the built Sound/ folder, and are skipped without them.
#include <benchmark/benchmark.h>

#include <fluidsynth.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "platform/arith.h"
#include "platform/music/upsample.h"

namespace {

constexpr int kDeviceFrames = 1024;
constexpr int kDeviceRate = 44100;

// The device's buffer at half the rate: something like music, a chord with
// a little noise, at the level our pieces reach.
std::vector<int16_t> HalfRateInput() {
    std::vector<int16_t> in(kDeviceFrames);  // 512 stereo frames
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> noise(-300.0, 300.0);
    for (int i = 0; i < kDeviceFrames / 2; ++i)
        for (int c = 0; c < 2; ++c) {
            const double t = i / (kDeviceRate / 2.0);
            const double v = 6000.0 * std::sin(2 * 3.14159265 * 220.0 * t + c) +
                             4000.0 * std::sin(2 * 3.14159265 * 659.3 * t) + noise(rng);
            in[2 * i + c] = platform::RoundToI16(v);
        }
    return in;
}

void BM_MusicUpsample1024Frames(benchmark::State& state) {
    const std::vector<int16_t> in = HalfRateInput();
    std::vector<int16_t> out(2 * kDeviceFrames);
    platform::Upsampler2x up(2);
    for (auto _ : state) {
        up.Process(in.data(), kDeviceFrames / 2, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kDeviceFrames);
}
BENCHMARK(BM_MusicUpsample1024Frames)->Unit(benchmark::kMicrosecond);

void BM_MusicMemcpy1024Frames(benchmark::State& state) {
    const std::vector<int16_t> in(2 * kDeviceFrames, 1);
    std::vector<int16_t> out(2 * kDeviceFrames);
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), out.size() * sizeof(int16_t));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MusicMemcpy1024Frames)->Unit(benchmark::kMicrosecond);

// The synthesizer as the game builds it, rendering the title music at
// `rate` for as long as one device buffer lasts.
void BM_MusicSynthTitle(benchmark::State& state) {
    const int rate = static_cast<int>(state.range(0));
    std::ifstream file(KOMETRIX_SOUND_DIR "/imperial.mid", std::ios::binary);
    const std::vector<char> midi((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (midi.empty()) {
        state.SkipWithError("no " KOMETRIX_SOUND_DIR "/imperial.mid (build kometrix_sounds)");
        return;
    }
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", rate);
    fluid_settings_setint(settings, "synth.polyphony", 128);
    fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (fluid_synth_sfload(synth, "/usr/share/sounds/sf2/TimGM6mb.sf2", 1) == FLUID_FAILED) {
        state.SkipWithError("no soundfont /usr/share/sounds/sf2/TimGM6mb.sf2");
    } else {
        fluid_synth_set_gain(synth, 40 * 1.2f / 128);
        const int frames = kDeviceFrames * rate / kDeviceRate;
        std::vector<int16_t> out(2 * static_cast<size_t>(frames));
        fluid_player_t* player = nullptr;
        for (auto _ : state) {
            if (player == nullptr || fluid_player_get_status(player) == FLUID_PLAYER_DONE) {
                state.PauseTiming();
                if (player != nullptr) delete_fluid_player(player);
                player = new_fluid_player(synth);
                fluid_player_add_mem(player, midi.data(), midi.size());
                fluid_player_play(player);
                state.ResumeTiming();
            }
            fluid_synth_write_s16(synth, frames, out.data(), 0, 2, out.data(), 1, 2);
            benchmark::DoNotOptimize(out.data());
        }
        if (player != nullptr) delete_fluid_player(player);
    }
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
}
BENCHMARK(BM_MusicSynthTitle)
    ->ArgName("rate")
    ->Arg(44100)
    ->Arg(22050)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

}  // namespace
