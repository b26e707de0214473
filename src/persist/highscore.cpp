#include "persist/highscore.h"

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/os/files.h"

namespace persist {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "Highscore";
// Temporary files of a save start with this, beside the file.
constexpr std::string_view kTempPrefix = ".Highscore.";

// The folder that holds the file, for the directory lookup and the
// temporary file beside it.
fs::path FolderOf(const std::string& path) {
    fs::path folder = platform::PathOf(path).parent_path();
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
    std::fprintf(stderr, "kometrix: highscore not saved to %s: %s\n", path.c_str(),
                 platform::ErrorText(error).c_str());
}

}  // namespace

std::string HighScorePath(platform::System& sys) {
    const std::string base = sys.BasePath();
    const std::string folder = base.empty() ? std::string(".") : base;
    // Beside the program when that folder may be written; else in the
    // player's own data folder, if there is one. An installed program
    // (under /usr) never writes beside itself, not even when run as root.
    const bool installed = folder.rfind("/usr/", 0) == 0;
    if (!installed && platform::FolderIsWritable(folder)) return base + kFileName;
    const std::string pref = sys.PrefPath();
    if (pref.empty()) return base + kFileName;
    return pref + kFileName;
}

void LoadHighScore(platform::System& sys, int32_t& highScore) {
    const std::string path = HighScorePath(sys);
    if (!FileIsThere(path)) return;  // HighScore keeps its value

    // Read until the first item is decided; an unreadable file, or one that
    // turned into something else than an ordinary file, leaves HighScore.
    HighScoreReader reader;
    const auto feed = [&reader](std::string_view piece) { return reader.Feed(piece); };
    if (platform::ReadOrdinaryFile(path, feed) != platform::FileRead::Done) return;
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
    if (const int error = platform::ReplaceFile(path, FormatHighScore(highScore), kTempPrefix); error != 0)
        Complain(path, error);
}

}  // namespace persist
