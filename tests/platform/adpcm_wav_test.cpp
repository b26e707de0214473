// The IMA-ADPCM WAV files of the rendered music, read back with SDL's own
// decoder (SDL_LoadWAV), as a platform without FluidSynth will read them:
// the encoder's files come back as the signal that went in, within what
// four bits a sample allow, whatever their length; and the recordings the
// build makes in Sound/rendered/ are the game's two pieces, heard from
// their start and fallen silent at their end.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ima_adpcm.h"
#include "platform/arith.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 22050;

struct Decoded {
    bool ok = false;
    std::string why;
    SDL_AudioSpec format{};
    std::vector<int16_t> samples;  // interleaved
};

Decoded Decode(const std::vector<uint8_t>& bytes) {
    Decoded d;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (SDL_LoadWAV_RW(rw, 1, &d.format, &buffer, &length) == nullptr) {
        d.why = SDL_GetError();
        return d;
    }
    d.ok = true;
    d.samples.assign(reinterpret_cast<const int16_t*>(buffer),
                     reinterpret_cast<const int16_t*>(buffer) + length / sizeof(int16_t));
    SDL_FreeWAV(buffer);
    return d;
}

// A sweep from 50 Hz to 4 kHz at half scale on the left, a steady 440 Hz
// at a quarter on the right, then silence: loud and quiet, low and high, and
// a fall to nothing that the step sizes must follow down.
std::vector<int16_t> SweepThenSilence(int soundFrames, int silentFrames, int channels) {
    std::vector<int16_t> out;
    double phase = 0;
    for (int i = 0; i < soundFrames; ++i) {
        const double t = static_cast<double>(i) / soundFrames;
        const double frequency = 50.0 * std::pow(4000.0 / 50.0, t);
        phase += 2 * kPi * frequency / kRate;
        out.push_back(platform::RoundToI16(16384 * std::sin(phase)));
        if (channels == 2) out.push_back(platform::RoundToI16(8192 * std::sin(2 * kPi * 440 * i / kRate)));
    }
    out.resize(out.size() + static_cast<size_t>(silentFrames) * channels, 0);
    return out;
}

// Signal to noise in dB of one channel over the frames [from, to).
double Snr(const std::vector<int16_t>& in, const std::vector<int16_t>& out, int channels, int channel,
           int from, int to) {
    double signal = 0, noise = 0;
    for (int i = from; i < to; ++i) {
        const double a = in[static_cast<size_t>(i) * channels + channel];
        const double b = out[static_cast<size_t>(i) * channels + channel];
        signal += a * a;
        noise += (a - b) * (a - b);
    }
    return 10 * std::log10(signal / std::max(noise, 1.0));
}

int PeakOf(const std::vector<int16_t>& s, size_t from, size_t to) {
    int peak = 0;
    for (size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    return peak;
}

class AdpcmRoundTrip : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override { SDL_ResetHint(SDL_HINT_WAVE_FACT_CHUNK); }
};

// An odd number of frames, so the last block is a part of one: SDL, which
// drops a block cut short, decodes the whole last block, the part past the
// end silent; told to heed the fact chunk, it gives exactly the frames
// that went in.
TEST_P(AdpcmRoundTrip, SdlDecodesTheSignalBack) {
    const int channels = GetParam();
    const int sound = 3 * tools::kAdpcmFramesPerBlock + 1234, silent = 3000;
    const int frames = sound + silent;
    ASSERT_EQ(frames % 2, 1);
    const std::vector<int16_t> in = SweepThenSilence(sound, silent, channels);
    const std::vector<uint8_t> wav = tools::EncodeImaAdpcmWav(in.data(), frames, channels, kRate);

    const Decoded d = Decode(wav);
    ASSERT_TRUE(d.ok) << d.why;
    EXPECT_EQ(d.format.freq, kRate);
    EXPECT_EQ(d.format.channels, channels);
    EXPECT_EQ(d.format.format, AUDIO_S16LSB);
    const int blocks = (frames + tools::kAdpcmFramesPerBlock - 1) / tools::kAdpcmFramesPerBlock;
    ASSERT_EQ(d.samples.size(), static_cast<size_t>(blocks) * tools::kAdpcmFramesPerBlock * channels);

    // Four bits a sample: some 30 dB for a loud tone, less high up the
    // sweep, where the steps lag behind the wave.
    EXPECT_GT(Snr(in, d.samples, channels, 0, 0, sound), 25.0) << "the sweep";
    if (channels == 2) {
        EXPECT_GT(Snr(in, d.samples, channels, 1, 0, sound), 25.0) << "the steady tone";
    }
    // The silence after it is silence again within a few steps, and so is
    // what fills up the last block.
    const size_t settled = static_cast<size_t>(sound + 200) * channels;
    EXPECT_LE(PeakOf(d.samples, settled, d.samples.size()), 8);

    SDL_SetHint(SDL_HINT_WAVE_FACT_CHUNK, "strict");
    const Decoded exact = Decode(wav);
    ASSERT_TRUE(exact.ok) << exact.why;
    EXPECT_EQ(exact.samples.size(), static_cast<size_t>(frames) * channels);
}

