// The highscore line on its own: the bytes written for a value and the
// number read back from a file's content. Nothing here touches the world or
// the disk, so the fuzzer builds this file alone.
#include <charconv>
#include <cstdint>

#include "persist/highscore.h"

namespace persist {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool EndsItem(char c) { return IsBlank(c) || c == ',' || c == '\r' || c == '\n'; }

}  // namespace

std::string FormatHighScore(int32_t value) {
    // A blank where a non-negative number's sign would stand, the digits,
    // one trailing blank, CR LF: 750 is " 750 \r\n".
    const int64_t wide = value;
    const uint64_t magnitude = static_cast<uint64_t>(wide < 0 ? -wide : wide);
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, magnitude);
    (void)ec;
    std::string out(1, value < 0 ? '-' : ' ');
    out.append(digits, end);
    out += " \r\n";
    return out;
}

bool HighScoreReader::Feed(std::string_view bytes) {
    // The first item: blanks before it are skipped; it ends at a blank, a
    // comma, the end of the line or the end of the file. It must be a whole
    // number, with a sign or without, that fits in 32 bits; anything else
    // in it is damage, and then nothing after it matters either.
    constexpr uint64_t kLimit = uint64_t{1} << 31;  // the magnitude of -2^31
    for (const char c : bytes) {
        const bool digit = c >= '0' && c <= '9';
        switch (stage_) {
            case Stage::Blanks:
                if (IsBlank(c)) break;
                if (c == '+' || c == '-') {
                    negative_ = c == '-';
                    stage_ = Stage::Sign;
                    break;
                }
                stage_ = Stage::Sign;
                [[fallthrough]];
            case Stage::Sign:
                // At least one digit after the sign, and no second sign.
                if (!digit) {
                    stage_ = Stage::Damaged;
                    return true;
                }
                stage_ = Stage::Digits;
                [[fallthrough]];
            case Stage::Digits:
                if (EndsItem(c)) {
                    stage_ = Stage::Ended;
                    return true;
                }
                if (!digit) {
                    stage_ = Stage::Damaged;
                    return true;
                }
                // Leading zeros add nothing and may come in any number.
                magnitude_ = magnitude_ * 10 + static_cast<uint64_t>(c - '0');
                if (magnitude_ > kLimit) {
                    stage_ = Stage::Damaged;
                    return true;
                }
                break;
            case Stage::Ended:
            case Stage::Damaged: return true;
        }
    }
    return stage_ == Stage::Ended || stage_ == Stage::Damaged;
}

std::optional<int32_t> HighScoreReader::Finish() const {
    // The end of the file ends an item of digits; blanks alone, or a sign
    // alone, are no number.
    if (stage_ != Stage::Digits && stage_ != Stage::Ended) return std::nullopt;
    const int64_t value = negative_ ? -static_cast<int64_t>(magnitude_) : static_cast<int64_t>(magnitude_);
    if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
    return static_cast<int32_t>(value);
}

std::optional<int32_t> ParseHighScoreHead(std::string_view head, bool whole) {
    // Of a longer file only the head is in hand: an item that runs on to its
    // last byte may go on beyond it, and gives nothing.
    HighScoreReader reader;
    if (!reader.Feed(head) && !whole) return std::nullopt;
    return reader.Finish();
}

std::optional<int32_t> ParseHighScore(std::string_view content) { return ParseHighScoreHead(content, true); }

}  // namespace persist
