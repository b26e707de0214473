// The generated sound folder: the three effects are valid 16-bit PCM WAV
// files of the intended length and level, the two pieces valid format-1
// Standard MIDI Files with the intended tempo, instruments and length.
// The files are read from $KOMETRIX_BUILD_DIR/Sound/ and parsed here
// independently of the code that wrote them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// Empty when KOMETRIX_BUILD_DIR is unset; otherwise the variable's value with "/Sound/" appended,
// so callers append only a file name.
std::string SoundFolder() {
    const char* build = std::getenv("KOMETRIX_BUILD_DIR");
    return build != nullptr ? std::string(build) + "/Sound/" : std::string();
}

// Reads the whole file as raw bytes; a missing or unreadable file gives an empty vector, which
// ReadSoundFile turns into a test failure.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Little-endian, the byte at `at` lowest: 44 AC 00 00 gives 0x0000AC44 = 44100; the top byte is
// widened before the shift by 24 so it cannot reach the sign of an int.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
// Big-endian as MIDI stores its numbers, the byte at `at` highest: 00 00 00 06 gives 6, the length
// of an MThd chunk.
uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
    return (static_cast<uint32_t>(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}
uint16_t Be16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>((b[at] << 8) | b[at + 1]);
}
// The four bytes at `at` as a chunk identifier such as "RIFF", "fmt " or "MTrk".
std::string Tag(const std::vector<uint8_t>& b, size_t at) {
    return std::string(b.begin() + at, b.begin() + at + 4);
}

// --- WAV -----------------------------------------------------------------

struct Wav {
    // Fields of the fmt chunk as stored; they stay 0 when the file has no fmt chunk.
    int Format = 0, Channels = 0, Rate = 0, ByteRate = 0, BlockAlign = 0, Bits = 0;
    // Signed 16-bit samples in file order; for the mono files tested, one sample per 1/44100 s.
    std::vector<int16_t> Samples;
};

// Walks the RIFF chunks; fails the test on any inconsistency.
Wav ParseWav(const std::vector<uint8_t>& b) {
    Wav w;
    // At least the 12-byte header "RIFF", 32-bit size, "WAVE" must be there; anything shorter or
    // tagged otherwise ends parsing with an empty Wav.
    if (b.size() < 12 || Tag(b, 0) != "RIFF" || Tag(b, 8) != "WAVE") {
        ADD_FAILURE() << "not a RIFF/WAVE file";
        return w;
    }
    // The RIFF size counts every byte after its own 8-byte header, so a 10000-byte file must store
    // 9992.
    EXPECT_EQ(Le32(b, 4), b.size() - 8) << "RIFF size";
    bool haveFmt = false, haveData = false;
    size_t at = 12;
    // Each chunk is an 8-byte header (identifier, little-endian payload length) followed by its
    // payload; chunks other than fmt and data are stepped over.
    while (at + 8 <= b.size()) {
        const std::string id = Tag(b, at);
        const uint32_t size = Le32(b, at + 4);
        if (at + 8 + size > b.size()) {
            ADD_FAILURE() << "chunk " << id << " runs past the end of the file";
            return w;
        }
        if (id == "fmt ") {
            // The PCM fmt payload holds 16 bytes: format, channels, rate, byte rate, block align
            // and bits at payload offsets 0, 2, 4, 8, 12 and 14.
            EXPECT_GE(size, 16u);
            w.Format = Le16(b, at + 8);
            w.Channels = Le16(b, at + 10);
            w.Rate = static_cast<int>(Le32(b, at + 12));
            w.ByteRate = static_cast<int>(Le32(b, at + 16));
            w.BlockAlign = Le16(b, at + 20);
            w.Bits = Le16(b, at + 22);
            haveFmt = true;
        } else if (id == "data") {
            EXPECT_EQ(size % 2, 0u) << "data length";
            // Two bytes per sample; an odd trailing byte is left out.
            for (size_t i = 0; i + 1 < size; i += 2)
                w.Samples.push_back(static_cast<int16_t>(Le16(b, at + 8 + i)));
            haveData = true;
        }
        // RIFF pads each odd-length payload with one byte, so a 3-byte chunk takes 8 + 3 + 1 = 12
        // bytes before the next header.
        at += 8 + size + (size & 1);
    }
    EXPECT_TRUE(haveFmt) << "no fmt chunk";
    EXPECT_TRUE(haveData) << "no data chunk";
    return w;
}

