// The three sound effects, synthesized from scratch: the laser shot, the
// explosion and the level-up fanfare. Each comes out as 44.1 kHz mono
// samples, faded in and out and normalized to -3 dBFS, and the same on every
// build (the noise is seeded).
#pragma once

#include <cstdint>
#include <vector>

namespace assets::sound {

constexpr int kSampleRate = 44100;
constexpr double kPeakDbfs = -3.0;

// Raw signals, any scale.
std::vector<double> LaserShot();  // about 150 ms: bright falling zap
std::vector<double> Explosion();  // about 1.2 s: thump, blast, rumble
std::vector<double> LevelUp();    // about 1 s: rising major fanfare

// Short raised-cosine fades at both ends, then scaled so that the peak sits
// at `peakDbfs`, rounded to 16-bit samples.
std::vector<int16_t> Finish(std::vector<double> signal, double fadeInMs, double fadeOutMs,
                            double peakDbfs = kPeakDbfs);

// A 16-bit mono PCM RIFF/WAVE file.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int sampleRate = kSampleRate);

}  // namespace assets::sound
