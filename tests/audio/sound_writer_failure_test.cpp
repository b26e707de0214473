// The build step that writes the sound folder: when a file cannot be
// written in full (here: a file-size limit, as a full disk would do), the
// step fails and leaves no cut file under a finished name.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kNames[] = {"laser.wav", "explsion.wav", "Level.wav", "imperial.mid", "battle.mid"};

std::string BuildDir() {
    const char* build = std::getenv("KOMETRIX_BUILD_DIR");
    return build != nullptr ? build : "";
}

std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the sound writer into `folder` with the file-size limit `limit`
// (bytes; negative: none) and returns its exit status (-1: killed).
int RunWriter(const fs::path& folder, long limit) {
    const std::string tool = BuildDir() + "/kometrix_make_sounds";
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (limit >= 0) {
            const rlimit r{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
            ::setrlimit(RLIMIT_FSIZE, &r);
            std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG
        }
        ::execl(tool.c_str(), tool.c_str(), folder.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SoundWriterTest : public ::testing::TestWithParam<long> {
protected:
    void SetUp() override {
        if (BuildDir().empty()) GTEST_SKIP() << "KOMETRIX_BUILD_DIR is not set";
        std::string pattern = (fs::temp_directory_path() / "kometrix-sounds-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    fs::path folder_;
};

TEST_P(SoundWriterTest, AWriteThatFailsFailsTheStepAndLeavesNoCutFile) {
    const long limit = GetParam();
    const int status = RunWriter(folder_, limit);
    const fs::path reference = fs::path(BuildDir()) / "Sound";
    size_t largest = 0;
    for (const char* name : kNames) largest = std::max<size_t>(largest, fs::file_size(reference / name));
    const bool fits = limit < 0 || static_cast<size_t>(limit) >= largest;
    EXPECT_EQ(status, fits ? 0 : 1) << "limit " << limit;
    // Whatever carries a finished name is the whole file; nothing else stays.
    for (const auto& entry : fs::directory_iterator(folder_)) {
        const std::string name = entry.path().filename().string();
        EXPECT_NE(name.substr(name.size() >= 4 ? name.size() - 4 : 0), ".tmp") << "left over: " << name;
        EXPECT_TRUE(Bytes(entry.path()) == Bytes(reference / name)) << name << " is cut";
    }
    if (fits) {
        for (const char* name : kNames) EXPECT_TRUE(fs::exists(folder_ / name)) << name;
    }
}

// No limit; nothing fits; a limit inside the smallest files' first buffer
// (the failure shows only at the last flush); limits inside the larger files.
INSTANTIATE_TEST_SUITE_P(Limits, SoundWriterTest, ::testing::Values(-1L, 0L, 100L, 2000L, 20000L, 200000L),
                         [](const ::testing::TestParamInfo<long>& info) {
                             return info.param < 0 ? std::string("NoLimit")
                                                   : "LimitOf" + std::to_string(info.param) + "Bytes";
                         });

}  // namespace