// The bytes of a generated sound file; the test fails when it is missing.
void ReadSoundFile(const char* file, std::vector<uint8_t>* bytes) {
    // ASSERT_ macros need a void function; callers wrap this in ASSERT_NO_FATAL_FAILURE so a
    // missing file also stops them.
    ASSERT_FALSE(SoundFolder().empty()) << "KOMETRIX_BUILD_DIR is not set";
    *bytes = ReadFile(SoundFolder() + file);
    ASSERT_FALSE(bytes->empty()) << "missing " << SoundFolder() << file
                                 << " (build the target kometrix_sounds)";
}

struct EffectCase {
    // The file name inside the sound folder; it also names the test case.
    const char* File;
    // Inclusive bounds on the playing time in seconds.
    double MinSeconds, MaxSeconds;
};

// Lets gtest print a case by its file name instead of as raw bytes.
void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.File; }

class EffectFile : public ::testing::TestWithParam<EffectCase> {
protected:
    void SetUp() override {
        std::vector<uint8_t> bytes;
        // A fatal failure in the helper returns only from the helper; this assert also ends SetUp
        // so no test body runs on an empty Wav.
        ASSERT_NO_FATAL_FAILURE(ReadSoundFile(GetParam().File, &bytes));
        wav_ = ParseWav(bytes);
        // A non-empty sample list guards front(), back() and the indexed loops in the tests below.
        ASSERT_FALSE(wav_.Samples.empty());
    }
    Wav wav_;
};

TEST_P(EffectFile, IsMono16BitPcmAt44100Hz) {
    EXPECT_EQ(wav_.Format, 1);
    EXPECT_EQ(wav_.Channels, 1);
    EXPECT_EQ(wav_.Rate, 44100);
    EXPECT_EQ(wav_.Bits, 16);
    // Block align is channels × bits / 8 = 1 × 16 / 8 = 2; byte rate is 44100 × 2 = 88200.
    EXPECT_EQ(wav_.BlockAlign, 2);
    EXPECT_EQ(wav_.ByteRate, 88200);
}

TEST_P(EffectFile, LastsTheIntendedTime) {
    // Sample count over the rate, one sample per frame since the files are mono: 6615 samples give
    // 0.15 s.
    const double seconds = static_cast<double>(wav_.Samples.size()) / 44100.0;
    EXPECT_GE(seconds, GetParam().MinSeconds);
    EXPECT_LE(seconds, GetParam().MaxSeconds);
}

