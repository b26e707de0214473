#include "platform/os/files.h"

#include <windows.h>
#undef ReplaceFile  // the API's name for ReplaceFileW; ours is our own

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>

#include "platform/os/windows/wide.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr DWORD kPiece = 4096;
// A temporary file lives for the few milliseconds of one save; one older
// than this was left by a save that crashed.
constexpr auto kStaleAfter = std::chrono::minutes(1);

fs::path PathOf(const std::string& utf8) { return fs::path(Wide(utf8)); }

fs::path FolderOf(const std::string& path) {
    fs::path folder = PathOf(path).parent_path();
    return folder.empty() ? fs::path(L".") : folder;
}

// Removes the temporary files that a crashed save left beside the file. A
// fresh one may belong to a save of another copy of the game running just
// now and is left alone; only ordinary files are touched (a link or a
// folder of that name is never followed or removed).
void RemoveStaleTemps(const fs::path& folder, std::string_view prefix) {
    const std::wstring widePrefix = Wide(prefix);
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::wstring name = it->path().filename().wstring();
        if (name.compare(0, widePrefix.size(), widePrefix) != 0) continue;
        std::error_code statError;
        if (!it->is_regular_file(statError) || it->is_symlink(statError)) continue;
        const auto stamp = fs::last_write_time(it->path(), statError);
        if (statError || now - stamp < kStaleAfter) continue;
        fs::remove(it->path(), statError);
    }
}

// A new temporary file in the folder with a name no one else holds, its
// writes going through to the disk.
HANDLE CreateTemp(const fs::path& folder, std::string_view prefix, std::wstring* temp) {
    static std::mt19937_64 names(std::random_device{}() ^ static_cast<uint64_t>(GetCurrentProcessId()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[40];
        std::snprintf(suffix, sizeof suffix, "%lu.%016llx", static_cast<unsigned long>(GetCurrentProcessId()),
                      static_cast<unsigned long long>(names()));
        *temp = (folder / Wide(std::string(prefix) + suffix)).wstring();
        HANDLE file = CreateFileW(temp->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

}  // namespace

FileRead ReadOrdinaryFile(const std::string& path, const std::function<bool(std::string_view)>& piece) {
    const std::wstring name = Wide(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileRead::Missing
                                                                              : FileRead::Unreadable;
    }
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return FileRead::NotOrdinary;
    // Shared with every other reader and writer: a save of another copy of
    // the game replaces the file beside us, never waits on us.
    HANDLE file =
        CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FileRead::Unreadable;
    // A pipe or a console device under an ordinary file's name is never read.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return FileRead::NotOrdinary;
    }
    char buffer[kPiece];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(file, buffer, sizeof buffer, &n, nullptr)) {
            CloseHandle(file);
            return FileRead::Unreadable;
        }
        if (n == 0 || piece(std::string_view(buffer, n))) break;
    }
    CloseHandle(file);
    return FileRead::Done;
}

int ReplaceFile(const std::string& path, std::string_view bytes, std::string_view tempPrefix) {
    const fs::path folder = FolderOf(path);
    RemoveStaleTemps(folder, tempPrefix);
    std::wstring temp;
    HANDLE file = CreateTemp(folder, tempPrefix, &temp);
    if (file == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());

    DWORD error = 0;
    size_t written = 0;
    while (error == 0 && written < bytes.size()) {
        DWORD n = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - written, 1u << 20));
        if (!WriteFile(file, bytes.data() + written, chunk, &n, nullptr))
            error = GetLastError();
        else
            written += n;
    }
    if (error == 0 && !FlushFileBuffers(file)) error = GetLastError();
    if (!CloseHandle(file) && error == 0) error = GetLastError();
    // The rename goes through to the disk before it returns.
    if (error == 0 &&
        !MoveFileExW(temp.c_str(), Wide(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = GetLastError();
    if (error != 0) {
        DeleteFileW(temp.c_str());
        return static_cast<int>(error);
    }
    return 0;
}

// Access checks lie about protected folders (Program Files answers
// "writable" and then redirects or refuses): the only true answer is a file
// made there, which is gone again when it is closed.
bool FolderIsWritable(const std::string& folder) {
    static std::mt19937_64 names(std::random_device{}());
    char name[40];
    std::snprintf(name, sizeof name, ".kometrix-probe.%016llx", static_cast<unsigned long long>(names()));
    const std::wstring probe = (PathOf(folder.empty() ? std::string(".") : folder) / name).wstring();
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

std::string ErrorText(int error) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string out = n > 0 && text != nullptr ? Utf8(std::wstring_view(text, n)) : std::string();
    if (text != nullptr) LocalFree(text);
    // One line: the system's text ends in a line break.
    while (!out.empty() &&
           (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    if (out.empty()) out = "error " + std::to_string(error);
    return out;
}

}  // namespace platform
