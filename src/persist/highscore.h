// The highscore file: one line such as " 750 \r\n" in a file named
// Highscore.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/system.h"

namespace persist {

// Reads the stored highscore into highScore (at start-up); a missing or
// damaged file leaves it as it is.
void LoadHighScore(platform::System& sys, int32_t& highScore);
// Takes a better score over into highScore and rewrites the file; an equal
// or lower score changes nothing.
void SaveHighScore(platform::System& sys, int32_t score, int32_t& highScore);

// The file's bytes for a value: " 1234 \r\n", "-5 \r\n".
std::string FormatHighScore(int32_t value);
// The first item of a file, read piece by piece as the file comes in: any
// number of blanks before it, then the item, which ends at a blank, a
// comma, a line end or the end of the file. It holds a few numbers, never
// the bytes themselves, so a file of any length costs a read and no memory.
class HighScoreReader {
public:
    // Takes the next bytes of the file; true once the first item is decided
    // (ended, or damaged), when the rest of the file is not needed.
    bool Feed(std::string_view bytes);
    // The value, with the file ending here: the first item as a number, or
    // nothing when there is none or it does not fit in 32 bits.
    std::optional<int32_t> Finish() const;

private:
    enum class Stage { Blanks, Sign, Digits, Ended, Damaged };
    Stage stage_ = Stage::Blanks;
    bool negative_ = false;
    uint64_t magnitude_ = 0;  // never beyond 2^31: larger is damaged
};

// The first item of the file as a number; nothing when there is none or it
// does not fit in 32 bits.
std::optional<int32_t> ParseHighScore(std::string_view content);
// The same from the first bytes of a file; `whole` tells that they are all
// of it. Only an item decided inside `head` counts: one that runs on to the
// last byte of the head of a longer file gives nothing.
std::optional<int32_t> ParseHighScoreHead(std::string_view head, bool whole);
// Where the file lives: beside the program when that folder is writable,
// else in the player's own data folder.
std::string HighScorePath(platform::System& sys);

}  // namespace persist
