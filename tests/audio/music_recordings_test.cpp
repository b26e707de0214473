// The recordings the build makes of the pieces (Sound/rendered/) sound as
// the synthesizer plays the pieces: each is played through the same mixer
// onto SDL's disk device, once live and once as the recording, and the two
// last as long, are as loud second by second (within 1 dB) and in every
// octave band (within 2 dB). The same comparison tells a piece whose
// instruments were changed from the recording, so it can fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/disk_device.h"
#include "platform/sdl/audio.h"

#ifdef KOMETRIX_MUSIC_RENDERED

namespace {

using namespace disk_device;

constexpr double kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// What the device wrote, from the first to the last frame that is not
// silence: before a piece starts and after it ends the device gets zeros.
std::vector<int16_t> Trimmed(const std::vector<int16_t>& samples) {
    size_t first = samples.size(), last = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] != 0) {
            first = std::min(first, i);
            last = i;
        }
    }
    if (first >= samples.size()) return {};
    first -= first % 2;
    last += 2 - last % 2;
    return std::vector<int16_t>(samples.begin() + static_cast<std::ptrdiff_t>(first),
                                samples.begin() + static_cast<std::ptrdiff_t>(last));
}

// Plays `piece` from `source` ("live" or "rendered") on a fresh disk device
// writing to `disk`, to its end and some seconds of quiet after, and gives
// what was heard, trimmed. Empty, with the reason in *why, when it fails.
std::vector<int16_t> Hear(const std::string& piece, const char* source, const std::string& disk,
                          std::string* why) {
    setenv("KOMETRIX_MUSIC", source, 1);
    setenv("SDL_DISKAUDIOFILE", disk.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);  // unpaced: a minute of music in seconds
    Follower follow(disk);
    {
        platform::SdlAudio audio;
        if (!audio.Open(nullptr)) {
            *why = std::string(source) + ": the device did not open";
            return {};
        }
        if (!audio.MusicOpenAndPlay(piece)) {
            *why = std::string(source) + ": " + piece + " did not open";
            return {};
        }
        // Until it has ended: its end is followed by silence, and no piece
        // of ours rests for three seconds.
        if (!follow.WaitForSilence(3, 180)) {
            *why = std::string(source) + ": the piece did not end: " + follow.Describe();
            return {};
        }
        audio.MusicClose();
    }
    return Trimmed(ReadOutput(disk).Samples);
}

