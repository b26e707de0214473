// The highscore line on its own: the bytes written for a value and the
// number read back from a file's content. Nothing here touches the world or
// the disk, so the fuzzer builds this file alone.
#include <charconv>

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

std::optional<int32_t> ParseHighScoreHead(std::string_view head, bool whole) {
    // The first item: blanks before it are skipped; it ends at a blank, a
    // comma, the end of the line or the end of the file. It must be a whole
    // number that fits in 32 bits, else there is no value. Of a longer file
    // only the head is in hand: an item that runs on to its last byte may go
    // on beyond it, and counts as damaged.
    size_t i = 0;
    while (i < head.size() && IsBlank(head[i])) ++i;
    size_t end = i;
    while (end < head.size() && !EndsItem(head[end])) ++end;
    if (end == head.size() && !whole) return std::nullopt;
    std::string_view item = head.substr(i, end - i);
    if (!item.empty() && item.front() == '+') {
        item.remove_prefix(1);
        if (!item.empty() && (item.front() == '+' || item.front() == '-')) return std::nullopt;
    }
    if (item.empty()) return std::nullopt;

    int32_t value = 0;
    const auto [last, ec] = std::from_chars(item.data(), item.data() + item.size(), value);
    if (ec != std::errc() || last != item.data() + item.size()) return std::nullopt;
    return value;
}

std::optional<int32_t> ParseHighScore(std::string_view content) { return ParseHighScoreHead(content, true); }

}  // namespace persist
