#include "platform/os/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr size_t kPiece = 4096;
// A temporary file lives for the few milliseconds of one save; one older
// than this was left by a save that crashed.
constexpr auto kStaleAfter = std::chrono::minutes(1);

fs::path FolderOf(const std::string& path) {
    fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// Removes the temporary files that a crashed save left beside the file.
// A fresh one may belong to a save of another copy of the game running just
// now and is left alone; only ordinary files are touched (a symlink or a
// folder of that name is never followed or removed).
void RemoveStaleTemps(const fs::path& folder, std::string_view prefix) {
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        std::error_code statError;
        if (!it->is_regular_file(statError) || it->is_symlink(statError)) continue;
        const auto stamp = fs::last_write_time(it->path(), statError);
        if (statError || now - stamp < kStaleAfter) continue;
        fs::remove(it->path(), statError);
    }
}

// Creates a new temporary file in the folder with a name no one else holds.
// The file gets the mode a plain creation would have (0666 less the umask),
// without touching the process's umask, which other threads may read.
int CreateTemp(const fs::path& folder, std::string_view prefix, std::string* temp) {
    static std::mt19937_64 names(std::random_device{}() ^ static_cast<uint64_t>(::getpid()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[40];
        std::snprintf(suffix, sizeof suffix, "%ld.%016llx", static_cast<long>(::getpid()),
                      static_cast<unsigned long long>(names()));
        *temp = (folder / (std::string(prefix) + suffix)).string();
        const int fd = ::open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

FileRead ReadOrdinaryFile(const std::string& path, const std::function<bool(std::string_view)>& piece) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? FileRead::Missing : FileRead::Unreadable;
    if (!S_ISREG(st.st_mode)) return FileRead::NotOrdinary;
    // Not blocking, and only an ordinary file: should the name turn into a
    // FIFO or a device after the look, nothing waits on it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return FileRead::Unreadable;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileRead::NotOrdinary;
    }
    char buffer[kPiece];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return FileRead::Unreadable;
        }
        if (n == 0 || piece(std::string_view(buffer, static_cast<size_t>(n)))) break;
    }
    ::close(fd);
    return FileRead::Done;
}

int ReplaceFile(const std::string& path, std::string_view bytes, std::string_view tempPrefix) {
    const fs::path folder = FolderOf(path);
    RemoveStaleTemps(folder, tempPrefix);
    std::string temp;
    const int fd = CreateTemp(folder, tempPrefix, &temp);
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
#ifdef __EMSCRIPTEN__
    // In the browser the page writes the player's files through to its
    // storage (IndexedDB) now, not when the tab closes (web/page.js).
    EM_ASM({
        if (Module['kometrixPage']) Module['kometrixPage'].filesChanged();
    });
#endif
    return 0;
}

bool FolderIsWritable(const std::string& folder) { return ::access(folder.c_str(), W_OK) == 0; }

std::string ErrorText(int error) { return std::strerror(error); }

}  // namespace platform