// In place, the length a power of two.
void Fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2 * kPi / static_cast<double>(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1;
            for (size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

double Db(double power) { return 10 * std::log10(std::max(power, 1e-12)); }

// The level of every second, in dB of full scale, down to -60.
std::vector<double> SecondLevels(const std::vector<int16_t>& s) {
    std::vector<double> levels;
    const size_t second = static_cast<size_t>(kRate) * 2;
    for (size_t at = 0; at < s.size(); at += second) {
        const size_t end = std::min(s.size(), at + second);
        double sum = 0;
        for (size_t i = at; i < end; ++i) sum += (s[i] / 32768.0) * (s[i] / 32768.0);
        levels.push_back(std::max(Db(sum / static_cast<double>(end - at)), -60.0));
    }
    return levels;
}

// The centres of the octave bands: 31.25 Hz to 8 kHz. The music runs at
// half the device's rate, so there is none of it above 11 kHz: what the
// 16 kHz band holds is what the upsampler lets through of the noise a
// recording carries at its top (IMA-ADPCM's, some 10 dB over the
// synthesizer's own there, 60 dB under the music's loudest band).
constexpr int kBands = 9;
double BandCentre(int band) { return 31.25 * std::pow(2.0, band); }

// The mean power of the whole piece in every octave band (mono, Hann
// windows of 8192 frames half over each other), in dB of full scale.
std::vector<double> OctaveLevels(const std::vector<int16_t>& s) {
    constexpr size_t kN = 8192;
    std::vector<double> power(kBands, 0.0);
    size_t windows = 0;
    const size_t frames = s.size() / 2;
    for (size_t at = 0; at + kN <= frames; at += kN / 2, ++windows) {
        std::vector<std::complex<double>> a(kN);
        for (size_t i = 0; i < kN; ++i) {
            const double hann = 0.5 - 0.5 * std::cos(2 * kPi * static_cast<double>(i) / kN);
            a[i] = hann * (s[2 * (at + i)] + s[2 * (at + i) + 1]) / 65536.0;
        }
        Fft(a);
        for (size_t bin = 1; bin < kN / 2; ++bin) {
            const double hz = static_cast<double>(bin) * kRate / kN;
            for (int band = 0; band < kBands; ++band)
                if (hz >= BandCentre(band) / std::sqrt(2.0) && hz < BandCentre(band) * std::sqrt(2.0))
                    power[band] += std::norm(a[bin]);
        }
    }
    std::vector<double> levels;
    for (double p : power) levels.push_back(Db(p / static_cast<double>(std::max<size_t>(windows, 1))));
    return levels;
}

// Where `live` and `recorded` differ by more than the limits; empty when
// they sound the same.
std::string Disagreements(const std::vector<int16_t>& live, const std::vector<int16_t>& recorded) {
    std::string out;
    const double liveSeconds = static_cast<double>(live.size()) / 2 / kRate;
    const double recordedSeconds = static_cast<double>(recorded.size()) / 2 / kRate;
    // The game looks for the piece's end once a device buffer (1024
    // frames), the recording tool once every 512 frames of the music's
    // rate, and the upsampler keeps a frame back: the two ends can be a
    // buffer apart, and one more.
    if (std::abs(liveSeconds - recordedSeconds) > 2 * 1024 / kRate)
        out +=
            "lengths " + std::to_string(liveSeconds) + " s and " + std::to_string(recordedSeconds) + " s; ";
    const std::vector<double> a = SecondLevels(live), b = SecondLevels(recorded);
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (std::abs(a[i] - b[i]) > 1.0)
            out += "second " + std::to_string(i) + ": " + std::to_string(a[i]) + " and " +
                   std::to_string(b[i]) + " dB; ";
    const std::vector<double> x = OctaveLevels(live), y = OctaveLevels(recorded);
    const double loudest =
        std::max(*std::max_element(x.begin(), x.end()), *std::max_element(y.begin(), y.end()));
    for (int band = 0; band < kBands; ++band) {
        // Bands 60 dB under the loudest hold nothing of the music.
        if (std::max(x[band], y[band]) < loudest - 60) continue;
        if (std::abs(x[band] - y[band]) > 2.0)
            out += "band " + std::to_string(static_cast<int>(BandCentre(band))) +
                   " Hz: " + std::to_string(x[band]) + " and " + std::to_string(y[band]) + " dB; ";
    }
    return out;
}

// The piece with every melodic instrument changed for the one 64 programs
// away (a strings part played by a synth, a piano by a brass section); the
// drums of channel 10 stay.
std::vector<char> WithOtherInstruments(std::vector<char> midi) {
    auto u32 = [&](size_t at) {
        return static_cast<size_t>(static_cast<uint8_t>(midi[at])) << 24 |
               static_cast<size_t>(static_cast<uint8_t>(midi[at + 1])) << 16 |
               static_cast<size_t>(static_cast<uint8_t>(midi[at + 2])) << 8 |
               static_cast<size_t>(static_cast<uint8_t>(midi[at + 3]));
    };
    size_t at = 8 + u32(4);  // past the header chunk
    while (at + 8 <= midi.size()) {
        const size_t end = std::min(midi.size(), at + 8 + u32(at + 4));
        const bool track = std::equal(midi.begin() + static_cast<std::ptrdiff_t>(at),
                                      midi.begin() + static_cast<std::ptrdiff_t>(at) + 4, "MTrk");
        size_t i = at + 8;
        uint8_t status = 0;
        auto byte = [&]() { return i < end ? static_cast<uint8_t>(midi[i++]) : uint8_t{0}; };
        auto length = [&]() {
            size_t v = 0;
            for (uint8_t b = 0x80; (b & 0x80) && i < end;) v = (v << 7) | ((b = byte()) & 0x7F);
            return v;
        };
        while (track && i < end) {
            length();  // the delta time
            uint8_t first = byte();
            if (first == 0xFF) {  // meta event
                byte();
                i += length();
                continue;
            }
            if (first == 0xF0 || first == 0xF7) {  // system exclusive
                i += length();
                continue;
            }
            if (first & 0x80) {
                status = first;
                first = byte();
            }
            const uint8_t kind = status & 0xF0;
            if (kind == 0xC0 && (status & 0x0F) != 9) midi[i - 1] = static_cast<char>((first + 64) % 128);
            if (kind != 0xC0 && kind != 0xD0) byte();  // the second data byte
        }
        at = end;
    }
    return midi;
}

class MusicRecordingTest : public ::testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(MusicRecordingTest, SoundsAsTheSynthesizerPlaysThePiece) {
    const std::string piece = GetParam();
    EXPECT_EXIT(RunCase("disk",
                        [&piece](const Scratch& s) -> std::string {
                            std::string why;
                            const std::vector<int16_t> live =
                                Hear(s.Sound + piece, "live", s.Disk + ".live", &why);
                            if (live.empty()) return why.empty() ? "nothing heard live" : why;
                            const std::vector<int16_t> recorded =
                                Hear(s.Sound + piece, "rendered", s.Disk + ".rendered", &why);
                            if (recorded.empty()) return why.empty() ? "nothing heard recorded" : why;
                            const std::string differ = Disagreements(live, recorded);
                            if (!differ.empty()) return "the recording differs: " + differ;
                            return "";
                        }),
                ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Disk, MusicRecordingTest, ::testing::Values("imperial.mid", "battle.mid"),
                         [](const auto& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

TEST(MusicRecordingComparison, TellsOtherInstrumentsApart) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunCase("disk",
                        [](const Scratch& s) -> std::string {
                            // The changed piece under the recording's name, in a
                            // folder of its own, so the recording is the original's.
                            std::ifstream in(s.Sound + "imperial.mid", std::ios::binary);
                            const std::vector<char> midi((std::istreambuf_iterator<char>(in)),
                                                         std::istreambuf_iterator<char>());
                            const std::vector<char> changed = WithOtherInstruments(midi);
                            if (changed == midi) return "no instrument was changed";
                            const std::string folder = s.Sound + "changed/";
                            std::filesystem::create_directories(folder);
                            std::ofstream(folder + "imperial.mid", std::ios::binary)
                                .write(changed.data(), static_cast<std::streamsize>(changed.size()));
                            std::string why;
                            const std::vector<int16_t> live =
                                Hear(folder + "imperial.mid", "live", s.Disk + ".live", &why);
                            if (live.empty()) return why.empty() ? "nothing heard live" : why;
                            const std::vector<int16_t> recorded =
                                Hear(s.Sound + "imperial.mid", "rendered", s.Disk + ".rendered", &why);
                            if (recorded.empty()) return why.empty() ? "nothing heard recorded" : why;
                            // Told apart by how it sounds, not only by its length.
                            const std::string differ = Disagreements(live, recorded);
                            if (differ.find("band ") == std::string::npos)
                                return "the piece with other instruments passed for the recording in "
                                       "every octave band: " +
                                       differ;
                            return "";
                        }),
                ::testing::ExitedWithCode(0), "");
}

}  // namespace

#endif
