/*
 * Keeps the fullscreen choice in a small key=value file under the XDG config folder or ~/.config.
 * On reading, any trouble other than a missing file gives false plus a warning, so the game starts
 * in a window. Writing goes through a temporary file, fsync and rename, so the old file or the new
 * one stays whole.
 */
#include "platform/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace platform {

namespace fs = std::filesystem;

namespace {
constexpr std::string_view kKey = "fullscreen";
constexpr size_t kMaxBytes = 4096;  // a settings file is a few lines
}  // namespace

std::string SettingsPath(const char* xdgConfigHome, const char* home) {
    // Only absolute paths count; a relative or empty variable falls through, and with neither the
    // path is empty, which reader and writer both treat as no file.
    if (xdgConfigHome && xdgConfigHome[0] == '/') return std::string(xdgConfigHome) + "/kometrix/settings";
    if (home && home[0] == '/') return std::string(home) + "/.config/kometrix/settings";
    return {};
}

bool ReadFullscreenSetting(const std::string& path, std::string* warning) {
    const auto damaged = [&](const std::string& why) {
        if (warning) *warning = "kometrix: the settings file " + path + " " + why + "; starting in a window";
        return false;
    };
    if (path.empty()) return false;
    struct stat st {};
    // A missing file is the normal first start and gives no warning.
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? false : damaged("cannot be read");
    // Never opened unless it is a plain file: a FIFO would block the start.
    if (!S_ISREG(st.st_mode)) return damaged("is not a plain file");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return damaged("cannot be read");
    // One byte past the limit is read so that an over-long file can be told from one of exactly
    // 4096 bytes.
    std::string bytes(kMaxBytes + 1, '\0');
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (got > kMaxBytes) return damaged("is too large");
    bytes.resize(got);
    bool fullscreen = false, seen = false;
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
        if (line.empty()) continue;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) return damaged("is damaged");
        const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
        // Other keys are skipped, a line without '=' or a value other than 1 or 0 marks the file
        // damaged, and a later fullscreen line overrides an earlier one.
        if (key != kKey) continue;  // kept for later versions
        if (value == "1")
            fullscreen = true;
        else if (value == "0")
            fullscreen = false;
        else
            return damaged("is damaged");
        seen = true;
    }
    // A nonempty file with no fullscreen line is damaged, but an empty file reads as windowed
    // without a warning.
    if (!seen && got > 0) return damaged("is damaged");
    return fullscreen;
}

bool WriteFullscreenSetting(const std::string& path, bool fullscreen, std::string* error) {
    const auto fail = [&](const std::string& why) {
        if (error) *error = "kometrix: cannot keep the fullscreen choice in " + path + " (" + why + ")";
        return false;
    };
    if (path.empty()) return fail("no home folder");
    const fs::path folder = fs::path(path).parent_path();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return fail(ec.message());
    std::string temp = (folder / "settings.XXXXXX").string();
    // mkstemp fills in the XXXXXX in place, so temp names a new file beside the target, on the
    // same file system as the rename needs.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return fail(std::strerror(errno));
    const std::string bytes = std::string(kKey) + "=" + (fullscreen ? "1" : "0") + "\n";
    int err = 0;
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        err = errno ? errno : EIO;
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && ::rename(temp.c_str(), path.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        return fail(std::strerror(err));
    }
    return true;
}

}  // namespace platform
