// The remembered fullscreen choice: where it lives, what a damaged file
// means (the windows, one line, the file left alone), and that a write
// replaces the file whole.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/os/settings.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a folder of its own under gtest's temporary directory, named by process id and
// test name, so parallel runs and separate tests never share a settings file.
struct SettingsTest : ::testing::Test {
    fs::path dir;
    std::string path;
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) /
              ("kometrix-settings-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears whatever an earlier run with the same process id and test name left behind.
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "kometrix" / "settings").string();
        fs::create_directories(dir / "kometrix");
    }
    void TearDown() override { fs::remove_all(dir); }
    // Writes the bytes raw, with no line-end translation, replacing the file's earlier content.
    void Put(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    std::string Bytes() {
        std::ifstream f(path, std::ios::binary);
        // The whole file as bytes; a missing file gives an empty string.
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
};

// As the cases show, XDG_CONFIG_HOME is used only when it starts with '/'; an empty or relative
// value falls back to HOME/.config, and with neither variable the path is empty.
TEST(SettingsPath, FollowsXdgConfigHomeElseHome) {
    EXPECT_EQ(platform::SettingsPath("/x/conf", "/home/p"), "/x/conf/kometrix/settings");
    EXPECT_EQ(platform::SettingsPath(nullptr, "/home/p"), "/home/p/.config/kometrix/settings");
    EXPECT_EQ(platform::SettingsPath("", "/home/p"), "/home/p/.config/kometrix/settings");
    EXPECT_EQ(platform::SettingsPath("relative", "/home/p"), "/home/p/.config/kometrix/settings");
    EXPECT_EQ(platform::SettingsPath(nullptr, nullptr), "");
}

// A missing file reads as windowed (false) and is not worth a warning.
TEST_F(SettingsTest, AMissingFileMeansTheWindowsQuietly) {
    std::string warning;
    fs::remove(path);
    EXPECT_FALSE(platform::ReadFullscreenSetting(path, &warning));
    EXPECT_EQ(warning, "");
}

TEST_F(SettingsTest, AWriteIsReadBackAndReplacesTheFileWhole) {
    std::string error, warning;
    // Removing the folder checks that the write creates it itself.
    fs::remove_all(dir / "kometrix");  // the folder is made when needed
    ASSERT_TRUE(platform::WriteFullscreenSetting(path, true, &error)) << error;
    EXPECT_EQ(Bytes(), "fullscreen=1\n");
    EXPECT_TRUE(platform::ReadFullscreenSetting(path, &warning));
    ASSERT_TRUE(platform::WriteFullscreenSetting(path, false, &error)) << error;
    EXPECT_FALSE(platform::ReadFullscreenSetting(path, &warning));
    EXPECT_EQ(warning, "");
    // Nothing else is left in the folder (no temporary file).
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir / "kometrix")) ++files;
    EXPECT_EQ(files, 1);
}

// A good file of exactly `size` bytes: another key padded out, then the
// fullscreen line.
std::string GoodFileOfSize(size_t size) {
    // For 4096 the padding is 4096 - 7 - 1 - 13 = 4075 sevens, so "volume=", the sevens, "\n" and
    // the 13-byte fullscreen line add up to exactly 4096. Any size below 21 would make the
    // unsigned subtraction wrap.
    const std::string last = "fullscreen=1\n";
    const std::string head = "volume=";
    return head + std::string(size - head.size() - 1 - last.size(), '7') + "\n" + last;
}

struct GoodCase {
    const char* Name;
    std::string Bytes;
    bool Fullscreen;
};

class GoodFile : public SettingsTest, public ::testing::WithParamInterface<GoodCase> {};

// Every good file is read with no warning at all.
TEST_P(GoodFile, IsRead) {
    Put(GetParam().Bytes);
    std::string warning;
    EXPECT_EQ(platform::ReadFullscreenSetting(path, &warning), GetParam().Fullscreen);
    EXPECT_EQ(warning, "");
}

INSTANTIATE_TEST_SUITE_P(
    Settings, GoodFile,
    ::testing::Values(GoodCase{"On", "fullscreen=1\n", true}, GoodCase{"Off", "fullscreen=0\n", false},
                      GoodCase{"WithoutLineEnd", "fullscreen=1", true},
                      GoodCase{"OtherKeysKeptForLater", "volume=7\nfullscreen=1\n", true},
                      GoodCase{"Empty", "", false},
                      // A settings file may be as large as 4 KiB.
                      GoodCase{"AtTheSizeLimit", GoodFileOfSize(4096), true}),
    [](const ::testing::TestParamInfo<GoodCase>& info) { return std::string(info.param.Name); });

// Make builds the damaged thing at the path: bad bytes, a folder, or a fifo.
struct DamagedCase {
    const char* Name;
    std::function<void(const std::string& path)> Make;
};

class DamagedFile : public SettingsTest, public ::testing::WithParamInterface<DamagedCase> {};

// The warning must start with "kometrix: ", name the path and stay on one line; lstat before and
// after shows the same inode, size and modification time, so reading never rewrote, replaced or
// touched the file.
TEST_P(DamagedFile, MeansTheWindowsWithOneLineAndIsLeftAlone) {
    GetParam().Make(path);
    struct stat before {};
    ASSERT_EQ(::lstat(path.c_str(), &before), 0);
    std::string warning;
    EXPECT_FALSE(platform::ReadFullscreenSetting(path, &warning));
    EXPECT_EQ(warning.rfind("kometrix: ", 0), 0u) << warning;
    EXPECT_NE(warning.find(path), std::string::npos) << warning;
    EXPECT_EQ(warning.find('\n'), std::string::npos);
    struct stat after {};
    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtime, before.st_mtime);
}

// Same as the fixture's Put, but free-standing so the case lambdas can call it with only the path.
void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, DamagedFile,
    ::testing::Values(
        DamagedCase{"Junk",
                    [](const std::string& p) {
                        // The literal is split because E and F are hex digits: in one literal,
                        // "\x7fELF" would run the escape on into them.
                        Write(p,
                              "\x7f"
                              "ELF\x01\x02");
                    }},
        DamagedCase{"UnknownValue", [](const std::string& p) { Write(p, "fullscreen=ja\n"); }},
        DamagedCase{"NoEqualsSign", [](const std::string& p) { Write(p, "fullscreen\n"); }},
        DamagedCase{"OnlyOtherKeys", [](const std::string& p) { Write(p, "farbe=blau\n"); }},
        DamagedCase{"TooLarge", [](const std::string& p) { Write(p, std::string(5000, '#')); }},
        DamagedCase{"OneBytePastTheSizeLimit", [](const std::string& p) { Write(p, GoodFileOfSize(4097)); }},
        DamagedCase{"AFolder", [](const std::string& p) { fs::create_directory(p); }},
        DamagedCase{"AFifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.Name); });

}  // namespace
