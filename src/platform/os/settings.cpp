/*
 * Finds, reads and writes the fullscreen choice as a small key=value text file. Reading takes at
 * most one byte past the size limit through ReadOrdinaryFile, then checks it line by line; any
 * problem means a start in a window, with a warning. Writing makes the folder and replaces the
 * file whole through ReplaceFile, with temporary files named from the prefix settings.
 */
#include "platform/os/settings.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/os/files.h"

namespace platform {

namespace fs = std::filesystem;

namespace {
constexpr std::string_view kKey = "fullscreen";
constexpr size_t kMaxBytes = 4096;  // a settings file is a few lines
}  // namespace

std::string SettingsPath(const char* xdgConfigHome, const char* home) {
    if (xdgConfigHome && xdgConfigHome[0] == '/') return std::string(xdgConfigHome) + "/kometrix/settings";
    // A relative or empty HOME gives the empty path, which the reader takes as no file and the
    // writer as no home folder.
    if (home && home[0] == '/') return std::string(home) + "/.config/kometrix/settings";
    return {};
}

bool ReadFullscreenSetting(const std::string& path, std::string* warning) {
    const auto damaged = [&](const std::string& why) {
        if (warning) *warning = "kometrix: the settings file " + path + " " + why + "; starting in a window";
        return false;
    };
    if (path.empty()) return false;
    // Never opened unless it is a plain file: a FIFO would block the start.
    std::string bytes;
    const auto take = [&bytes](std::string_view piece) {
        // The reader stops once past the limit, so bytes never exceeds kMaxBytes + 1 and the count
        // never wraps: with 4095 bytes held, a 4096-byte piece adds only 2.
        bytes.append(piece.substr(0, kMaxBytes + 1 - bytes.size()));
        return bytes.size() > kMaxBytes;  // one byte past the limit is enough to know
    };
    switch (ReadOrdinaryFile(path, take)) {
        case FileRead::Done: break;
        case FileRead::Missing: return false;
        case FileRead::NotOrdinary: return damaged("is not a plain file");
        case FileRead::Unreadable: return damaged("cannot be read");
    }
    const size_t got = bytes.size();
    if (got > kMaxBytes) return damaged("is too large");
    bool fullscreen = false, seen = false;
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        // A last line without a newline is still read; a trailing newline leaves rest empty and
        // ends the loop.
        rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
        if (line.empty()) continue;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) return damaged("is damaged");
        const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key != kKey) continue;  // kept for later versions
        if (value == "1")
            fullscreen = true;
        else if (value == "0")
            fullscreen = false;
        else
            return damaged("is damaged");
        seen = true;
    }
    // A non-empty file of only blank lines or other keys counts as damaged, while an empty file
    // means the windows, quietly.
    if (!seen && got > 0) return damaged("is damaged");
    // When the key appears more than once, the last value wins.
    return fullscreen;
}

bool WriteFullscreenSetting(const std::string& path, bool fullscreen, std::string* error) {
    const auto fail = [&](const std::string& why) {
        if (error) *error = "kometrix: cannot keep the fullscreen choice in " + path + " (" + why + ")";
        return false;
    };
    if (path.empty()) return fail("no home folder");
    const fs::path folder = PathOf(path).parent_path();
    std::error_code ec;
    // An existing folder is no error here.
    fs::create_directories(folder, ec);
    if (ec) return fail(ec.message());
    const std::string bytes = std::string(kKey) + "=" + (fullscreen ? "1" : "0") + "\n";
    if (const int err = ReplaceFile(path, bytes, "settings."); err != 0) return fail(ErrorText(err));
    return true;
}

}  // namespace platform
