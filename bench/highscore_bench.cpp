// Loading the highscore from a file of 50 MB: the line written for 42 and
// then padding of further lines (goal: under 5 ms). The loader reads a 4 KiB
// window of the file's start and ignores the rest unread, so the time does
// not grow with the file. Measured with the file's pages in the page cache,
// and with them dropped from it before every load (one read from the disk).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "persist/highscore.h"
#include "platform/fake/fake_system.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kFileBytes = 50u * 1000 * 1000;

// A folder holding Highscore: " 42 \r\n" and lines of padding to 50 MB.
class BigFile {
public:
    BigFile() {
        std::string pattern = (fs::temp_directory_path() / "kometrix-bench-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        path_ = (folder_ / "Highscore").string();
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        std::string block = " 42 \r\n";
        const std::string padding = " 99 \r\n";
        while (block.size() < (1u << 20)) block += padding;
        size_t written = 0;
        while (written < kFileBytes) {
            const size_t n = std::min(block.size(), kFileBytes - written);
            written += static_cast<size_t>(::write(fd, block.data(), n));
            block.replace(0, 6, padding);  // only the first line holds 42
        }
        ::fsync(fd);
        ::close(fd);
    }
    ~BigFile() {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    std::string Folder() const { return folder_.string() + "/"; }
    uintmax_t Size() const { return fs::file_size(path_); }
    void DropFromCache() const {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }

private:
    fs::path folder_;
    std::string path_;
};

void LoadFrom(benchmark::State& state, bool cold) {
    const BigFile file;
    platform::FakeSystem sys;
    sys.SetBasePath(file.Folder());
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            file.DropFromCache();
            state.ResumeTiming();
        }
        int32_t highScore = 0;
        persist::LoadHighScore(sys, highScore);
        if (highScore != 42) state.SkipWithError("the 50 MB file did not load 42");
        benchmark::DoNotOptimize(highScore);
    }
    state.SetLabel(std::to_string(file.Size()) + " bytes");
}

void BM_LoadHighScore50MB(benchmark::State& state) { LoadFrom(state, false); }
BENCHMARK(BM_LoadHighScore50MB)->Unit(benchmark::kMicrosecond);

void BM_LoadHighScore50MBUncached(benchmark::State& state) { LoadFrom(state, true); }
BENCHMARK(BM_LoadHighScore50MBUncached)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