TEST_P(EffectFile, PeaksNearMinus3Dbfs) {
    int peak = 0;
    for (int16_t s : wav_.Samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    // Level against full scale 32768: the stated peak 23197 gives 20 × log10(0.708) ≈ −3.0 dB, and
    // the 0.5 dB tolerance admits peaks of about 21900 to 24570; a silent file gives log10(0),
    // minus infinity, and fails.
    const double db = 20.0 * std::log10(peak / 32768.0);
    EXPECT_NEAR(db, -3.0, 0.5);
}

TEST_P(EffectFile, StartsAndEndsWithoutAClick) {
    // Faded at both ends: the first and last samples sit at silence and the
    // first and last half millisecond stay far below the peak (23197).
    const std::vector<int16_t>& s = wav_.Samples;
    EXPECT_LE(std::abs(s.front()), 32);
    EXPECT_LE(std::abs(s.back()), 32);
    // Half a millisecond at 44100 Hz is 22.05 samples, rounded down to 22.
    const size_t halfMs = 22;
    for (size_t i = 0; i < halfMs; ++i) {
        EXPECT_LE(std::abs(s[i]), 8000) << "sample " << i;
        EXPECT_LE(std::abs(s[s.size() - 1 - i]), 8000) << "sample " << s.size() - 1 - i;
    }
}

// The sweep test below reads laser.wav windows up to 0.115 s, inside the 0.12 s lower bound given
// here.
INSTANTIATE_TEST_SUITE_P(Sound, EffectFile,
                         ::testing::Values(EffectCase{"laser.wav", 0.12, 0.18},
                                           EffectCase{"explsion.wav", 0.8, 1.5},
                                           EffectCase{"Level.wav", 0.9, 1.1}),
                         [](const auto& info) {
                             // gtest allows only letters, digits and underscores in case names, so
                             // only the part before the dot is kept.
                             std::string name = info.param.File;
                             return name.substr(0, name.find('.'));
                         });

// Zero crossings per second in a window: a rough pitch.
double CrossingRate(const std::vector<int16_t>& s, double fromSec, double toSec) {
    // Window bounds in samples, truncated: 0.002 s is sample 88, 0.012 s is sample 529.
    const auto a = static_cast<size_t>(fromSec * 44100), b = static_cast<size_t>(toSec * 44100);
    int crossings = 0;
    // A crossing is a change of sign between neighbours, with zero counted as positive; the loop
    // also stops at the last sample.
    for (size_t i = a + 1; i < b && i < s.size(); ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++crossings;
    // Divided by the window's length, not by the samples actually seen, so a window reaching past
    // the end gives a lower rate.
    return crossings / (toSec - fromSec);
}

TEST(LaserSound, SweepsDownFromBrightToLow) {
    const Wav w = ParseWav(ReadFile(SoundFolder() + "laser.wav"));
    // 5292 samples are 0.12 s, so both windows, ending at 0.012 s and 0.115 s, lie inside the
    // samples.
    ASSERT_GE(w.Samples.size(), 44100u * 12 / 100);
    // Two crossings per period: about 2.5 kHz at the start, 400 Hz at the end.
    EXPECT_GT(CrossingRate(w.Samples, 0.002, 0.012), 2 * 1800.0);
    // Thresholds in crossings per second: above 3600 means a tone above 1800 Hz early, below 1400
    // a tone below 700 Hz late.
    EXPECT_LT(CrossingRate(w.Samples, 0.105, 0.115), 2 * 700.0);
}

// --- MIDI ------------------------------------------------------------------

struct MidiEvent {
    // Absolute tick: the sum of the delta times from the start of the track.
    int64_t Tick = 0;
    uint8_t Status = 0;  // 0xFF for meta events
    uint8_t MetaType = 0;
    std::vector<uint8_t> Data;  // channel-message data bytes or meta payload
};

struct Smf {
    // Format stays −1 when the header is missing; Division is the raw header word.
    int Format = -1, TrackCount = 0, Division = 0;
    // One event list per MTrk chunk in file order; TrackCount is the header's claim, checked
    // against this.
    std::vector<std::vector<MidiEvent>> Tracks;
};

// Seven bits per byte, most significant first, high bit set on every byte but the last: 0x81 0x00
// gives 128. Advances `at` past the bytes read; more than four bytes or reaching `end` first is a
// failure and returns the bits gathered so far.
uint32_t ReadVarLen(const std::vector<uint8_t>& b, size_t& at, size_t end) {
    uint32_t v = 0;
    for (int i = 0; i < 4 && at < end; ++i) {
        const uint8_t c = b[at++];
        v = (v << 7) | (c & 0x7F);
        if ((c & 0x80) == 0) return v;
    }
    ADD_FAILURE() << "bad variable-length number";
    return v;
}

Smf ParseSmf(const std::vector<uint8_t>& b) {
    Smf smf;
    // The header chunk must be "MThd" with a length of exactly 6: format, track count and
    // division, two big-endian bytes each.
    if (b.size() < 14 || Tag(b, 0) != "MThd" || Be32(b, 4) != 6) {
        ADD_FAILURE() << "no MThd header";
        return smf;
    }
    smf.Format = Be16(b, 8);
    smf.TrackCount = Be16(b, 10);
    smf.Division = Be16(b, 12);
    size_t at = 14;
    while (at + 8 <= b.size()) {
        const std::string id = Tag(b, at);
        // One past the chunk's payload; the event loop reads no further than this.
        const size_t end = at + 8 + Be32(b, at + 4);
        if (end > b.size()) {
            ADD_FAILURE() << "chunk runs past the end of the file";
            return smf;
        }
        // Chunks other than MTrk are skipped whole.
        if (id != "MTrk") {
            at = end;
            continue;
        }
        std::vector<MidiEvent> track;
        size_t p = at + 8;
        int64_t tick = 0;
        // Last channel status in this track, 0 meaning none yet; it starts afresh for each track.
        uint8_t running = 0;
        while (p < end) {
            tick += ReadVarLen(b, p, end);
            MidiEvent e;
            e.Tick = tick;
            uint8_t status = b[p];
            // A status byte has its high bit set; a data byte here means the previous channel
            // status repeats and this byte is its first data byte, so p stays put.
            if (status & 0x80) {
                ++p;
            } else {
                status = running;  // running status
                if (status == 0) {
                    ADD_FAILURE() << "data byte without a status";
                    return smf;
                }
            }
            e.Status = status;
            size_t len = 0;
            // Meta event: FF, type, variable-length length, payload; FF 2F 00 is End-of-Track, FF
            // 51 03 followed by three bytes a tempo.
            if (status == 0xFF) {
                e.MetaType = p < end ? b[p++] : 0;
                len = ReadVarLen(b, p, end);
            } else if (status == 0xF0 || status == 0xF7) {
                len = ReadVarLen(b, p, end);
            } else {
                // Only channel messages set running status; meta and sysex events leave it as it
                // was.
                running = status;
                const int kind = status & 0xF0;
                // Program change and channel pressure take one data byte; note off, note on, key
                // pressure, control change and pitch bend take two.
                len = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
            }
            if (p + len > end) {
                ADD_FAILURE() << "event runs past the end of its track";
                return smf;
            }
            if (status != 0xF0 && status != 0xF7) e.Data.assign(b.begin() + p, b.begin() + p + len);
            p += len;
            track.push_back(e);
        }
        smf.Tracks.push_back(track);
        at = end;
    }
    return smf;
}

struct MidiCase {
    const char* File;
    double Bpm;  // the opening tempo
    // Inclusive bounds in seconds on the length computed from the tempo map.
    double MinSeconds, MaxSeconds;
    size_t Tracks;                // conductor track included
    std::map<int, int> Programs;  // channel -> program byte
};

void PrintTo(const MidiCase& c, std::ostream* os) { *os << c.File; }

class MusicFile : public ::testing::TestWithParam<MidiCase> {
protected:
    void SetUp() override {
        std::vector<uint8_t> bytes;
        ASSERT_NO_FATAL_FAILURE(ReadSoundFile(GetParam().File, &bytes));
        smf_ = ParseSmf(bytes);
        // Guards Tracks[0], the conductor track, read by the tempo tests.
        ASSERT_FALSE(smf_.Tracks.empty());
    }
    Smf smf_;
};

TEST_P(MusicFile, IsFormat1WithATrackPerPart) {
    EXPECT_EQ(smf_.Format, 1);
    // The header's track count must match the MTrk chunks actually found.
    EXPECT_EQ(static_cast<size_t>(smf_.TrackCount), smf_.Tracks.size());
    EXPECT_EQ(smf_.Tracks.size(), GetParam().Tracks);
    EXPECT_GT(smf_.Division, 0);
    // With bit 15 set the division would count SMPTE frames and ticks per frame.
    EXPECT_EQ(smf_.Division & 0x8000, 0) << "ticks per quarter note, not SMPTE";
}

TEST_P(MusicFile, EveryTrackEndsWithEndOfTrack) {
    for (size_t t = 0; t < smf_.Tracks.size(); ++t) {
        const auto& track = smf_.Tracks[t];
        // LastsTheIntendedTime reads each track's last event, so every track must have one.
        ASSERT_FALSE(track.empty()) << "track " << t;
        EXPECT_EQ(track.back().Status, 0xFF) << "track " << t;
        EXPECT_EQ(track.back().MetaType, 0x2F) << "track " << t;
        // End-of-Track (0x2F) may appear only as the last event.
        for (size_t i = 0; i + 1 < track.size(); ++i)
            EXPECT_FALSE(track[i].Status == 0xFF && track[i].MetaType == 0x2F)
                << "track " << t << " ends early";
    }
}

TEST_P(MusicFile, OpensAtTheIntendedTempo) {
    const auto& conductor = smf_.Tracks[0];
    const MidiEvent* tempo = nullptr;
    for (const auto& e : conductor)
        if (e.Status == 0xFF && e.MetaType == 0x51) {
            tempo = &e;
            break;
        }
    ASSERT_NE(tempo, nullptr) << "no tempo in the conductor track";
    EXPECT_EQ(tempo->Tick, 0);
    ASSERT_EQ(tempo->Data.size(), 3u);
    // Three big-endian bytes of microseconds per quarter note: 96 bpm is 60000000 / 96 = 625000
    // µs, 150 bpm is 400000 µs.
    const double us = (tempo->Data[0] << 16) | (tempo->Data[1] << 8) | tempo->Data[2];
    EXPECT_NEAR(60e6 / us, GetParam().Bpm, 0.5);
}

TEST_P(MusicFile, SetsTheIntendedInstruments) {
    std::map<int, int> programs;
    std::set<int> channelsWithNotes;
    for (const auto& track : smf_.Tracks)
        for (const auto& e : track) {
            // A later program change on the same channel overwrites the earlier one, and the map
            // must equal the expected one exactly, so a program change on any other channel fails.
            if ((e.Status & 0xF0) == 0xC0) programs[e.Status & 0x0F] = e.Data[0];
            // A note-on with velocity 0 is a release and does not count as playing.
            if ((e.Status & 0xF0) == 0x90 && e.Data[1] > 0) channelsWithNotes.insert(e.Status & 0x0F);
        }
    EXPECT_EQ(programs, GetParam().Programs);
    for (const auto& [channel, program] : GetParam().Programs)
        EXPECT_TRUE(channelsWithNotes.count(channel)) << "channel " << channel + 1 << " never plays";
    // Channel index 9 is the tenth channel, where General MIDI plays drums; it needs no entry in
    // the expected programs.
    EXPECT_TRUE(channelsWithNotes.count(9)) << "no drums on channel 10";
}

TEST_P(MusicFile, EveryNoteIsReleased) {
    for (size_t t = 0; t < smf_.Tracks.size(); ++t) {
        // Counts rather than flags, so a key struck twice before its releases needs two releases.
        std::map<int, int> sounding;  // channel * 128 + key -> count
        for (const auto& e : smf_.Tracks[t]) {
            const int kind = e.Status & 0xF0;
            if (kind != 0x80 && kind != 0x90) continue;
            // Channel 2, key 60 gives 2 × 128 + 60 = 316; the key comes back as id % 128.
            const int id = (e.Status & 0x0F) * 128 + e.Data[0];
            // A note-on with velocity 0 falls to the release branch, as a note-off (0x80) does.
            if (kind == 0x90 && e.Data[1] > 0) {
                ++sounding[id];
            } else {
                // operator[] creates a zero entry for an unseen key, so the check fails and the
                // count drops to −1, which the final loop reports as well.
                EXPECT_GT(sounding[id], 0) << "track " << t << ": release of a silent key at tick " << e.Tick;
                --sounding[id];
            }
        }
        for (const auto& [id, n] : sounding)
            EXPECT_EQ(n, 0) << "track " << t << ": key " << id % 128 << " hangs";
    }
}

TEST_P(MusicFile, LastsTheIntendedTime) {
    // The tempo map from the conductor track; the length is the latest
    // End-of-Track.
    std::vector<std::pair<int64_t, double>> tempo;  // tick, microseconds per quarter
    // Tempo events of any length other than three bytes are left out.
    for (const auto& e : smf_.Tracks[0])
        if (e.Status == 0xFF && e.MetaType == 0x51 && e.Data.size() == 3)
            tempo.emplace_back(e.Tick, (e.Data[0] << 16) | (e.Data[1] << 8) | e.Data[2]);
    ASSERT_FALSE(tempo.empty());
    int64_t end = 0;
    // The latest last tick over all tracks; EveryTrackEndsWithEndOfTrack checks that each last
    // event is End-of-Track.
    for (const auto& track : smf_.Tracks) end = std::max(end, track.back().Tick);
    double seconds = 0;
    for (size_t i = 0; i < tempo.size(); ++i) {
        const int64_t from = tempo[i].first;
        // Each tempo holds until the next tempo or the end, whichever comes first; a tempo at or
        // after the end adds nothing.
        const int64_t to = i + 1 < tempo.size() ? std::min(tempo[i + 1].first, end) : end;
        // Ticks × microseconds per quarter / 1e6 / ticks per quarter: 9600 ticks at 625000 µs with
        // division 480 are 20 quarters, 12.5 s. Ticks before the first tempo are not counted.
        if (to > from) seconds += (to - from) * tempo[i].second / 1e6 / smf_.Division;
    }
    EXPECT_GE(seconds, GetParam().MinSeconds);
    EXPECT_LE(seconds, GetParam().MaxSeconds);
}

// Program bytes count from 0: brass section 62 is 61, trombone 58 is 57,
// strings 49 is 48, tuba 59 is 58, timpani 48 is 47; square lead 81 is 80,
// synth bass 39 is 38, synth strings 51 is 50, synth brass 63 is 62.
INSTANTIATE_TEST_SUITE_P(
    Sound, MusicFile,
    ::testing::Values(MidiCase{"imperial.mid", 96, 30, 60, 7, {{0, 61}, {1, 57}, {2, 48}, {3, 58}, {4, 47}}},
                      MidiCase{"battle.mid", 150, 60, 120, 6, {{0, 80}, {1, 38}, {2, 50}, {3, 62}}}),
    [](const auto& info) {
        // Same naming as the effect cases: the file name up to its dot.
        std::string name = info.param.File;
        return name.substr(0, name.find('.'));
    });

}  // namespace
