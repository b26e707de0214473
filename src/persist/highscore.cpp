#include "persist/highscore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace persist {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "Highscore";
// The file holds one short line; a few kilobytes are more than any number
// with its blanks.
constexpr std::streamsize kReadLimit = 4096;

// The folder that holds the file, for the directory lookup and the
// temporary file beside it.
fs::path FolderOf(const std::string& path) {
    fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// The directory lookup: an entry named exactly "Highscore" (letter case
// counts) that is an ordinary file. A directory of that name does not match.
bool FileIsThere(const std::string& path) {
    std::error_code ec;
    const fs::path folder = FolderOf(path);
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename() != kFileName) continue;
        std::error_code typeError;
        return it->is_regular_file(typeError);
    }
    return false;
}

void Complain(const std::string& path, int error) {
    // One line, and the game goes on with the score in memory.
    std::fprintf(stderr, "kometrix: highscore not saved to %s: %s\n", path.c_str(), std::strerror(error));
}

// Writes the bytes to a temporary file beside `path`, makes them durable and
// renames the file over `path`: a crash or a full disk leaves either the old
// file or the new one, never a cut one. Returns 0 or the errno of the
// failing step.
int WriteAtomically(const std::string& path, const std::string& bytes) {
    std::string temp = (FolderOf(path) / ".Highscore.XXXXXX").string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return errno;

    int error = 0;
    // mkstemp makes the file private; give it the mode a plain creation
    // would have had.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd, 0666 & ~mask) != 0) error = errno;

    size_t written = 0;
    while (error == 0 && written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
        } else {
            written += static_cast<size_t>(n);
        }
    }
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        return error;
    }
    // Make the rename itself durable as well (best effort).
    const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return 0;
}

}  // namespace

std::string HighScorePath(platform::System& sys) {
    const std::string base = sys.BasePath();
    const std::string folder = base.empty() ? std::string(".") : base;
    // Beside the program when that folder may be written; else in the
    // player's own data folder, if there is one. An installed program
    // (under /usr) never writes beside itself, not even when run as root.
    const bool installed = folder.rfind("/usr/", 0) == 0;
    if (!installed && ::access(folder.c_str(), W_OK) == 0) return base + kFileName;
    const std::string pref = sys.PrefPath();
    if (pref.empty()) return base + kFileName;
    return pref + kFileName;
}

void LoadHighScore(game::World& w) {
    const std::string path = HighScorePath(w.Sys);
    if (!FileIsThere(path)) return;  // HighScore keeps its value

    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::string content(static_cast<size_t>(kReadLimit), '\0');
    in.read(content.data(), kReadLimit);
    content.resize(static_cast<size_t>(in.gcount()));
    // Empty, no number first, or out of range: HighScore stays, and the file
    // is left alone until a better score is saved.
    if (const std::optional<int32_t> value = ParseHighScore(content)) w.S.HighScore = *value;
}

void SaveHighScore(game::World& w) {
    game::GameState& s = w.S;
    // Equal is not better: the file is not touched.
    if (s.Score <= s.HighScore) return;
    s.HighScore = s.Score;
    const std::string path = HighScorePath(w.Sys);
    if (const int error = WriteAtomically(path, FormatHighScore(s.HighScore)); error != 0)
        Complain(path, error);
}

}  // namespace persist