// Shorter than one block: the only block is the last.
TEST_P(AdpcmRoundTrip, APieceShorterThanABlock) {
    const int channels = GetParam();
    const int frames = 1001;
    const std::vector<int16_t> in = SweepThenSilence(frames, 0, channels);
    const std::vector<uint8_t> wav = tools::EncodeImaAdpcmWav(in.data(), frames, channels, kRate);
    SDL_SetHint(SDL_HINT_WAVE_FACT_CHUNK, "strict");
    const Decoded d = Decode(wav);
    ASSERT_TRUE(d.ok) << d.why;
    ASSERT_EQ(d.samples.size(), static_cast<size_t>(frames) * channels);
    // The first steps are small (the coder starts at its finest level) and
    // take a few samples to reach a loud signal: judged after them.
    EXPECT_GT(Snr(in, d.samples, channels, 0, 64, frames), 25.0);
}

INSTANTIATE_TEST_SUITE_P(Channels, AdpcmRoundTrip, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 1 ? std::string("Mono") : std::string("Stereo");
                         });

// The recordings of the game's two pieces, as the build wrote them.
class RenderedMusic : public ::testing::TestWithParam<const char*> {};

std::string RenderedFolder() {
    const char* build = std::getenv("KOMETRIX_BUILD_DIR");
    return build != nullptr ? std::string(build) + "/Sound/rendered/" : std::string();
}

TEST_P(RenderedMusic, IsThePieceAtTheMusicsRate) {
#ifndef KOMETRIX_MUSIC_RENDERED
    GTEST_SKIP() << "this build renders no music (no TimGM6mb soundfont when it was configured)";
#endif
    if (RenderedFolder().empty()) GTEST_SKIP() << "KOMETRIX_BUILD_DIR is not set";
    const std::string path = RenderedFolder() + GetParam() + ".wav";
    SDL_AudioSpec format{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    ASSERT_NE(SDL_LoadWAV(path.c_str(), &format, &buffer, &length), nullptr)
        << path << ": " << SDL_GetError();
    const std::vector<int16_t> s(reinterpret_cast<const int16_t*>(buffer),
                                 reinterpret_cast<const int16_t*>(buffer) + length / sizeof(int16_t));
    SDL_FreeWAV(buffer);

    // The synthesizer runs at half the device's 44100 Hz, in stereo.
    EXPECT_EQ(format.freq, 22050);
    EXPECT_EQ(format.channels, 2);
    EXPECT_EQ(format.format, AUDIO_S16LSB);
    const double seconds = static_cast<double>(s.size()) / 2 / format.freq;
    EXPECT_GT(seconds, 20.0);
    EXPECT_LT(seconds, 300.0);

    // Heard: the music peaks near half scale, and its level over the whole
    // piece is far above a floor of -40 dBFS.
    double sum = 0;
    for (int16_t v : s) sum += static_cast<double>(v) * v;
    EXPECT_GT(std::sqrt(sum / static_cast<double>(s.size())), 328.0);
    EXPECT_GT(PeakOf(s, 0, s.size()), 8192);
    // And fallen silent at the end: the last voice has died away before
    // the recording stops (the last tenth of a second, the filled-up last
    // block with it).
    const size_t tail = static_cast<size_t>(format.freq / 10) * 2;
    EXPECT_LE(PeakOf(s, s.size() - tail, s.size()), 64);
}

INSTANTIATE_TEST_SUITE_P(Pieces, RenderedMusic, ::testing::Values("imperial", "battle"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// Together the recordings stay small enough to carry with the game.
TEST(RenderedMusicSize, UnderFourMegabytes) {
#ifndef KOMETRIX_MUSIC_RENDERED
    GTEST_SKIP() << "this build renders no music (no TimGM6mb soundfont when it was configured)";
#endif
    if (RenderedFolder().empty()) GTEST_SKIP() << "KOMETRIX_BUILD_DIR is not set";
    uintmax_t total = 0;
    for (const char* name : {"imperial.wav", "battle.wav"})
        total += std::filesystem::file_size(RenderedFolder() + name);
    EXPECT_LT(total, uintmax_t{4} << 20);
}

}  // namespace
