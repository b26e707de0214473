// The instruments a MIDI file plays with, read from its bytes so that the
// music worker can load them before the piece starts.
#include "platform/music/midi_programs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using platform::InstrumentsOf;
using platform::MidiInstrument;

// A standard MIDI file of format 1 with the given tracks (event bytes with
// their delta times, without the end-of-track event).
std::string File(const std::vector<std::string>& tracks) {
    // Writes the low 32 bits of v as four bytes, most significant first.
    auto be32 = [](size_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    // The header is: "MThd", length 6, format 1, and the track count as its high byte 0 plus one
    // low byte (so at most 255 tracks), then the division 0x01E0, which is 480 ticks per quarter
    // note.
    std::string out = "MThd" + be32(6) + std::string("\0\1\0", 3) + static_cast<char>(tracks.size()) +
                      std::string("\1\xe0", 2);
    for (const std::string& t : tracks) {
        // Each track ends with delta 0 and the end-of-track meta event FF 2F 00. The chunk length
        // counts those four bytes.
        const std::string body = t + std::string("\0\xff\x2f\0", 4);
        out += "MTrk" + be32(body.size()) + body;
    }
    return out;
}
// Each int becomes one char, so only values from 0 to 255 survive as bytes.
std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s += static_cast<char>(v);
    return s;
}

struct Case {
    const char* name;
    std::string file;
    std::vector<MidiInstrument> instruments;
};
class InstrumentsTest : public ::testing::TestWithParam<Case> {};

TEST_P(InstrumentsTest, AreThoseTheFileSelects) {
    const std::string& f = GetParam().file;
    // Instruments are {bank, program} pairs. The expectations list them sorted and without
    // repeats: kTwoChannels selects 61 before 57, yet 57 comes first.
    EXPECT_EQ(InstrumentsOf(f.data(), f.size()), GetParam().instruments);
}

// Channel 0 selects program 61 and channel 1 selects 57. Both then play a note, and one note is
// let go.
const std::string kTwoChannels =
    Bytes({0, 0xc0, 61, 0, 0xc1, 57, 0, 0x90, 60, 100, 10, 0x91, 64, 90, 10, 0x80, 60, 0});

// The cut case keeps the 14-byte header, the 8-byte track header and 4 event bytes: delta 0, C0,
// 61, and the next delta. So only program 61 is read. In the last case the data byte 0x85 has its
// top bit set, which ends the track before C1 3 is read, so nothing is found.
INSTANTIATE_TEST_SUITE_P(
    Files, InstrumentsTest,
    ::testing::Values(
        Case{"ProgramChanges", File({kTwoChannels}), {{0, 57}, {0, 61}}},
        Case{"EachOnce", File({kTwoChannels, kTwoChannels}), {{0, 57}, {0, 61}}},
        Case{"BankSelectedBefore", File({Bytes({0, 0xb2, 0, 8, 0, 0xc2, 4, 0, 0x92, 60, 1})}), {{8, 4}}},
        Case{"DrumChannelIsBank128",
             File({Bytes({0, 0xb9, 0, 8, 0, 0xc9, 25, 0, 0x99, 36, 100})}),
             {{128, 25}}},
        Case{"DrumsWithoutAChangeAreKit0", File({Bytes({0, 0x99, 36, 100})}), {{128, 0}}},
        Case{"NotesWithoutAChangeArePiano", File({Bytes({0, 0x93, 60, 100})}), {{0, 0}}},
        Case{"ChangeInAnotherTrack", File({Bytes({0, 0xc3, 80}), Bytes({0, 0x93, 60, 100})}), {{0, 80}}},
        Case{"NoteOffAsVelocity0DoesNotPlay", File({Bytes({0, 0x94, 60, 0})}), {}},
        Case{"RunningStatus",
             File({Bytes({0, 0xc5, 10, 0, 11, 0, 0x95, 60, 1, 0, 62, 1})}),
             {{0, 10}, {0, 11}}},
        Case{"MetaAndSysExSkipped",
             File({Bytes({0, 0xff, 0x51, 3, 7, 0xa1, 0x20, 0, 0xf0, 3, 0x7e, 0x7f, 0xf7, 0, 0xc6, 33})}),
             {{0, 33}}},
        Case{"CutTrackGivesItsReadablePart", File({kTwoChannels}).substr(0, 14 + 8 + 4), {{0, 61}}},
        Case{"NotMidi", "RIFF....WAVEfmt ", {}}, Case{"Empty", "", {}},
        Case{"DataByteWithTheTopBitEndsTheTrack", File({Bytes({0, 0xc0, 0x85, 0, 0xc1, 3})}), {}}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// The game's own pieces: the instruments the worker loads before they play.
TEST(GamePieces, SelectTheirInstruments) {
    const char* build = std::getenv("KOMETRIX_BUILD_DIR");
    // Without the build directory the game's files cannot be found, so the test is skipped rather
    // than failed.
    if (build == nullptr) GTEST_SKIP() << "KOMETRIX_BUILD_DIR is not set";
    auto read = [&](const char* name) {
        // A missing file yields an empty string, which the asserts below catch.
        std::ifstream in(std::string(build) + "/Sound/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string title = read("imperial.mid"), battle = read("battle.mid");
    ASSERT_FALSE(title.empty());
    ASSERT_FALSE(battle.empty());
    const std::vector<MidiInstrument> t = InstrumentsOf(title.data(), title.size());
    const std::vector<MidiInstrument> b = InstrumentsOf(battle.data(), battle.size());
    EXPECT_EQ(t, (std::vector<MidiInstrument>{{0, 47}, {0, 48}, {0, 57}, {0, 58}, {0, 61}, {128, 0}}));
    EXPECT_EQ(b, (std::vector<MidiInstrument>{{0, 38}, {0, 50}, {0, 62}, {0, 80}, {128, 0}}));
}

}  // namespace
