// The music's upsampler: 22050 Hz to 44100 Hz, checked by what reaches the
// ear (a tone keeps its pitch and level, its mirror image is gone), against
// the plain convolution it stands for, and for its history across calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/arith.h"
#include "platform/music/upsample.h"

namespace {

using platform::Upsampler2x;

constexpr double kPi = 3.14159265358979323846;
constexpr double kInRate = 22050.0;
constexpr double kOutRate = 44100.0;

std::vector<int16_t> Upsample(const std::vector<int16_t>& in, int channels) {
    Upsampler2x up(channels);
    std::vector<int16_t> out(in.size() * 2);
    up.Process(in.data(), static_cast<int>(in.size()) / channels, out.data());
    return out;
}

std::vector<int16_t> Sine(double frequency, double amplitude, int frames) {
    std::vector<int16_t> s(frames);
    for (int i = 0; i < frames; ++i)
        s[i] = platform::RoundToI16(amplitude * std::sin(2.0 * kPi * frequency * i / kInRate));
    return s;
}

std::vector<int16_t> Noise(int samples, uint32_t seed, int amplitude = 32767) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> d(-amplitude - 1, amplitude);
    std::vector<int16_t> s(samples);
    for (int16_t& v : s) v = static_cast<int16_t>(d(rng));
    return s;
}

// The amplitude of one frequency in `count` frames of channel `c` from
// frame `first` on: a Hann-windowed correlation with the tone, whose
// leakage from a tone a few hundred bins away is far below what is checked.
double Amplitude(const std::vector<int16_t>& s, int channels, int c, int first, int count, double frequency,
                 double rate) {
    double re = 0.0, im = 0.0, weights = 0.0;
    for (int i = 0; i < count; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * kPi * i / count);
        const double v = s[static_cast<size_t>(first + i) * channels + c];
        const double phase = 2.0 * kPi * frequency * (first + i) / rate;
        re += w * v * std::cos(phase);
        im += w * v * std::sin(phase);
        weights += w;
    }
    return 2.0 * std::sqrt(re * re + im * im) / weights;
}

double Db(double ratio) { return 20.0 * std::log10(ratio); }

// What the filter stands for, in double precision: the input with a zero
// after every frame, convolved with the taps, late by one output frame.
std::vector<double> Reference(const std::vector<int16_t>& in) {
    const auto taps = Upsampler2x::Taps();
    const int n = static_cast<int>(in.size());
    std::vector<double> out(2 * in.size(), 0.0);
    for (int i = 0; i < 2 * n; ++i) {
        double sum = 0.0;
        for (int k = 0; k < Upsampler2x::kTaps; ++k) {
            const int z = i - 1 - k;  // index into the zero-stuffed input
            if (z >= 0 && z % 2 == 0) sum += taps[k] * in[z / 2];
        }
        out[i] = sum;
    }
    return out;
}

struct ToneCase {
    double Frequency;  // at 22050 Hz
    int Channels;
};

class UpsampleTone : public ::testing::TestWithParam<ToneCase> {};

