#include "platform/music/upsample.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/arith.h"

namespace platform {

namespace {

// The Kaiser window's shape: about 70 dB of stopband for a transition of
// some 3 kHz around a quarter of the output rate (at 44100 Hz).
constexpr double kKaiserBeta = 7.0;

// The modified Bessel function of the first kind, order 0 (its power
// series converges quickly for the arguments a window needs).
double BesselI0(double x) {
    double sum = 1.0, term = 1.0;
    const double q = x * x / 4.0;
    for (int k = 1; k < 60; ++k) {
        term *= q / (static_cast<double>(k) * k);
        sum += term;
        if (term < sum * 1e-17) break;
    }
    return sum;
}

// The taps at the odd distances 1, 3, 5, ... from the middle, with the
// interpolation's gain of two, scaled so that a constant passes unchanged
// (the taps on both sides sum to one, as the middle tap alone does).
std::array<double, Upsampler2x::kHalfTaps> OddTaps() {
    constexpr int kHalf = Upsampler2x::kHalfTaps;
    constexpr double kPi = 3.14159265358979323846;
    // The window reaches zero one tap beyond the last one kept.
    const double reach = 2.0 * kHalf;
    std::array<double, kHalf> taps{};
    double sum = 0.0;
    for (int j = 0; j < kHalf; ++j) {
        const double m = 2.0 * j + 1.0;
        const double sinc = std::sin(kPi * m / 2.0) / (kPi * m / 2.0);
        const double r = m / reach;
        const double window = BesselI0(kKaiserBeta * std::sqrt(1.0 - r * r)) / BesselI0(kKaiserBeta);
        taps[j] = sinc * window;
        sum += 2.0 * taps[j];
    }
    for (double& t : taps) t /= sum;
    return taps;
}

}  // namespace

Upsampler2x::Upsampler2x(int channels)
    : channels_(std::clamp(channels, 1, kMaxChannels)),
      lines_(static_cast<size_t>(channels_) * kLine, 0.0f),
      delayed_(static_cast<size_t>(channels_) * kLine, 0),
      sums_(kBlock, 0.0f),
      input_(static_cast<size_t>(channels_) * kBlock, 0) {
    const auto taps = OddTaps();
    for (int j = 0; j < kHalfTaps; ++j) coefficients_[j] = static_cast<float>(taps[j]);
}

void Upsampler2x::Reset() {
    std::fill(lines_.begin(), lines_.end(), 0.0f);
    std::fill(delayed_.begin(), delayed_.end(), int16_t{0});
    spareFrame_ = false;
}

std::array<double, Upsampler2x::kTaps> Upsampler2x::Taps() {
    // The filter as it runs: the coefficients in single precision.
    const auto odd = OddTaps();
    std::array<double, kTaps> taps{};
    constexpr int kMiddle = (kTaps - 1) / 2;
    taps[kMiddle] = 1.0;
    for (int j = 0; j < kHalfTaps; ++j) {
        const double c = static_cast<float>(odd[j]);
        taps[kMiddle - (2 * j + 1)] = c;
        taps[kMiddle + (2 * j + 1)] = c;
    }
    return taps;
}

void Upsampler2x::Process(const int16_t* in, int frames, int16_t* out) {
    while (frames > 0) {
        const int n = std::min(frames, kBlock);
        ProcessBlock(in, n, out);
        in += n * channels_;
        out += 2 * n * channels_;
        frames -= n;
    }
}

void Upsampler2x::ProcessBlock(const int16_t* in, int frames, int16_t* out) {
    const int ch = channels_;
    float* sums = sums_.data();
    for (int c = 0; c < ch; ++c) {
        float* line = lines_.data() + static_cast<size_t>(c) * kLine;
        int16_t* delayed = delayed_.data() + static_cast<size_t>(c) * kLine;
        for (int t = 0; t < frames; ++t) {
            delayed[kHistory + t] = in[t * ch + c];
            line[kHistory + t] = in[t * ch + c];
        }
        // Input frame t of the block sits at line[kHistory + t]; the pair of
        // outputs written for it belongs kHalfTaps frames earlier, at
        // line[t + kHalfTaps - 1], and the frame between that one and the
        // next is the symmetric sum over its neighbours on both sides. Each
        // tap runs over the whole block, so the compiler can vectorise
        // along the frames and every sum adds in the same order however the
        // input was split.
        std::fill(sums, sums + frames, 0.0f);
        for (int j = 0; j < kHalfTaps; ++j) {
            const float k = coefficients_[j];
            const float* before = line + kHalfTaps - 1 - j;
            const float* after = line + kHalfTaps + j;
            for (int t = 0; t < frames; ++t) sums[t] += k * (before[t] + after[t]);
        }
        const int16_t* middle = delayed + kHalfTaps - 1;
        for (int t = 0; t < frames; ++t) {
            out[2 * t * ch + c] = middle[t];  // the input frame itself
            // Ringing next to a full-scale edge overshoots: saturate.
            out[(2 * t + 1) * ch + c] = RoundToI16(sums[t]);
        }
        std::memmove(line, line + frames, sizeof(float) * kHistory);
        std::memmove(delayed, delayed + frames, sizeof(int16_t) * kHistory);
    }
}

}  // namespace platform
