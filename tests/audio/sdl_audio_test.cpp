// SdlAudio on SDL's own test drivers: "dummy" (a device that plays
// nothing), "disk" (a device that writes its output into a file, which we
// read back) and a driver that does not exist (no sound device at all).
// Every case runs in a child process of its own (a death test that must end
// with exit code 0; disk_device.h).

#include "platform/music/fluid.h"
#include "platform/sdl/audio.h"

#include "audio/disk_device.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using namespace disk_device;

class SdlAudioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(SdlAudioTest, EveryCallWorksOnADeviceThatPlaysNothing) {
    EXPECT_EXIT(RunCase("dummy",
                        [](const Scratch& s) -> std::string {
                            platform::SdlAudio audio;
                            std::string error;
                            if (!audio.Open(&error)) return "Open failed: " + error;
                            if (!error.empty()) return "an error line although it opened: " + error;
                            if (!audio.IsOpen()) return "IsOpen false after Open";
                            if (!audio.Open(&error)) return "a second Open failed";
                            for (const char* f : {"laser.wav", "explsion.wav", "Level.wav", "missing.wav",
                                                  "garbage.wav", "imperial.mid"})
                                audio.PlayEffect(s.Sound + f);
                            if (!audio.MusicOpenAndPlay(s.Sound + "imperial.mid")) return "no title music";
                            if (!audio.MusicOpenAndPlay(s.Sound + "battle.mid")) return "no battle music";
                            audio.MusicClose();
                            audio.MusicClose();
                            if (audio.MusicOpenAndPlay(s.Sound + "missing.mid"))
                                return "a missing file played";
                            if (audio.MusicOpenAndPlay(s.Sound + "garbage.wav"))
                                return "garbage played as music";
                            audio.MusicClose();
                            return "";
                        }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(SdlAudioTest, WithoutASoundDeviceEveryCallIsAHarmlessNoOp) {
    EXPECT_EXIT(RunCase("nonexistent",
                        [](const Scratch& s) -> std::string {
                            platform::SdlAudio audio;
                            std::string error;
                            if (audio.Open(&error)) return "Open succeeded without a device";
                            if (audio.IsOpen()) return "IsOpen true without a device";
                            if (error.rfind("kometrix: ", 0) != 0 ||
                                error.find("silently") == std::string::npos ||
                                error.find('\n') != std::string::npos)
                                return "not one clear line: \"" + error + "\"";
                            audio.PlayEffect(s.Sound + "laser.wav");
                            if (audio.MusicOpenAndPlay(s.Sound + "imperial.mid"))
                                return "music without a device";
                            audio.MusicClose();
                            if (audio.Open(nullptr)) return "a second Open succeeded";
                            audio.PlayEffect(s.Sound + "explsion.wav");
                            return "";
                        }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(SdlAudioTest, WithoutASoundfontTheMusicIsSilentAndTheEffectsPlay) {
    EXPECT_EXIT(RunCase("disk",
                        [](const Scratch& s) -> std::string {
                            // A soundfont that is not there, and no Timidity set-up.
                            setenv("SDL_SOUNDFONTS", "/nonexistent/none.sf2", 1);
                            setenv("TIMIDITY_CFG", "/nonexistent/timidity.cfg", 1);
                            {
                                platform::SdlAudio audio;
                                if (!audio.Open(nullptr)) return "Open failed";
                                if (audio.MusicOpenAndPlay(s.Sound + "battle.mid"))
                                    return "music opened without a soundfont";
                                audio.MusicClose();
                                audio.PlayEffect(s.Sound + "laser.wav");
                                Wait(0.6);
                            }
                            const Output out = ReadOutput(s.Disk);
                            if (out.Peak < 8000) return "the laser was not heard: " + Describe(out);
                            return "";
                        }),
                ::testing::ExitedWithCode(0), "");
}

// --- effects on the disk driver --------------------------------------------

struct EffectCase {
    const char* Name;
    std::vector<const char*> Files;  // played one right after the other
    double Wait;                     // seconds to let the device run
    double MinSpan, MaxSpan;         // seconds from the first to the last loud frame
};

void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.Name; }

class SdlEffectTest : public ::testing::TestWithParam<EffectCase> {
protected:
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(SdlEffectTest, TheDeviceReceivesWhatWasPlayed) {
    const EffectCase c = GetParam();
    EXPECT_EXIT(RunCase("disk",
                        [&c](const Scratch& s) -> std::string {
                            {
                                platform::SdlAudio audio;
                                std::string error;
                                if (!audio.Open(&error)) return "Open failed: " + error;
                                for (const char* f : c.Files) audio.PlayEffect(s.Sound + f);
                                Wait(c.Wait);
                            }
                            const Output out = ReadOutput(s.Disk);
                            if (out.Seconds() < c.Wait / 2) return "the device hardly ran: " + Describe(out);
                            const bool silent = c.MaxSpan == 0;
                            if (silent && out.Peak > kQuiet) return "expected silence: " + Describe(out);
                            if (!silent && out.Peak < 8000) return "too quiet: " + Describe(out);
                            if (out.Span() < c.MinSpan || out.Span() > c.MaxSpan)
                                return "wrong length: " + Describe(out);
                            return "";
                        }),
                ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    Disk, SdlEffectTest,
    ::testing::Values(EffectCase{"Laser", {"laser.wav"}, 0.7, 0.08, 0.25},
                      EffectCase{"Explosion", {"explsion.wav"}, 1.8, 0.7, 1.6},
                      EffectCase{"LevelUp", {"Level.wav"}, 1.5, 0.7, 1.2},
                      // The fixed channel: the laser cuts the explosion off at once.
                      EffectCase{
                          "SecondEffectCutsOffTheFirst", {"explsion.wav", "laser.wav"}, 1.8, 0.08, 0.45},
                      // No default alert sound in place of a missing or broken file.
                      EffectCase{"MissingFileIsSilent", {"missing.wav"}, 0.5, 0, 0},
                      EffectCase{"BrokenFileIsSilent", {"garbage.wav"}, 0.5, 0, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

// --- music on the disk driver ---------------------------------------------

// Every case twice: the pieces played live by the synthesizer, and played as
// the recordings the build made of them (where it made them), which must
// mean the same on the music channel.
const char* const kSources[] = {
    "live",
#ifdef KOMETRIX_MUSIC_RENDERED
    "rendered",
#endif
};

class SdlMusicTest : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {
protected:
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

class SdlMusicSourceTest : public ::testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(SdlMusicTest, PlaysUntilClosed) {
    const std::string file = std::get<0>(GetParam());
    const char* source = std::get<1>(GetParam());
    EXPECT_EXIT(RunCase("disk",
                        [&file, source](const Scratch& s) -> std::string {
                            setenv("KOMETRIX_MUSIC", source, 1);
                            {
                                platform::SdlAudio audio;
                                if (!audio.Open(nullptr)) return "Open failed";
                                if (!audio.MusicOpenAndPlay(s.Sound + file)) return "the music did not open";
                                // It starts once the synthesizer is built; then two seconds.
                                Follower follow(s.Disk);
                                if (!follow.WaitForMusic(2.0, 20)) return "no music: " + follow.Describe();
                                audio.MusicClose();
                                Wait(0.4);
                            }
                            const Output out = ReadOutput(s.Disk);
                            if (out.LoudSeconds < 0.8) return "hardly any music: " + Describe(out);
                            // Played well below full scale, leaving room for the effects.
                            if (out.Peak > 16384) return "music too loud: " + Describe(out);
                            // MusicClose stops it: the last 0.2 s are quiet.
                            if (out.Seconds() - out.LastLoud < 0.2)
                                return "still playing after close: " + Describe(out);
                            return "";
                        }),
                ::testing::ExitedWithCode(0), "");
}

TEST_P(SdlMusicSourceTest, MusicPlaysOnceAndIsNotRepeated) {
    const char* source = GetParam();
    EXPECT_EXIT(RunCase("disk",
                        [source](const Scratch& s) -> std::string {
                            setenv("KOMETRIX_MUSIC", source, 1);
                            // Unpaced: the disk device writes as fast as it can, so the
                            // whole piece and as long again pass in a few seconds.
                            setenv("SDL_DISKAUDIODELAY", "0", 1);
                            Follower follow(s.Disk);
                            {
                                platform::SdlAudio audio;
                                if (!audio.Open(nullptr)) return "Open failed";
                                if (!audio.MusicOpenAndPlay(s.Sound + "imperial.mid")) return "no music";
                                // The title music lasts about 51 s: wait for 120 s after it began.
                                if (!follow.WaitForMusic(120))
                                    return "the device ran too slowly: " + follow.Describe();
                                audio.MusicClose();
                            }
                            follow.Update();
                            const double span = follow.LastLoud() - follow.FirstLoud();
                            if (span < 45 || span > 56) return "not played once: " + follow.Describe();
                            return "";
                        }),
                ::testing::ExitedWithCode(0), "");
}

// The synthesizer is kept for the whole run; a piece opened again must
// still start from its beginning and play to its end, as a freshly opened
// file does (not go on from where it was closed).
TEST_P(SdlMusicSourceTest, APieceOpenedAgainStartsFromItsBeginning) {
    const char* source = GetParam();
    EXPECT_EXIT(RunCase("disk",
                        [source](const Scratch& s) -> std::string {
                            setenv("KOMETRIX_MUSIC", source, 1);
                            setenv("SDL_DISKAUDIODELAY", "0", 1);  // unpaced, as above
                            Follower follow(s.Disk);
                            {
                                platform::SdlAudio audio;
                                if (!audio.Open(nullptr)) return "Open failed";
                                if (!audio.MusicOpenAndPlay(s.Sound + "imperial.mid")) return "no music";
                                // 25 s into the piece, then closed for 2 s of quiet.
                                if (!follow.WaitForMusic(25))
                                    return "the first start was not heard: " + follow.Describe();
                                audio.MusicClose();
                                if (!follow.WaitForDevice(2)) return "the device stopped";
                                follow.Mark();
                                if (!audio.MusicOpenAndPlay(s.Sound + "imperial.mid"))
                                    return "no music again";
                                if (!follow.WaitForMusic(70)) return "not heard again: " + follow.Describe();
                                audio.MusicClose();
                            }
                            follow.Update();
                            // The whole piece (about 51 s) again, not the 26 s left of it.
                            const double span = follow.LastLoud() - follow.FirstLoud();
                            if (span < 45 || span > 56)
                                return "not played from the start: " + follow.Describe();
                            return "";
                        }),
                ::testing::ExitedWithCode(0), "");
}

// A piece asked for while the synthesizer is still being built starts when
// it is ready; closed before that, it never sounds.
TEST_P(SdlMusicSourceTest, APieceClosedBeforeTheSynthesizerIsReadyNeverSounds) {
    const char* source = GetParam();
    EXPECT_EXIT(RunCase("disk",
                        [source](const Scratch& s) -> std::string {
                            setenv("KOMETRIX_MUSIC", source, 1);
                            {
                                platform::SdlAudio audio;
                                if (!audio.Open(nullptr)) return "Open failed";
                                // Right after Open: the soundfont takes tens of ms to load.
                                if (!audio.MusicOpenAndPlay(s.Sound + "battle.mid")) return "no music";
                                audio.MusicClose();
                                Wait(1.5);
                            }
                            const Output out = ReadOutput(s.Disk);
                            if (out.Seconds() < 0.7) return "the device hardly ran: " + Describe(out);
                            if (out.Peak > kQuiet) return "a closed piece was heard: " + Describe(out);
                            return "";
                        }),
                ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Disk, SdlMusicTest,
                         ::testing::Combine(::testing::Values("imperial.mid", "battle.mid"),
                                            ::testing::ValuesIn(kSources)),
                         [](const auto& info) {
                             std::string name = std::get<0>(info.param);
                             return name.substr(0, name.find('.')) + "_" + std::get<1>(info.param);
                         });
INSTANTIATE_TEST_SUITE_P(Disk, SdlMusicSourceTest, ::testing::ValuesIn(kSources),
                         [](const auto& info) { return std::string(info.param); });

// --- the mixer: the effect channel, conversion, clamping ---------------------

// A PCM WAV file: `samples` interleaved, on the 16-bit scale (8-bit files
// keep the top byte, unsigned as WAV has it).
void WriteWav(const std::string& path, int bits, int channels, int rate,
              const std::vector<int16_t>& samples) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](uint32_t v) {
        for (int i = 0; i < 2; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const uint32_t bytes = static_cast<uint32_t>(samples.size()) * static_cast<uint32_t>(bits / 8);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(static_cast<uint32_t>(channels));
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * channels * bits / 8));
    u16(static_cast<uint32_t>(channels * bits / 8));
    u16(static_cast<uint32_t>(bits));
    out.write("data", 4);
    u32(bytes);
    for (int16_t v : samples) {
        if (bits == 8)
            out.put(static_cast<char>((v >> 8) + 128));
        else
            u16(static_cast<uint16_t>(v));
    }
}

// Noise that never repeats itself, different for every seed and channel:
// wherever a piece of it turns up in the device's output, we know which
// effect and which point of it that was. Stereo, 44.1 kHz (no conversion).
std::vector<int16_t> Noise(uint32_t seed, double seconds) {
    std::vector<int16_t> s(static_cast<size_t>(seconds * 44100) * 2);
    uint32_t x = seed;
    for (int16_t& v : s) {
        x = x * 1664525u + 1013904223u;
        v = static_cast<int16_t>(static_cast<int>(x >> 16) % 20001 - 10000);
        if (v == 0) v = 1;  // never silent, so a start is never ambiguous
    }
    return s;
}

// Where `pattern`'s first frames appear in `out` at or after `from` (in
// samples), or npos.
size_t Find(const std::vector<int16_t>& out, const std::vector<int16_t>& pattern, size_t from) {
    const size_t probe = 64;
    if (pattern.size() < probe) return std::string::npos;
    for (size_t i = from; i + probe <= out.size(); i += 2)
        if (std::equal(pattern.begin(), pattern.begin() + probe,
                       out.begin() + static_cast<std::ptrdiff_t>(i)))
            return i;
    return std::string::npos;
}

struct ChannelCase {
    const char* Name;
    std::vector<int> Plays;  // which effect (0: 0.6 s, 1: 0.3 s), 0.2 s apart
};

void PrintTo(const ChannelCase& c, std::ostream* os) { *os << c.Name; }

class SdlChannelTest : public ::testing::TestWithParam<ChannelCase> {
protected:
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The output must be exactly: silence, each effect from its start until the
// next one is played, the last one whole, silence. An effect that went on
// under the next (mixed, not replaced), one that went on from where it was
// instead of from its start, or one shifted by a sample all break the
// equality.
TEST_P(SdlChannelTest, EachEffectReplacesThePlayingOneFromItsStart) {
    const ChannelCase c = GetParam();
    EXPECT_EXIT(
        RunCase(
            "disk",
            [&c](const Scratch& s) -> std::string {
                const std::vector<std::vector<int16_t>> effects = {Noise(7, 0.6), Noise(99, 0.3)};
                for (size_t i = 0; i < effects.size(); ++i)
                    WriteWav(s.Sound + "e" + std::to_string(i) + ".wav", 16, 2, 44100, effects[i]);
                {
                    platform::SdlAudio audio;
                    if (!audio.Open(nullptr)) return "Open failed";
                    for (size_t i = 0; i < c.Plays.size(); ++i) {
                        if (i > 0) Wait(0.2);
                        audio.PlayEffect(s.Sound + "e" + std::to_string(c.Plays[i]) + ".wav");
                    }
                    Wait(1.0);
                }
                const Output out = ReadOutput(s.Disk);
                std::vector<size_t> starts;
                size_t from = 0;
                for (int e : c.Plays) {
                    const size_t at = Find(out.Samples, effects[static_cast<size_t>(e)], from);
                    if (at == std::string::npos)
                        return "the start of play " + std::to_string(starts.size() + 1) +
                               " is not in the output";
                    starts.push_back(at);
                    from = at + 2;
                }
                std::vector<int16_t> expected(starts.front(), 0);
                for (size_t i = 0; i < starts.size(); ++i) {
                    const std::vector<int16_t>& e = effects[static_cast<size_t>(c.Plays[i])];
                    const size_t n = i + 1 < starts.size() ? starts[i + 1] - starts[i] : e.size();
                    if (n > e.size())
                        return "play " + std::to_string(i + 1) + " ended before the next (machine too slow?)";
                    expected.insert(expected.end(), e.begin(), e.begin() + static_cast<std::ptrdiff_t>(n));
                }
                if (out.Samples.size() < expected.size() + 44100 / 4)
                    return "the device stopped too soon: " + Describe(out);
                expected.resize(out.Samples.size(), 0);
                for (size_t i = 0; i < expected.size(); ++i)
                    if (out.Samples[i] != expected[i])
                        return "sample " + std::to_string(i) + " is " + std::to_string(out.Samples[i]) +
                               ", expected " + std::to_string(expected[i]);
                return "";
            }),
        ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Disk, SdlChannelTest,
                         ::testing::Values(ChannelCase{"Once", {1}}, ChannelCase{"SameAgainRestarts", {0, 0}},
                                           ChannelCase{"ShortReplacesLong", {0, 1}},
                                           ChannelCase{"LongReplacesShort", {1, 0}},
                                           ChannelCase{"ThreeInARow", {0, 0, 1}}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Effects in other formats are converted when loaded: a 441 Hz tone must
// come out at 441 Hz, as long as it was written and at its level, on both
// channels.
struct FormatCase {
    const char* Name;
    int Bits, Channels, Rate;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.Name; }

class SdlFormatTest : public ::testing::TestWithParam<FormatCase> {
protected:
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(SdlFormatTest, AToneKeepsItsPitchLengthAndLevel) {
    const FormatCase c = GetParam();
    EXPECT_EXIT(RunCase("disk",
                        [&c](const Scratch& s) -> std::string {
                            constexpr double kHz = 441, kSeconds = 0.5, kLevel = 20000;
                            std::vector<int16_t> tone;
                            const int frames = static_cast<int>(kSeconds * c.Rate);
                            for (int f = 0; f < frames; ++f) {
                                const double v = kLevel * std::sin(2 * M_PI * kHz * f / c.Rate);
                                for (int ch = 0; ch < c.Channels; ++ch)
                                    tone.push_back(static_cast<int16_t>(std::lround(v)));
                            }
                            WriteWav(s.Sound + "tone.wav", c.Bits, c.Channels, c.Rate, tone);
                            {
                                platform::SdlAudio audio;
                                if (!audio.Open(nullptr)) return "Open failed";
                                audio.PlayEffect(s.Sound + "tone.wav");
                                Wait(1.0);
                            }
                            const Output out = ReadOutput(s.Disk);
                            if (out.FirstLoud < 0) return "nothing heard";
                            const double span = out.Span();
                            if (span < kSeconds - 0.01 || span > kSeconds + 0.01)
                                return "wrong length: " + Describe(out);
                            if (out.Peak < kLevel * 0.95 || out.Peak > kLevel * 1.05)
                                return "wrong level: " + Describe(out);
                            // Upward zero crossings of the left channel over the loud part.
                            const size_t first = static_cast<size_t>(out.FirstLoud * 44100) * 2;
                            const size_t last = static_cast<size_t>(out.LastLoud * 44100) * 2;
                            int crossings = 0;
                            size_t firstCross = 0, lastCross = 0;
                            for (size_t i = first + 2; i <= last; i += 2) {
                                if (out.Samples[i] - out.Samples[i + 1] > 600 ||
                                    out.Samples[i + 1] - out.Samples[i] > 600)
                                    return "the channels differ at frame " + std::to_string(i / 2);
                                if (out.Samples[i - 2] < 0 && out.Samples[i] >= 0) {
                                    if (crossings == 0) firstCross = i;
                                    lastCross = i;
                                    ++crossings;
                                }
                            }
                            if (crossings < 100)
                                return "hardly a tone: " + std::to_string(crossings) + " crossings";
                            const double hz =
                                (crossings - 1) / (static_cast<double>(lastCross - firstCross) / 2 / 44100);
                            if (std::abs(hz - kHz) > kHz * 0.01)
                                return "wrong pitch: " + std::to_string(hz) + " Hz";
                            return "";
                        }),
                ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Disk, SdlFormatTest,
                         ::testing::Values(FormatCase{"Mono8Bit22050", 8, 1, 22050},
                                           FormatCase{"Stereo16Bit48000", 16, 2, 48000},
                                           FormatCase{"Mono16Bit11025", 16, 1, 11025},
                                           FormatCase{"Stereo16Bit44100", 16, 2, 44100}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A full-scale effect over the music is clamped at the ends of the 16-bit
// range; added without clamping it would wrap around to the other end.
class SdlClampTest : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(SdlClampTest, AFullScaleEffectOverTheMusicIsClampedNotWrapped) {
    const int level = GetParam();
    EXPECT_EXIT(RunCase("disk",
                        [level](const Scratch& s) -> std::string {
                            // One second of a constant near full scale.
                            WriteWav(s.Sound + "full.wav", 16, 2, 44100,
                                     std::vector<int16_t>(44100 * 2, static_cast<int16_t>(level)));
                            Follower follow(s.Disk);
                            {
                                platform::SdlAudio audio;
                                if (!audio.Open(nullptr)) return "Open failed";
                                if (!audio.MusicOpenAndPlay(s.Sound + "battle.mid")) return "no music";
                                if (!follow.WaitForMusic(0.5, 20)) return "no music: " + follow.Describe();
                                audio.PlayEffect(s.Sound + "full.wav");
                                if (!follow.WaitForDevice(1.3)) return "the device stopped";
                                audio.MusicClose();
                            }
                            const Output out = ReadOutput(s.Disk);
                            const int sign = level > 0 ? 1 : -1;
                            const int rail = level > 0 ? 32767 : -32768;
                            size_t onTheEffect = 0, atTheRail = 0, wrapped = 0;
                            for (int16_t v : out.Samples) {
                                if (sign * v > 20000) ++onTheEffect;
                                if (v == rail) ++atTheRail;
                                // The music alone stays under half scale (see above).
                                if (-sign * v > 20000) ++wrapped;
                            }
                            const std::string counts = std::to_string(onTheEffect) + " on the effect, " +
                                                       std::to_string(atTheRail) + " at the rail, " +
                                                       std::to_string(wrapped) + " wrapped";
                            if (onTheEffect < 44100 * 2 * 9 / 10)
                                return "the effect was not heard whole: " + counts;
                            if (atTheRail < 1000)
                                return "the music never pushed the effect to the rail: " + counts;
                            if (wrapped > 0) return "wrapped around: " + counts;
                            return "";
                        }),
                ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Disk, SdlClampTest, ::testing::Values(32000, -32000),
                         [](const auto& info) { return std::string(info.param > 0 ? "Top" : "Bottom"); });

// Waits up to ten seconds for the text to appear in the file.
void WaitForText(const std::string& path, const std::string& text) {
    for (int i = 0; i < 100; ++i) {
        std::ifstream in(path);
        const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (all.find(text) != std::string::npos) return;
        Wait(0.1);
    }
}

// Without the FluidSynth library the music stays silent with one line on
// stderr (from the worker, once), and the effects play as ever.
TEST_F(SdlAudioTest, WithoutTheSynthesizerLibraryTheMusicIsSilentAndTheEffectsPlay) {
    EXPECT_EXIT(RunCase("disk",
                        [](const Scratch& s) -> std::string {
                            platform::SetSynthesizerLibraryForTesting("libkometrix-no-such-synthesizer.so.3");
                            const std::string errFile = s.Disk + ".err";
                            // stderr goes into a file until this case's checks.
                            struct Catch {
                                int saved = -1;
                                explicit Catch(const std::string& path) {
                                    std::fflush(stderr);
                                    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                                    if (fd < 0) return;
                                    saved = dup(2);
                                    dup2(fd, 2);
                                    close(fd);
                                }
                                ~Catch() {
                                    std::fflush(stderr);
                                    if (saved >= 0) dup2(saved, 2), close(saved);
                                }
                            };
                            std::optional<Catch> caught(std::in_place, errFile);
                            if (caught->saved < 0) return "cannot catch stderr";
                            bool musicLater = true;
                            {
                                platform::SdlAudio audio;
                                if (!audio.Open(nullptr)) return "Open failed";
                                audio.MusicOpenAndPlay(s.Sound + "imperial.mid");
                                Wait(1.0);
                                // A busy machine may take longer for the worker's word.
                                WaitForText(errFile, "cannot load the music synthesizer");
                                // Once it failed, no piece plays.
                                musicLater = audio.MusicOpenAndPlay(s.Sound + "battle.mid");
                                audio.PlayEffect(s.Sound + "laser.wav");
                                Wait(0.6);
                            }
                            caught.reset();
                            std::ifstream in(errFile);
                            std::vector<std::string> lines;
                            // Ours only: the disk driver announces itself there too.
                            for (std::string line; std::getline(in, line);)
                                if (line.rfind("CRITICAL: ", 0) != 0) lines.push_back(line);
                            if (lines.size() != 1) {
                                std::string all;
                                for (const std::string& l : lines) all += "\n  " + l;
                                return "not one line on stderr but " + std::to_string(lines.size()) + ":" +
                                       all;
                            }
                            const std::string& l = lines.front();
                            if (l.rfind("kometrix: cannot load the music synthesizer (", 0) != 0 ||
                                l.find("libkometrix-no-such-synthesizer.so.3") == std::string::npos ||
                                !l.ends_with("), the music stays silent"))
                                return "not the expected line: \"" + l + "\"";
                            if (musicLater) return "music opened after the synthesizer failed";
                            const Output out = ReadOutput(s.Disk);
                            if (out.Peak < 8000) return "the laser was not heard: " + Describe(out);
                            // Only the laser: no music before it.
                            if (out.Span() > 0.3 || out.FirstLoud < 0.9)
                                return "more than the laser: " + Describe(out);
                            return "";
                        }),
                ::testing::ExitedWithCode(0), "");
}

}  // namespace