TEST_P(UpsampleTone, KeepsPitchAndLevelAndRemovesTheMirrorImage) {
    const ToneCase tc = GetParam();
    constexpr double kAmplitude = 12000.0;
    constexpr int kFrames = 8192;
    const std::vector<int16_t> tone = Sine(tc.Frequency, kAmplitude, kFrames);
    std::vector<int16_t> in(static_cast<size_t>(kFrames) * tc.Channels);
    for (int i = 0; i < kFrames; ++i)
        for (int c = 0; c < tc.Channels; ++c) in[static_cast<size_t>(i) * tc.Channels + c] = tone[i];
    const std::vector<int16_t> out = Upsample(in, tc.Channels);
    // A window well past the filter's start-up, at the output rate.
    constexpr int kFirst = 2048, kCount = 12288;
    for (int c = 0; c < tc.Channels; ++c) {
        const double level = Amplitude(out, tc.Channels, c, kFirst, kCount, tc.Frequency, kOutRate);
        EXPECT_NEAR(Db(level / kAmplitude), 0.0, 0.5) << "channel " << c;
        // A tone nearby is not what is heard: the pitch is the same.
        const double beside = Amplitude(out, tc.Channels, c, kFirst, kCount, tc.Frequency * 1.02, kOutRate);
        EXPECT_LT(Db(beside / kAmplitude), -40.0) << "channel " << c;
        const double image = Amplitude(out, tc.Channels, c, kFirst, kCount, kInRate - tc.Frequency, kOutRate);
        EXPECT_LT(Db(image / kAmplitude), -50.0) << "channel " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Tones, UpsampleTone,
                         ::testing::Values(ToneCase{1000.0, 1}, ToneCase{1000.0, 2}, ToneCase{5000.0, 2},
                                           ToneCase{9000.0, 1}, ToneCase{9000.0, 2}),
                         [](const ::testing::TestParamInfo<ToneCase>& info) {
                             return std::to_string(static_cast<int>(info.param.Frequency)) + "Hz" +
                                    (info.param.Channels == 1 ? "Mono" : "Stereo");
                         });

TEST(Upsampler2x, IsTheZeroStuffedInputConvolvedWithItsTaps) {
    // Noise at every level, quiet to full scale.
    std::vector<int16_t> in;
    for (int amplitude : {100, 3000, 20000, 32767}) {
        const std::vector<int16_t> part = Noise(700, 7u + amplitude, amplitude);
        in.insert(in.end(), part.begin(), part.end());
    }
    const std::vector<int16_t> out = Upsample(in, 1);
    const std::vector<double> ref = Reference(in);
    for (size_t i = 0; i < out.size(); ++i) {
        const int expected = platform::RoundToI16(ref[i]);
        if (i % 2 == 0)
            ASSERT_EQ(out[i], expected) << "output frame " << i;  // an input frame, unchanged
        else
            ASSERT_NEAR(out[i], expected, 1) << "output frame " << i;  // single precision
    }
}

TEST(Upsampler2x, FullScaleInputSaturatesInsteadOfWrappingAround) {
    // A full-scale square wave: the filter rings past both rails at every edge.
    std::vector<int16_t> in;
    for (int i = 0; i < 2000; ++i) in.push_back((i / 5) % 2 == 0 ? 32767 : -32768);
    const std::vector<int16_t> out = Upsample(in, 1);
    const std::vector<double> ref = Reference(in);
    int above = 0, below = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        if (ref[i] > 32767.5) {
            ++above;
            ASSERT_EQ(out[i], 32767) << "output frame " << i;
        } else if (ref[i] < -32768.5) {
            ++below;
            ASSERT_EQ(out[i], -32768) << "output frame " << i;
        } else {
            ASSERT_NEAR(out[i], ref[i], 1.0) << "output frame " << i;
        }
    }
    // The case really reaches past both rails.
    EXPECT_GT(above, 100);
    EXPECT_GT(below, 100);
}

// Splits of one long input, in frames, used over and over until it is all
// given (the last piece cut short).
const std::vector<std::vector<int>> kSplits = {
    {1}, {7}, {1024}, {333}, {1, 7, 1024, 333}, {255, 256, 257, 2}, {3, 1, 4, 1, 5, 9, 2, 6},
};

TEST(Upsampler2x, AnySplitOfTheInputGivesTheSameOutput) {
    constexpr int kChannels = 2, kFrames = 5000;
    const std::vector<int16_t> in = Noise(kFrames * kChannels, 42, 30000);
    const std::vector<int16_t> whole = Upsample(in, kChannels);
    for (const std::vector<int>& split : kSplits) {
        Upsampler2x up(kChannels);
        std::vector<int16_t> out(whole.size());
        int done = 0;
        for (size_t k = 0; done < kFrames; ++k) {
            const int n = std::min(split[k % split.size()], kFrames - done);
            up.Process(in.data() + static_cast<size_t>(done) * kChannels, n,
                       out.data() + static_cast<size_t>(2 * done) * kChannels);
            done += n;
        }
        EXPECT_EQ(out, whole) << "split starting with " << split.front() << " frames";
    }
}

