// Where a piece's recording lies, and which way a run plays its music.
#include "platform/music/recordings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::ChooseMusicSource;
using platform::DefaultMusicSource;
using platform::MusicSource;
using platform::RecordingOf;

// One case: a test name, a piece's MIDI path, and the recording path RecordingOf must give back
// for it.
struct PathCase {
    const char* Name;
    const char* Midi;
    const char* Recording;
};

class RecordingPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(RecordingPathTest, LiesInTheRenderedFolderBesideThePiece) {
    EXPECT_EQ(RecordingOf(GetParam().Midi), GetParam().Recording);
}

// Only the last extension is replaced by ".wav", and a path without one gains it. The piece's
// folder, blanks, dots and drive letter included, is kept and gets "rendered/" added, while a bare
// file name gets just "rendered/" in front. The lambda turns Name into the test's name, so each
// Name must be a valid gtest identifier.
INSTANTIATE_TEST_SUITE_P(
    Paths, RecordingPathTest,
    ::testing::Values(PathCase{"Installed", "/usr/games/kometrix/Sound/imperial.mid",
                               "/usr/games/kometrix/Sound/rendered/imperial.wav"},
                      PathCase{"FolderWithBlanksAndDots", "/home/a b/v1.0 game/Sound/battle.mid",
                               "/home/a b/v1.0 game/Sound/rendered/battle.wav"},
                      PathCase{"NoFolder", "battle.mid", "rendered/battle.wav"},
                      PathCase{"NoExtension", "Sound/battle", "Sound/rendered/battle.wav"},
                      PathCase{"OnlyTheLastExtensionGoes", "Sound/a.b.mid", "Sound/rendered/a.b.wav"},
                      PathCase{"DriveLetterPath", "C:/Spiele/Kometrix/Sound/imperial.mid",
                               "C:/Spiele/Kometrix/Sound/rendered/imperial.wav"}),
    [](const auto& info) { return std::string(info.param.Name); });

// When UseDefault is set, the test compares against DefaultMusicSource() and ignores Expected, so
// those cases pass on either build.
struct SourceCase {
    const char* Name;
    const char* Setting;  // KOMETRIX_MUSIC, or null when unset
    bool UseDefault;      // the build's default is expected
    MusicSource Expected;
    bool Warns;
};

class MusicSourceTest : public ::testing::TestWithParam<SourceCase> {};

TEST_P(MusicSourceTest, FollowsTheSettingOrKeepsTheBuildsDefault) {
    const SourceCase c = GetParam();
    std::string warning;
    const MusicSource got = ChooseMusicSource(c.Setting, &warning);
    EXPECT_EQ(got, c.UseDefault ? DefaultMusicSource() : c.Expected);
    if (c.Warns) {
        // rfind with position 0 matches only at the start, so this checks that the warning begins
        // with the prefix.
        EXPECT_EQ(warning.rfind("kometrix: ", 0), 0u) << warning;
        // Warns is set only on cases with a non-null Setting, so find never gets a null pointer.
        EXPECT_NE(warning.find(c.Setting), std::string::npos) << warning;
        EXPECT_EQ(warning.find('\n'), std::string::npos) << warning;
    } else {
        // An accepted, unset or empty setting leaves the warning string untouched.
        EXPECT_EQ(warning, "");
    }
}

// Only the exact lowercase words "live" and "rendered" are accepted. "Rendered" differs only in
// case and still warns, while an empty value counts as unset and does not warn.
INSTANTIATE_TEST_SUITE_P(
    Settings, MusicSourceTest,
    ::testing::Values(SourceCase{"Unset", nullptr, true, MusicSource::Synthesizer, false},
                      SourceCase{"Empty", "", true, MusicSource::Synthesizer, false},
                      SourceCase{"Live", "live", false, MusicSource::Synthesizer, false},
                      SourceCase{"Rendered", "rendered", false, MusicSource::Recordings, false},
                      SourceCase{"OtherCase", "Rendered", true, MusicSource::Synthesizer, true},
                      SourceCase{"Unknown", "midi", true, MusicSource::Synthesizer, true}),
    [](const auto& info) { return std::string(info.param.Name); });

// The build option decides the default: the synthesizer unless the build
// is for a platform that plays the recordings.
TEST(MusicSourceDefault, IsTheSynthesizerOnThisBuild) {
#ifdef KOMETRIX_RECORDED_MUSIC
    EXPECT_EQ(DefaultMusicSource(), MusicSource::Recordings);
#else
    EXPECT_EQ(DefaultMusicSource(), MusicSource::Synthesizer);
#endif
}

}  // namespace
