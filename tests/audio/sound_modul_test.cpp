// SoundModul against the fake platform: which files reach the effect and
// music channels, under which paths, and when.

#include "audio/sound.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/fake/fake_system.h"

namespace {

// Wires a SoundModul to the fake platform, whose Effects, MusicOpened, MusicCloses and MusicFails
// record and steer what reaches the channels.
class SoundModulTest : public ::testing::Test {
protected:
    // Runs after every member, modul_ included, is built; the folder holds blanks, which the
    // expected paths keep.
    SoundModulTest() { sys_.SetBasePath("/home/pat/My Games/Kometrix/"); }

    platform::FakeSystem sys_;
    int soundSwitch_ = 1;  // Check1 "Sound"
    // Declared after sys_ and soundSwitch_, so both exist when it is built; the lambda reads
    // soundSwitch_ at each call, so a test sets the switch by assigning to the field.
    audio::SoundModul modul_{sys_, [this] { return soundSwitch_; }};
};

TEST_F(SoundModulTest, PlayWavWithTheSwitchOnPlaysTheFullPath) {
    // Backslashes in the relative path come out as forward slashes after the base path.
    modul_.PlayWav("\\Sound\\laser.wav");
    EXPECT_EQ(sys_.Effects, std::vector<std::string>{"/home/pat/My Games/Kometrix/Sound/laser.wav"});
}

TEST_F(SoundModulTest, PlayWavReadsTheSwitchAtEveryEffect) {
    // Only the value 1 plays; the switch is read anew at every call.
    struct Step {
        int Switch;
        const char* Path;
    };
    // Only the first and fourth steps carry 1, so exactly laser.wav and then Level.wav play; 0 and
    // 2 both stay silent.
    const Step steps[] = {{1, "\\Sound\\laser.wav"},
                          {0, "\\Sound\\explsion.wav"},
                          {2, "\\Sound\\Level.wav"},
                          {1, "\\Sound\\Level.wav"},
                          {0, "\\Sound\\laser.wav"}};
    for (const Step& s : steps) {
        soundSwitch_ = s.Switch;
        modul_.PlayWav(s.Path);
    }
    EXPECT_EQ(sys_.Effects, (std::vector<std::string>{"/home/pat/My Games/Kometrix/Sound/laser.wav",
                                                      "/home/pat/My Games/Kometrix/Sound/Level.wav"}));
}

TEST_F(SoundModulTest, TheSoundSwitchLeavesTheMusicAlone) {
    // The effect switch is off, yet the music still opens and no effect is recorded.
    soundSwitch_ = 0;
    modul_.PlayMidi("\\Sound\\imperial.mid");
    EXPECT_EQ(sys_.MusicOpened, std::vector<std::string>{"/home/pat/My Games/Kometrix/Sound/imperial.mid"});
    EXPECT_TRUE(sys_.Effects.empty());
}

TEST_F(SoundModulTest, CloseMidiWithTheChannelClosedChangesNothing) {
    // Nothing was opened, so no close reaches the platform.
    modul_.CloseMidi();
    EXPECT_EQ(sys_.MusicCloses, 0);
    EXPECT_FALSE(modul_.MusicOpen());
}

TEST_F(SoundModulTest, PlayMidiThenCloseMidi) {
    modul_.PlayMidi("\\Sound\\battle.mid");
    EXPECT_EQ(sys_.MusicOpened, std::vector<std::string>{"/home/pat/My Games/Kometrix/Sound/battle.mid"});
    EXPECT_TRUE(modul_.MusicOpen());
    modul_.CloseMidi();
    EXPECT_EQ(sys_.MusicCloses, 1);
    EXPECT_FALSE(modul_.MusicOpen());
    modul_.CloseMidi();  // closed already
    EXPECT_EQ(sys_.MusicCloses, 1);
}

TEST_F(SoundModulTest, TheTitleMusicStartsAgainAfterClose) {
    modul_.PlayMidi("\\Sound\\imperial.mid");
    modul_.CloseMidi();
    modul_.PlayMidi("\\Sound\\imperial.mid");
    // Two opens with one close between them: closing lets the same file open again.
    EXPECT_EQ(sys_.MusicOpened.size(), 2u);
    EXPECT_EQ(sys_.MusicCloses, 1);
}

TEST_F(SoundModulTest, AnOpenChannelIsNeverOpenedTwice) {
    modul_.PlayMidi("\\Sound\\imperial.mid");
    // While a piece is open a second PlayMidi is ignored, so battle.mid never reaches the
    // platform.
    modul_.PlayMidi("\\Sound\\battle.mid");
    EXPECT_EQ(sys_.MusicOpened, std::vector<std::string>{"/home/pat/My Games/Kometrix/Sound/imperial.mid"});
}

TEST_F(SoundModulTest, MusicThatFailsToOpenLeavesTheChannelClosed) {
    sys_.MusicFails = true;  // no device, no soundfont or no file
    modul_.PlayMidi("\\Sound\\battle.mid");
    // A failed open does not count as open, so the following CloseMidi sends no close and a later
    // PlayMidi opens normally.
    EXPECT_FALSE(modul_.MusicOpen());
    modul_.CloseMidi();
    EXPECT_EQ(sys_.MusicCloses, 0);
    sys_.MusicFails = false;
    modul_.PlayMidi("\\Sound\\imperial.mid");
    EXPECT_TRUE(modul_.MusicOpen());
}

// One FullPath case: Folder joined with Relative must give Full; Name labels the case.
struct PathCase {
    const char* Name;
    const char* Folder;
    const char* Relative;
    const char* Full;
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.Name; }

class FullPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(FullPathTest, JoinsTheProgramFolderAndTheRelativePath) {
    // FullPath is static and needs no platform or instance.
    EXPECT_EQ(audio::SoundModul::FullPath(GetParam().Folder, GetParam().Relative), GetParam().Full);
}

// Whether or not the folder ends in '/', exactly one '/' separates it from the relative part;
// backslashes in the relative path become '/', while forward slashes and blanks stay as they are.
INSTANTIATE_TEST_SUITE_P(Paths, FullPathTest,
                         ::testing::Values(PathCase{"FolderEndingInASeparator", "/opt/kometrix/",
                                                    "\\Sound\\laser.wav", "/opt/kometrix/Sound/laser.wav"},
                                           PathCase{"FolderWithoutSeparator", "/opt/kometrix",
                                                    "\\Sound\\laser.wav", "/opt/kometrix/Sound/laser.wav"},
                                           PathCase{"FolderWithBlanks", "/tmp/a b  c/", "\\Sound\\Level.wav",
                                                    "/tmp/a b  c/Sound/Level.wav"},
                                           PathCase{"ForwardSlashes", "/opt/kometrix/", "/Sound/battle.mid",
                                                    "/opt/kometrix/Sound/battle.mid"},
                                           PathCase{"RelativeFolder", "./", "\\Sound\\explsion.wav",
                                                    "./Sound/explsion.wav"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Windows names the program's folder with a backslash at its end: no second
// separator follows it.
TEST(FullPathOnWindowsTest, KeepsTheFoldersBackslash) {
    // The folder's trailing backslash serves as the separator and the relative path's leading
    // backslash is dropped; only the inner backslash of the relative path becomes '/'.
    EXPECT_EQ(audio::SoundModul::FullPath("C:\\Spiele\\Kometrix\\", "\\Sound\\laser.wav"),
              "C:\\Spiele\\Kometrix\\Sound/laser.wav");
}

}  // namespace
