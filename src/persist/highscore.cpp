#include "persist/highscore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string_view>
#include <system_error>

namespace persist {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "Highscore";
// The file is read in pieces of this size until its first item is decided:
// blanks before the item count at any length, and whatever follows it is
// never read.
constexpr size_t kReadPiece = 4096;
// Temporary files of a save start with this, beside the file.
constexpr std::string_view kTempPrefix = ".Highscore.";
// A temporary file lives for the few milliseconds of one save; one older
// than this was left by a save that crashed.
constexpr auto kStaleAfter = std::chrono::minutes(1);

// The folder that holds the file, for the directory lookup and the
// temporary file beside it.
fs::path FolderOf(const std::string& path) {
    fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// Quirk: Letter case counts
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

// Removes the temporary files that a crashed save left beside the file.
// A fresh one may belong to a save of another copy of the game running just
// now and is left alone; only ordinary files are touched (a symlink or a
// folder of that name is never followed or removed).
void RemoveStaleTemps(const fs::path& folder) {
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, kTempPrefix.size(), kTempPrefix) != 0) continue;
        std::error_code statError;
        if (!it->is_regular_file(statError) || it->is_symlink(statError)) continue;
        const auto stamp = fs::last_write_time(it->path(), statError);
        if (statError || now - stamp < kStaleAfter) continue;
        fs::remove(it->path(), statError);
    }
}

// Creates a new temporary file beside `path` with a name no one else holds.
// The file gets the mode a plain creation would have (0666 less the umask),
// without touching the process's umask, which other threads may read.
int CreateTemp(const fs::path& folder, std::string* temp) {
    static std::mt19937_64 names(std::random_device{}() ^ static_cast<uint64_t>(::getpid()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[40];
        std::snprintf(suffix, sizeof suffix, "%ld.%016llx", static_cast<long>(::getpid()),
                      static_cast<unsigned long long>(names()));
        *temp = (folder / (std::string(kTempPrefix) + suffix)).string();
        const int fd = ::open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Writes the bytes to a temporary file beside `path`, makes them durable and
// renames the file over `path`: a crash or a full disk leaves either the old
// file or the new one, never a cut one. Returns 0 or the errno of the
// failing step.
int WriteAtomically(const std::string& path, const std::string& bytes) {
    const fs::path folder = FolderOf(path);
    RemoveStaleTemps(folder);
    std::string temp;
    const int fd = CreateTemp(folder, &temp);
    if (fd < 0) return errno;

    int error = 0;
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
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

void LoadHighScore(platform::System& sys, int32_t& highScore) {
    const std::string path = HighScorePath(sys);
    if (!FileIsThere(path)) return;  // HighScore keeps its value

    // Not blocking, and only an ordinary file: should the name turn into a
    // FIFO or a device after the lookup, nothing waits on it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return;
    }
    HighScoreReader reader;
    char piece[kReadPiece];
    for (;;) {
        const ssize_t n = ::read(fd, piece, sizeof piece);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return;  // unreadable: HighScore stays
        }
        if (n == 0 || reader.Feed(std::string_view(piece, static_cast<size_t>(n)))) break;
    }
    ::close(fd);
    // Empty, no number first, or out of range: HighScore stays, and the file
    // is left alone until a better score is saved.
    if (const std::optional<int32_t> value = reader.Finish()) highScore = *value;
}

void SaveHighScore(platform::System& sys, int32_t score, int32_t& highScore) {
    // Quirk: Equal is not better
    // The file is not touched.
    if (score <= highScore) return;
    highScore = score;
    const std::string path = HighScorePath(sys);
    if (const int error = WriteAtomically(path, FormatHighScore(highScore)); error != 0)
        Complain(path, error);
}

}  // namespace persist
