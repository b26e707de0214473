// The disk driver as a test's ear: every case runs in a child process of
// its own (SDL reads SDL_AUDIODRIVER when its audio starts), plays from a
// copy of the build's sound folder inside a folder whose name has blanks,
// as an installed game's folder may, and reads back what the device wrote.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace disk_device {

namespace fs = std::filesystem;

struct Scratch {
    std::string Sound;  // ".../kometrix sound XXXXXX/Sound/"
    std::string Disk;   // the disk driver's output file
};

inline void Wait(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Runs `body` with the given driver in a fresh scratch folder; ends the
// process with 0 when body returns no complaint, else prints it and ends
// with 1.
[[noreturn]] inline void RunCase(const char* driver, const std::function<std::string(const Scratch&)>& body) {
    const char* build = std::getenv("KOMETRIX_BUILD_DIR");
    if (build == nullptr) {
        std::fprintf(stderr, "KOMETRIX_BUILD_DIR is not set\n");
        _exit(1);
    }
    std::string pattern = (fs::temp_directory_path() / "kometrix sound XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "cannot make a scratch folder\n");
        _exit(1);
    }
    const fs::path dir = pattern;
    std::error_code ec;
    fs::copy(fs::path(build) / "Sound", dir / "Sound", fs::copy_options::recursive, ec);
    {
        std::ofstream garbage(dir / "Sound" / "garbage.wav", std::ios::binary);
        garbage << "RIFF this is not a wave file at all";
    }
    Scratch s{(dir / "Sound").string() + "/", (dir / "out.raw").string()};
    std::string complaint;
    if (ec) {
        complaint = "cannot copy the sound folder: " + ec.message();
    } else {
        setenv("SDL_AUDIODRIVER", driver, 1);
        setenv("SDL_DISKAUDIOFILE", s.Disk.c_str(), 1);
        complaint = body(s);
    }
    fs::remove_all(dir, ec);
    if (!complaint.empty()) {
        std::fprintf(stderr, "%s\n", complaint.c_str());
        _exit(1);
    }
    _exit(0);
}

// What the disk driver wrote: 16-bit stereo frames at 44.1 kHz.
struct Output {
    std::vector<int16_t> Samples;  // interleaved
    int Peak = 0;
    double FirstLoud = -1, LastLoud = -1;  // seconds; -1 when all is quiet
    double LoudSeconds = 0;                // time spent above the threshold

    double Span() const { return FirstLoud < 0 ? 0 : LastLoud - FirstLoud; }
    double Seconds() const { return static_cast<double>(Samples.size()) / 2 / 44100; }
};

constexpr int kQuiet = 200;  // about -44 dBFS

inline Output ReadOutput(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Output out;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto lo = static_cast<uint8_t>(bytes[i]), hi = static_cast<uint8_t>(bytes[i + 1]);
        out.Samples.push_back(static_cast<int16_t>(lo | (hi << 8)));
    }
    size_t loudFrames = 0;
    for (size_t f = 0; f + 1 < out.Samples.size(); f += 2) {
        const int level = std::max(std::abs(out.Samples[f]), std::abs(out.Samples[f + 1]));
        out.Peak = std::max(out.Peak, level);
        if (level > kQuiet) {
            const double t = static_cast<double>(f / 2) / 44100;
            if (out.FirstLoud < 0) out.FirstLoud = t;
            out.LastLoud = t;
            ++loudFrames;
        }
    }
    out.LoudSeconds = static_cast<double>(loudFrames) / 44100;
    return out;
}

inline std::string Describe(const Output& o) {
    return "peak " + std::to_string(o.Peak) + ", loud from " + std::to_string(o.FirstLoud) + " s to " +
           std::to_string(o.LastLoud) + " s of " + std::to_string(o.Seconds()) + " s";
}

// Follows the disk driver's file while it grows, reading only what is new:
// when the music first sounded (the synthesizer is built on a worker, so a
// piece may start a while after it was asked for) and how far the device
// has got. Mark() starts a new count of loud frames from here on.
class Follower {
public:
    explicit Follower(std::string path) : path_(std::move(path)) {}
    // Reads what was written since the last call.
    void Update() {
        std::ifstream in(path_, std::ios::binary);
        if (!in) return;
        in.seekg(static_cast<std::streamoff>(frames_ * 4));
        char frame[4];
        while (in.read(frame, 4)) {
            auto sample = [&](int i) {
                return static_cast<int16_t>(static_cast<uint8_t>(frame[i]) |
                                            (static_cast<uint8_t>(frame[i + 1]) << 8));
            };
            const int level = std::max(std::abs(sample(0)), std::abs(sample(2)));
            if (level > 0) lastSound_ = Seconds();
            if (level > 200) {
                if (firstLoud_ < 0) firstLoud_ = Seconds();
                lastLoud_ = Seconds();
            }
            ++frames_;
        }
    }
    void Mark() { firstLoud_ = lastLoud_ = -1; }
    double Seconds() const { return static_cast<double>(frames_) / 44100; }
    double FirstLoud() const { return firstLoud_; }
    double LastLoud() const { return lastLoud_; }
    // Waits (at most `limit` seconds of wall time) until the music has been
    // heard and has played `seconds` of the device's time since.
    bool WaitForMusic(double seconds, double limit = 60) {
        for (double waited = 0; waited < limit; waited += 0.05) {
            Update();
            if (firstLoud_ >= 0 && Seconds() >= firstLoud_ + seconds) return true;
            Wait(0.05);
        }
        return false;
    }
    // Waits (at most `limit` seconds of wall time) until the music has been
    // heard and then `seconds` of the device's time of silence, every sample
    // zero: a piece that has ended, not one in its quiet tail (which the
    // synthesizer's dither keeps from being zero).
    bool WaitForSilence(double seconds, double limit = 120) {
        for (double waited = 0; waited < limit; waited += 0.05) {
            Update();
            if (firstLoud_ >= 0 && Seconds() >= lastSound_ + seconds) return true;
            Wait(0.05);
        }
        return false;
    }
    // Waits until the device has played `seconds` more of its time.
    bool WaitForDevice(double seconds, double limit = 60) {
        Update();
        const double until = Seconds() + seconds;
        for (double waited = 0; waited < limit; waited += 0.05) {
            Update();
            if (Seconds() >= until) return true;
            Wait(0.05);
        }
        return false;
    }
    std::string Describe() const {
        return "loud from " + std::to_string(firstLoud_) + " s to " + std::to_string(lastLoud_) + " s of " +
               std::to_string(Seconds()) + " s";
    }

private:
    std::string path_;
    size_t frames_ = 0;
    double firstLoud_ = -1, lastLoud_ = -1;
    double lastSound_ = 0;  // the last frame that was not silence
};

}  // namespace disk_device