// Fill asked for `outFrames` frames at a time, odd or even, rendering the
// input as it goes.
std::vector<int16_t> FillInPieces(const std::vector<int16_t>& in, int channels,
                                  const std::vector<int>& split) {
    const int inFrames = static_cast<int>(in.size()) / channels;
    Upsampler2x up(channels);
    std::vector<int16_t> out(in.size() * 2);
    size_t read = 0;  // samples of `in` rendered so far
    auto render = [&](int16_t* buffer, int frames) {
        for (int i = 0; i < frames * channels; ++i) buffer[i] = read < in.size() ? in[read++] : 0;
    };
    int done = 0;
    for (size_t k = 0; done < 2 * inFrames; ++k) {
        const int n = std::min(split[k % split.size()], 2 * inFrames - done);
        up.Fill(out.data() + static_cast<size_t>(done) * channels, n, render);
        done += n;
    }
    return out;
}

TEST(Upsampler2x, FillingAnyNumberOfFramesGivesTheSameOutput) {
    constexpr int kChannels = 2, kFrames = 3000;
    const std::vector<int16_t> in = Noise(kFrames * kChannels, 9, 30000);
    const std::vector<int16_t> whole = Upsample(in, kChannels);
    for (const std::vector<int>& split : kSplits)
        EXPECT_EQ(FillInPieces(in, kChannels, split), whole)
            << "split starting with " << split.front() << " frames";
}

TEST(Upsampler2x, EveryChannelIsUpsampledOnItsOwn) {
    constexpr int kFrames = 1500;
    for (int channels : {2, 3, 6}) {
        // A different signal on every channel; one of them silent.
        std::vector<std::vector<int16_t>> parts;
        for (int c = 0; c < channels; ++c) {
            if (c == 1)
                parts.emplace_back(kFrames, int16_t{0});
            else if (c % 2 == 0)
                parts.push_back(Sine(1000.0 * (c + 1), 20000.0, kFrames));
            else
                parts.push_back(Noise(kFrames, 100u + c));
        }
        std::vector<int16_t> in(static_cast<size_t>(kFrames) * channels);
        for (int i = 0; i < kFrames; ++i)
            for (int c = 0; c < channels; ++c) in[static_cast<size_t>(i) * channels + c] = parts[c][i];
        const std::vector<int16_t> out = Upsample(in, channels);
        for (int c = 0; c < channels; ++c) {
            const std::vector<int16_t> alone = Upsample(parts[c], 1);
            std::vector<int16_t> got(alone.size());
            for (size_t i = 0; i < got.size(); ++i) got[i] = out[i * channels + c];
            EXPECT_EQ(got, alone) << channels << " channels, channel " << c;
        }
    }
}

TEST(Upsampler2x, ResetForgetsTheHistoryAndTheFrameKeptOver) {
    const std::vector<int16_t> before = Noise(2 * 300, 5);
    const std::vector<int16_t> after = Noise(2 * 400, 6);
    const std::vector<int16_t> fresh = Upsample(after, 2);

    Upsampler2x up(2);
    std::vector<int16_t> scratch(before.size() * 2);
    up.Process(before.data(), 300, scratch.data());
    size_t read = 0;
    // An odd count keeps one frame over; Reset must drop it too.
    up.Fill(scratch.data(), 7, [&](int16_t* buffer, int frames) {
        for (int i = 0; i < 2 * frames; ++i) buffer[i] = before[read++ % before.size()];
    });
    up.Reset();
    std::vector<int16_t> out(fresh.size());
    read = 0;
    up.Fill(out.data(), 800, [&](int16_t* buffer, int frames) {
        for (int i = 0; i < 2 * frames; ++i) buffer[i] = after[read++];
    });
    EXPECT_EQ(out, fresh);
}

}  // namespace
