// The highscore file: one line such as " 750 \r\n" in a file named
// Highscore.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/world.h"

namespace persist {

// Reads the stored highscore into HighScore (at start-up).
void LoadHighScore(game::World& w);
// Takes a better Score over into HighScore and rewrites the file.
void SaveHighScore(game::World& w);

// The file's bytes for a value: " 1234 \r\n", "-5 \r\n".
std::string FormatHighScore(int32_t value);
// The first item of the file as a number; nothing when there is none or it
// does not fit in 32 bits.
std::optional<int32_t> ParseHighScore(std::string_view content);
// Where the file lives: beside the program when that folder is writable,
// else in the player's own data folder.
std::string HighScorePath(platform::System& sys);

}  // namespace persist
