#include "assets/sound/effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/arith.h"

namespace assets::sound {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

int Samples(double seconds) { return platform::RoundHalfEven(seconds * kSampleRate); }

// Deterministic white noise in [-1, 1): xorshift64*, fixed seed per effect.
class Noise {
public:
    explicit Noise(uint64_t seed) : state_(seed | 1) {}
    double Next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        const uint64_t r = state_ * 0x2545F4914F6CDD1DULL;
        return static_cast<double>(r >> 11) / 4503599627370496.0 - 1.0;  // 53 bits / 2^52 - 1
    }

private:
    uint64_t state_;
};

// One-pole low-pass; cascade several for a steeper slope.
class LowPass {
public:
    double Run(double x, double cutoffHz) {
        const double a = 1.0 - std::exp(-kTwoPi * cutoffHz / kSampleRate);
        y_ += a * (x - y_);
        return y_;
    }

private:
    double y_ = 0;
};

// Sum of odd harmonics up to `limitHz`: a square wave without aliasing.
double BandLimitedSquare(double phase, double freq, double limitHz) {
    double s = 0;
    for (int k = 1; k * freq < limitHz; k += 2) s += std::sin(k * phase) / k;
    return s * 4.0 / std::numbers::pi;
}

// Sum of harmonics up to `limitHz` with amplitudes (1/k) * rolloff^(k-1):
// a sawtooth whose brightness follows `rolloff` (0 dull .. 1 full saw).
double BrassyWave(double phase, double freq, double rolloff, double limitHz) {
    double s = 0;
    double weight = 1.0;
    for (int k = 1; k * freq < limitHz; ++k) {
        s += weight * std::sin(k * phase) / k;
        weight *= rolloff;
    }
    return s;
}

double NoteHz(int midiKey) { return 440.0 * std::pow(2.0, (midiKey - 69) / 12.0); }

}  // namespace

std::vector<double> LaserShot() {
    // A falling zap: an exponential sweep from 2.5 kHz down to 400 Hz, a sine
    // with a quarter of square wave for bite and a sub-octave for body,
    // dying away fast.
    const int n = Samples(0.150);
    const double f0 = 2500.0, f1 = 400.0, sweep = 0.125;
    std::vector<double> out(n);
    double phase = 0, subPhase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double f = t < sweep ? f0 * std::pow(f1 / f0, t / sweep) : f1;
        phase = std::fmod(phase + kTwoPi * f / kSampleRate, kTwoPi);
        subPhase = std::fmod(subPhase + kTwoPi * 0.5 * f / kSampleRate, kTwoPi);
        const double tone =
            0.70 * std::sin(phase) + 0.28 * BandLimitedSquare(phase, f, 16000.0) + 0.20 * std::sin(subPhase);
        out[i] = tone * std::exp(-t / 0.045);
    }
    return out;
}

std::vector<double> Explosion() {
    // Three layers: a thump (a sine falling from 80 to 50 Hz), a blast of
    // noise whose low-pass closes quickly, and a long rumble of deep noise
    // that flickers as it dies away.
    const int n = Samples(1.20);
    std::vector<double> out(n);
    Noise noise(0x6b6f6d6574726978ULL);
    Noise flicker(0x4578706c6f73696fULL);
    LowPass blast1, blast2, rumble1, rumble2, rumble3, flick1, flick2;
    double thumpPhase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;

        const double thumpHz = 50.0 + 30.0 * std::exp(-t / 0.09);
        thumpPhase = std::fmod(thumpPhase + kTwoPi * thumpHz / kSampleRate, kTwoPi);
        const double thump = std::sin(thumpPhase) * std::exp(-t / 0.16);

        const double w = noise.Next();
        const double blastCut = 250.0 + 3800.0 * std::exp(-t / 0.12);
        const double blast = blast2.Run(blast1.Run(w, blastCut), blastCut) * std::exp(-t / 0.22);

        // The rumble swells in over 40 ms and decays slowly; a smoothed
        // random flicker around 6 Hz makes it crackle and roll.
        const double wobble = flick2.Run(flick1.Run(flicker.Next(), 6.0), 6.0);
        const double deep = rumble3.Run(rumble2.Run(rumble1.Run(w, 160.0), 160.0), 160.0);
        const double swell = 1.0 - std::exp(-t / 0.04);
        const double rumble = deep * swell * std::exp(-t / 0.42) * (1.0 + 6.0 * wobble);

        out[i] = 0.85 * thump + 1.1 * blast + 5.0 * rumble;
    }
    return out;
}

