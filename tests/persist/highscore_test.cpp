/*
 * Tests the high score in three layers: the exact text FormatHighScore produces, the parsing of a
 * file's first item (whole, fed one byte at a time, or from a head that may continue), and loading
 * and saving a real file in a fresh temporary folder. The file tests run a test world whose fake
 * system points its base and preference paths into that folder, so they cover where the file goes,
 * that saving leaves nothing but the file behind, and that damaged, unreadable or odd files are
 * neither read nor changed. A umask() defined here counts every call, so a test can prove that
 * saving never changes the process mask and still honours it.
 */
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "game/end_of_game.h"
#include "game/test_world.h"
#include "persist/highscore.h"

// Every umask() call of the program under test lands here (the definition
// in the test program comes before the C library's), so a test can see that
// saving leaves the process-wide mask alone.
std::atomic<int> g_umaskCalls{0};
// Forwards straight to the kernel through syscall, not to the C library, so the counter rises once
// per call while the mask still changes as asked.
extern "C" mode_t umask(mode_t mask) noexcept {
    ++g_umaskCalls;
    return static_cast<mode_t>(::syscall(SYS_umask, mask));
}

namespace {

namespace fs = std::filesystem;

// Sets the mask without going through umask().
mode_t SetMask(mode_t mask) { return static_cast<mode_t>(::syscall(SYS_umask, mask)); }

// --- the file's text ----------------------------------------------------------

struct Written {
    // The score to format and the exact bytes FormatHighScore must return for it.
    int32_t value;
    const char* bytes;
};
class FormatTest : public ::testing::TestWithParam<Written> {};

TEST_P(FormatTest, BlankOrSignDigitsBlankCrLf) {
    EXPECT_EQ(persist::FormatHighScore(GetParam().value), GetParam().bytes);
}

// Test names may hold only letters, digits and underscores, so the sign is spelled out. The value
// is widened to int64_t first so that negating the smallest 32-bit value cannot overflow:
// -2147483648 gives ScoreMinus2147483648.
INSTANTIATE_TEST_SUITE_P(Values, FormatTest,
                         ::testing::Values(Written{750, " 750 \r\n"}, Written{1234, " 1234 \r\n"},
                                           Written{0, " 0 \r\n"}, Written{-5, "-5 \r\n"},
                                           Written{2147483647, " 2147483647 \r\n"},
                                           Written{-2147483647 - 1, "-2147483648 \r\n"}),
                         [](const ::testing::TestParamInfo<Written>& info) {
                             const int64_t v = info.param.value;
                             return (v < 0 ? "ScoreMinus" : "Score") + std::to_string(v < 0 ? -v : v);
                         });

// The name becomes the test's name; a value of nullopt means the content must be rejected.
struct Read {
    const char* name;
    std::string content;
    std::optional<int32_t> value;
};
class ParseTest : public ::testing::TestWithParam<Read> {};

TEST_P(ParseTest, TheFirstItemAsA32BitNumber) {
    EXPECT_EQ(persist::ParseHighScore(GetParam().content), GetParam().value);
}

// The file comes in pieces wherever a read ends: fed one byte at a time,
// the reader gives the same.
TEST_P(ParseTest, TheSameFedOneByteAtATime) {
    // A true from Feed ends the feeding early; Finish is called either way and must give the same
    // result as ParseHighScore on the whole content.
    persist::HighScoreReader reader;
    for (const char c : GetParam().content)
        if (reader.Feed(std::string_view(&c, 1))) break;
    EXPECT_EQ(reader.Finish(), GetParam().value);
}

// Only the first item counts, and it must be a complete 32-bit number. "4 2" gives 4, because the
// blank ends the item. "\r\n42" gives nothing, because a line end before any digit does not skip
// on to the next line. "42abc" and "4.5" are rejected, because the item runs on past the digits.
INSTANTIATE_TEST_SUITE_P(
    Contents, ParseTest,
    ::testing::Values(Read{"AsWritten", " 750 \r\n", 750}, Read{"TwoBlanksNoLineEnd", "  42", 42},
                      Read{"FurtherLinesIgnored", " 42 \r\n 99 \r\nxyz\r\n", 42},
                      Read{"EndsAtAComma", "42,7", 42}, Read{"EndsAtABlank", "4 2", 4},
                      Read{"Tab", "\t17\n", 17}, Read{"Negative", "-5 \r\n", -5}, Read{"Plus", "+8", 8},
                      Read{"LeadingZeros", "007", 7}, Read{"Largest", "2147483647", 2147483647},
                      Read{"Smallest", "-2147483648", -2147483647 - 1}, Read{"Empty", "", std::nullopt},
                      Read{"OnlyBlanks", "   ", std::nullopt},
                      Read{"EmptyFirstLine", "\r\n42\r\n", std::nullopt}, Read{"Words", "abc", std::nullopt},
                      Read{"NumberThenLetters", "42abc", std::nullopt}, Read{"Fraction", "4.5", std::nullopt},
                      Read{"SignOnly", "-", std::nullopt}, Read{"TwoSigns", "+-5", std::nullopt},
                      Read{"Beyond32Bits", "2147483648", std::nullopt},
                      Read{"Below32Bits", "-2147483649", std::nullopt},
                      Read{"Huge", "99999999999999999999999", std::nullopt},
                      Read{"NulBytes", std::string("\0\0\0", 3), std::nullopt}),
    [](const ::testing::TestParamInfo<Read>& info) { return info.param.name; });

// The head of a longer file: an item that reaches the head's last byte may
// go on beyond it.
struct Head {
    // When whole is true the head is the entire file, so an item reaching its last byte is
    // complete; when it is false such an item is undecided.
    const char* name;
    std::string head;
    bool whole;
    std::optional<int32_t> value;
};
class HeadTest : public ::testing::TestWithParam<Head> {};

TEST_P(HeadTest, TheItemMustEndInsideTheHead) {
    EXPECT_EQ(persist::ParseHighScoreHead(GetParam().head, GetParam().whole), GetParam().value);
}

// "  42" with whole false gives nullopt because another digit could follow; "  42 " gives 42
// because the blank closes the item inside the head.
INSTANTIATE_TEST_SUITE_P(Heads, HeadTest,
                         ::testing::Values(Head{"WholeFileEndsTheItem", "  42", true, 42},
                                           Head{"ItemReachesTheEndOfTheHead", "  42", false, std::nullopt},
                                           Head{"BlankEndsTheItem", "  42 ", false, 42},
                                           Head{"CrEndsTheItem", "42\r", false, 42},
                                           Head{"CommaEndsTheItem", "42,", false, 42},
                                           Head{"OnlyBlanks", "    ", false, std::nullopt},
                                           Head{"JunkEndedInside", "4x2 ", false, std::nullopt}),
                         [](const ::testing::TestParamInfo<Head>& info) { return info.param.name; });

// --- the file on disk -----------------------------------------------------------

class HighScoreFileTest : public testworld::WorldTest {
protected:
    HighScoreFileTest() {
        // mkdtemp fills in the X's of the pattern in place, so every test gets an empty folder of
        // its own.
        std::string pattern = (fs::temp_directory_path() / "kometrix-highscore-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        sys.SetBasePath(folder_.string() + "/");
    }
    ~HighScoreFileTest() override {
        std::error_code ec;
        // Write bits are put back first because one test removes them from the folder, which would
        // stop remove_all; the error_code keeps cleanup from throwing.
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(folder_, ec);
    }
    fs::path File(const char* name = "Highscore") const { return folder_ / name; }
    void Write(const std::string& bytes, const char* name = "Highscore") const {
        // Binary mode writes "\r\n" and NUL bytes exactly as given.
        std::ofstream(File(name), std::ios::binary) << bytes;
    }
    std::string Content(const char* name = "Highscore") const {
        std::ifstream in(File(name), std::ios::binary);
        // Reads the file raw; a missing file gives an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        // Lists only the folder's top level, which is enough to show that no temporary file was
        // left beside the high score file.
        for (const auto& e : fs::directory_iterator(folder_)) names.push_back(e.path().filename().string());
        return names;
    }
    void Backdate() const {
        // Moves the stamp two days back, so a rewrite shows as a changed stamp even on a
        // filesystem with coarse times.
        fs::last_write_time(File(), fs::file_time_type::clock::now() - std::chrono::hours(48));
    }

    fs::path folder_;
};

// Loading with no file gives zero and creates nothing.
TEST_F(HighScoreFileTest, NoFileMeansZero) {
    persist::LoadHighScore(w.Sys, w.S.HighScore);
    EXPECT_EQ(w.S.HighScore, 0);
    EXPECT_TRUE(Names().empty());
}

TEST_F(HighScoreFileTest, AScoreOf750IsWrittenAsOneLineAndReadBack) {
    w.S.Score = 750;
    persist::SaveHighScore(w.Sys, w.S.Score, w.S.HighScore);
    EXPECT_EQ(w.S.HighScore, 750);
    EXPECT_EQ(Content(), std::string(" 750 \r\n"));
    // Written atomically: nothing else is left in the folder.
    EXPECT_EQ(Names(), std::vector<std::string>{"Highscore"});

    // A separate fake system and world read the value back, so the 750 must come from disk and not
    // from memory.
    platform::FakeSystem other;
    other.SetBasePath(folder_.string() + "/");
    game::World next(other);
    persist::LoadHighScore(next.Sys, next.S.HighScore);
    EXPECT_EQ(next.S.HighScore, 750);
}

TEST_F(HighScoreFileTest, ReadsTheFirstItem) {
    Write("  42");
    persist::LoadHighScore(w.Sys, w.S.HighScore);
    EXPECT_EQ(w.S.HighScore, 42);

    Write(" 42 \r\n 1000 \r\n");
    w.S.HighScore = 0;
    persist::LoadHighScore(w.Sys, w.S.HighScore);
    EXPECT_EQ(w.S.HighScore, 42);
}

TEST_F(HighScoreFileTest, TheNameMustMatchInLetterCase) {
    // Only "highscore" in lower case exists, which the loader does not take for "Highscore".
    Write(" 42 \r\n", "highscore");
    persist::LoadHighScore(w.Sys, w.S.HighScore);
    EXPECT_EQ(w.S.HighScore, 0);
}

TEST_F(HighScoreFileTest, GarbageIsNotReadAndTheFileIsLeftAlone) {
    // The third case does not fit in 32 bits. Each pass depends on the one before having left
    // HighScore at 0.
    for (const std::string bad : {"", "garbage\r\n", " 4294967296 \r\n"}) {
        Write(bad);
        persist::LoadHighScore(w.Sys, w.S.HighScore);
        EXPECT_EQ(w.S.HighScore, 0) << bad;
        EXPECT_EQ(Content(), bad);
    }
}

// An equal score must not rewrite the file, as the unchanged backdated stamp shows; one point more
// must rewrite it.
TEST_F(HighScoreFileTest, AnEqualScoreLeavesTheFileUntouchedOnePointMoreRewritesIt) {
    Write(" 500 \r\n");
    Backdate();
    const auto stamp = fs::last_write_time(File());
    persist::LoadHighScore(w.Sys, w.S.HighScore);
    w.S.Score = 500;
    persist::SaveHighScore(w.Sys, w.S.Score, w.S.HighScore);
    EXPECT_EQ(fs::last_write_time(File()), stamp);
    EXPECT_EQ(Content(), " 500 \r\n");

    w.S.Score = 501;
    persist::SaveHighScore(w.Sys, w.S.Score, w.S.HighScore);
    EXPECT_EQ(w.S.HighScore, 501);
    EXPECT_EQ(Content(), " 501 \r\n");
    EXPECT_NE(fs::last_write_time(File()), stamp);
}

TEST_F(HighScoreFileTest, ALowerScoreChangesNothing) {
    // Score below the high score: nothing is written, not even a new file.
    w.S.HighScore = 900;
    w.S.Score = 899;
    persist::SaveHighScore(w.Sys, w.S.Score, w.S.HighScore);
    EXPECT_EQ(w.S.HighScore, 900);
    EXPECT_TRUE(Names().empty());
}

TEST_F(HighScoreFileTest, ADirectoryNamedHighscoreIsNeitherReadNorOverwritten) {
    fs::create_directory(File());
    persist::LoadHighScore(w.Sys, w.S.HighScore);
    EXPECT_EQ(w.S.HighScore, 0);

    // Saving fails against the directory, yet the new value stays in memory and exactly one line
    // goes to stderr.
    w.S.Score = 300;
    ::testing::internal::CaptureStderr();
    persist::SaveHighScore(w.Sys, w.S.Score, w.S.HighScore);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(w.S.HighScore, 300);  // kept in memory, the game goes on
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    EXPECT_TRUE(fs::is_directory(File()));
    EXPECT_EQ(Names(), std::vector<std::string>{"Highscore"});  // no temporary file left
}

TEST_F(HighScoreFileTest, AFolderThatCannotBeWrittenKeepsTheValueInMemory) {
    // The base folder does not exist, so the save cannot succeed there; it reports one line and
    // keeps the value in memory.
    sys.SetBasePath((folder_ / "missing" / "").string());
    w.S.Score = 120;
    ::testing::internal::CaptureStderr();
    persist::SaveHighScore(w.Sys, w.S.Score, w.S.HighScore);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(w.S.HighScore, 120);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

TEST_F(HighScoreFileTest, AReadOnlyProgramFolderSendsTheFileToThePlayersFolder) {
    const fs::path pref = folder_ / "pref";
    fs::create_directory(pref);
    sys.SetPrefPath(pref.string() + "/");
    // A missing base folder counts as not writable, so the file goes to the preference folder and
    // is loaded back from there.
    sys.SetBasePath((folder_ / "missing" / "").string());  // not writable: not there at all
    EXPECT_EQ(persist::HighScorePath(sys), (pref / "Highscore").string());

    w.S.Score = 64;
    persist::SaveHighScore(w.Sys, w.S.Score, w.S.HighScore);
    EXPECT_EQ(Content("pref/Highscore"), " 64 \r\n");
    w.S.HighScore = 0;
    persist::LoadHighScore(w.Sys, w.S.HighScore);
    EXPECT_EQ(w.S.HighScore, 64);

    if (::geteuid() != 0) {  // permission bits do not hold back root
        // With the write bits removed, an existing but read-only base folder must also send the
        // file to the preference folder. The destructor adds them back.
        fs::permissions(folder_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        sys.SetBasePath(folder_.string() + "/");
        EXPECT_EQ(persist::HighScorePath(sys), (pref / "Highscore").string());
    }
}

TEST_F(HighScoreFileTest, AnInstalledProgramNeverWritesBesideItself) {
    // /usr/lib is writable for root, and still not the place for a score.
    sys.SetPrefPath((folder_ / "pref" / "").string());
    // A base path under /usr/lib must give the preference folder even where the process could
    // write there.
    sys.SetBasePath("/usr/lib/games/kometrix/");
    EXPECT_EQ(persist::HighScorePath(sys), (folder_ / "pref" / "Highscore").string());
}

TEST_F(HighScoreFileTest, AWritableProgramFolderKeepsTheFileBesideTheProgram) {
    sys.SetPrefPath((folder_ / "pref" / "").string());
    // The base folder from the constructor exists and is writable, so it wins over the preference
    // folder.
    EXPECT_EQ(persist::HighScorePath(sys), (folder_ / "Highscore").string());
}

TEST_F(HighScoreFileTest, TheGameOverSavesABetterScore) {
    w.S.HighScore = 10;
    w.S.Score = 2500;
    // A Return press is queued before EndGame runs; the game over must store the better score and
    // write it.
    sys.PressKeyFor(platform::VK_RETURN, 1);
    game::EndGame(w);
    EXPECT_EQ(w.S.HighScore, 2500);
    EXPECT_EQ(Content(), " 2500 \r\n");
}

// The loader reads the file in pieces until its first item is decided:
// blanks before it count at any length, an item may run across pieces, and
// whatever follows it is ignored at any length. Junk or a number beyond 32
// bits is damage: read as nothing, and the file is left as it is.
struct Long {
    // Zero here means nothing was read, since HighScore starts at 0 in every test.
    const char* name;
    std::string content;
    int32_t value;
};
class LongFileTest : public HighScoreFileTest, public ::testing::WithParamInterface<Long> {};

TEST_P(LongFileTest, TheFirstItemCountsWhereverItStands) {
    Write(GetParam().content);
    persist::LoadHighScore(w.Sys, w.S.HighScore);
    EXPECT_EQ(w.S.HighScore, GetParam().value);
    // Loading must leave every file byte for byte as it was, whatever it read.
    EXPECT_EQ(Content(), GetParam().content);
}

// n copies of the line written for 99.
std::string Lines(size_t n) {
    std::string out;
    // Each line is six bytes, so 180000 lines make 1,080,000 bytes.
    for (size_t i = 0; i < n; ++i) out += " 99 \r\n";
    return out;
}

// Lengths sit around offset 4096. With 4092 blanks, "1234" ends exactly at byte 4096; with 4094
// blanks it splits as "12" and "34"; with 4096 blanks it lies wholly after. "1" followed by 5000
// zeros is too large and gives 0, while 5000 leading zeros before 42 still give 42, so digits
// count by value and not by length.
INSTANTIATE_TEST_SUITE_P(
    Sizes, LongFileTest,
    ::testing::Values(
        Long{"NumberEndingAtThePiecesEnd", std::string(4092, ' ') + "1234", 1234},
        Long{"NumberEndingAtThePiecesEndThenLines", std::string(4092, ' ') + "1234\r\n" + Lines(2000), 1234},
        Long{"NumberAcrossTwoPieces", std::string(4094, ' ') + "1234\r\n", 1234},
        Long{"NumberAcrossTwoPiecesThenAComma", std::string(4094, ' ') + "1234,5\r\n", 1234},
        Long{"NumberInTheSecondPiece", std::string(4096, ' ') + "1234", 1234},
        Long{"BlanksOfManyPieces", std::string(100000, ' ') + "42\r\n", 42},
        Long{"TabsAndBlanksOfManyPieces", std::string(30000, '\t') + std::string(30000, ' ') + "-7 \r\n", -7},
        Long{"OnlyBlanksOfManyPieces", std::string(10000, ' '), 0},
        Long{"BlanksThenALineEnd", std::string(5000, ' ') + "\r\n42\r\n", 0},
        Long{"LeadingZerosAcrossPieces", std::string(5000, '0') + "42\r\n", 42},
        Long{"LineThenPaddingPastThePiece", " 77 \r\n" + std::string(5000, 'x'), 77},
        Long{"LineThenAMegabyteOfLines", " 42 \r\n" + Lines(180000), 42},
        Long{"DigitsRunningAcrossPieces", "1" + std::string(5000, '0') + "\r\n", 0},
        Long{"JunkAfterBlanksOfManyPieces", std::string(5000, ' ') + "42x\r\n", 0},
        Long{"JunkThenLines", "x42 \r\n" + Lines(2000), 0},
        Long{"Binary",
             "\x7f"
             "ELF" +
                 std::string(10000, '\0'),
             0}),
    [](const ::testing::TestParamInfo<Long>& info) { return info.param.name; });

// Fifty megabytes of blanks before the number: read through in pieces, the
// number counts.
TEST_F(HighScoreFileTest, FiftyMegabytesOfBlanksBeforeTheNumber) {
    {
        std::ofstream out(File(), std::ios::binary);
        const std::string blanks(1 << 20, ' ');
        // 50 MiB of blanks, 52,428,800 bytes, come before the line; the loader must read through
        // them and not give up at some size.
        for (int i = 0; i < 50; ++i) out << blanks;
        out << " 4711 \r\n";
    }
    persist::LoadHighScore(w.Sys, w.S.HighScore);
    EXPECT_EQ(w.S.HighScore, 4711);
}

TEST_F(HighScoreFileTest, AFifoNamedHighscoreIsNotWaitedOnNorTouched) {
    // A FIFO with no writer: a blocking open would never return, so the loader must recognise it
    // and not open it for reading.
    ASSERT_EQ(::mkfifo(File().c_str(), 0644), 0);
    persist::LoadHighScore(w.Sys, w.S.HighScore);  // no writer: opening it would wait for ever
    EXPECT_EQ(w.S.HighScore, 0);
    EXPECT_TRUE(fs::is_fifo(File()));
}

TEST_F(HighScoreFileTest, AnUnreadableFileIsNotReadNorTouched) {
    if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not hold back root";
    Write(" 42 \r\n");
    // With every permission bit removed the file cannot be opened; they are restored afterwards so
    // the content can be checked.
    fs::permissions(File(), fs::perms::none);
    persist::LoadHighScore(w.Sys, w.S.HighScore);
    EXPECT_EQ(w.S.HighScore, 0);
    fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Content(), " 42 \r\n");
}

TEST_F(HighScoreFileTest, SavingLeavesTheUmaskAloneAndHonoursIt) {
    // SetMask goes around the counter, so the count covers only calls made during the save.
    const mode_t before = SetMask(027);
    g_umaskCalls = 0;
    w.S.Score = 900;
    persist::SaveHighScore(w.Sys, w.S.Score, w.S.HighScore);
    EXPECT_EQ(g_umaskCalls.load(), 0);
    const mode_t during = SetMask(before);
    EXPECT_EQ(during, 027);
    struct stat st {};
    ASSERT_EQ(::stat(File().c_str(), &st), 0);
    // A new file asks for 0666 and the mask applies: 0666 & ~027 = 0640. A different mode means
    // the saver set its own mask or ignored it.
    EXPECT_EQ(st.st_mode & 0777, 0640);
    EXPECT_EQ(Content(), " 900 \r\n");
}

TEST_F(HighScoreFileTest, AStaleTempFileIsRemovedAFreshOneAndOtherThingsStay) {
    auto age = [&](const fs::path& p, std::chrono::minutes m) {
        fs::last_write_time(p, fs::file_time_type::clock::now() - m);
    };
    // A temporary file left by a crashed save, two hours old, is the only thing the save may
    // remove. The fresh one, the directory, the symlink and the old file it points to must all
    // stay.
    std::ofstream(folder_ / ".Highscore.a1B2c3", std::ios::binary) << " 99";  // a crashed save
    age(folder_ / ".Highscore.a1B2c3", std::chrono::minutes(120));
    std::ofstream(folder_ / ".Highscore.4242.0f", std::ios::binary) << " 98";  // another copy saving now
    fs::create_directory(folder_ / ".Highscore.dir");
    age(folder_ / ".Highscore.dir", std::chrono::minutes(120));
    const fs::path outside = folder_ / "keep";
    std::ofstream(outside, std::ios::binary) << "keep";
    age(outside, std::chrono::minutes(120));
    fs::create_symlink(outside, folder_ / ".Highscore.link");

    // The loader reads only the file named exactly Highscore.
    persist::LoadHighScore(w.Sys, w.S.HighScore);
    EXPECT_EQ(w.S.HighScore, 0);

    w.S.Score = 5;
    persist::SaveHighScore(w.Sys, w.S.Score, w.S.HighScore);
    EXPECT_EQ(Content(), " 5 \r\n");
    EXPECT_FALSE(fs::exists(folder_ / ".Highscore.a1B2c3"));
    EXPECT_TRUE(fs::exists(folder_ / ".Highscore.4242.0f"));
    EXPECT_TRUE(fs::is_directory(folder_ / ".Highscore.dir"));
    EXPECT_TRUE(fs::is_symlink(folder_ / ".Highscore.link"));
    EXPECT_EQ(Content("keep"), "keep");
}

}  // namespace
