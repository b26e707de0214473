// The files the game keeps (the highscore, the fullscreen choice) as the
// operating system holds them: read without waiting on anything that is not
// an ordinary file, replaced whole or not at all, and the folders they may
// be written to. What is in them is the game's own business.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The program's paths are UTF-8 strings. A std::filesystem::path made from
// a plain string reads it in the system's own code page, which on Windows is
// not UTF-8: these two convert as UTF-8 everywhere.
inline std::filesystem::path PathOf(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
inline std::string Utf8Of(const std::filesystem::path& path) {
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
}

enum class FileRead : unsigned char {
    Done,         // read until the reader had enough or the file ended
    Missing,      // no file of that name
    NotOrdinary,  // a folder, a FIFO, a device: never opened, nothing waits on it
    Unreadable,   // there, but it cannot be opened or read
};

// Reads an ordinary file in pieces of a few kilobytes, handing each to
// `piece` until it returns true (it has what it needs) or the file ends.
FileRead ReadOrdinaryFile(const std::string& path, const std::function<bool(std::string_view)>& piece);

// Replaces the file at `path` by `bytes`: they go to a new file beside it,
// named `tempPrefix` and a suffix no one else holds (created, never an
// existing file or a link followed), are made durable and the new file is
// renamed over `path`. A crash or a full disk leaves the old file or the new
// one, never a cut one. Files of that prefix left beside it by a crash (older
// than a minute) are removed first. The new file gets the mode a plain
// creation gives (0666 less the umask), the process's umask untouched.
// Returns 0, or the error number of the step that failed.
int ReplaceFile(const std::string& path, std::string_view bytes, std::string_view tempPrefix);

// Whether the program may create files in the folder.
bool FolderIsWritable(const std::string& folder);

// The system's text for an error number.
std::string ErrorText(int error);

}  // namespace platform