std::vector<double> LevelUp() {
    // Good news: C major climbing C5, E5, G5 to C6, each note a brassy
    // voice that swells bright and stays, so the arpeggio builds into the
    // full chord; a gentle vibrato once the chord stands.
    struct Voice {
        int Key;
        double Start;
        double Level;
    };
    const Voice voices[] = {{72, 0.000, 0.80}, {76, 0.085, 0.75}, {79, 0.170, 0.75}, {84, 0.255, 0.95}};
    const int n = Samples(1.00);
    std::vector<double> out(n, 0.0);
    for (const Voice& v : voices) {
        const double f = NoteHz(v.Key);
        double phase = 0;
        for (int i = Samples(v.Start); i < n; ++i) {
            const double t = static_cast<double>(i) / kSampleRate - v.Start;
            // Brass: the attack opens bright and settles mellower.
            const double bright = 0.55 + 0.35 * (1.0 - std::exp(-t / 0.025)) * std::exp(-t / 0.35) +
                                  0.10 * (1.0 - std::exp(-t / 0.025));
            const double attack = 1.0 - std::exp(-t / 0.012);
            const double body = 0.75 + 0.25 * std::exp(-t / 0.15);
            const double vibrato = 1.0 + 0.004 * std::sin(kTwoPi * 5.5 * t) * (1.0 - std::exp(-t / 0.25));
            phase = std::fmod(phase + kTwoPi * f * vibrato / kSampleRate, kTwoPi);
            out[i] += v.Level * attack * body * BrassyWave(phase, f, bright, 12000.0);
        }
    }
    // Let the chord ring out over the last third.
    const int releaseFrom = Samples(0.70);
    for (int i = releaseFrom; i < n; ++i) {
        const double t = static_cast<double>(i - releaseFrom) / kSampleRate;
        out[i] *= std::exp(-t / 0.12);
    }
    return out;
}

std::vector<int16_t> Finish(std::vector<double> signal, double fadeInMs, double fadeOutMs, double peakDbfs) {
    const int n = static_cast<int>(signal.size());
    const int fadeIn = std::min(n, Samples(fadeInMs / 1000.0));
    const int fadeOut = std::min(n, Samples(fadeOutMs / 1000.0));
    for (int i = 0; i < fadeIn; ++i) signal[i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * i / fadeIn);
    for (int i = 0; i < fadeOut; ++i)
        signal[n - 1 - i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * i / fadeOut);

    double peak = 0;
    for (double s : signal) peak = std::max(peak, std::abs(s));
    const double scale = peak > 0 ? std::pow(10.0, peakDbfs / 20.0) * 32767.0 / peak : 0.0;
    std::vector<int16_t> pcm(signal.size());
    for (size_t i = 0; i < signal.size(); ++i) pcm[i] = platform::RoundToI16(signal[i] * scale);
    return pcm;
}

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int sampleRate) {
    std::vector<uint8_t> out;
    out.reserve(44 + samples.size() * 2);
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
    };
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    tag("RIFF");
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(static_cast<uint32_t>(sampleRate));
    put32(static_cast<uint32_t>(sampleRate) * 2);  // bytes per second
    put16(2);                                      // bytes per frame
    put16(16);                                     // bits per sample
    tag("data");
    put32(dataBytes);
    for (int16_t s : samples) put16(static_cast<uint16_t>(s));
    return out;
}

}  // namespace assets::sound
