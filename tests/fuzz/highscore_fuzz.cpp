// libFuzzer target for the highscore line. Whatever a player or a broken
// disk leaves in the file, the reader gives a number or nothing and never
// crashes; and every value the game can write is read back unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "persist/highscore.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view content) {
    std::fprintf(stderr, "highscore_fuzz: %s for %zu bytes:", what, content.size());
    for (const char c : content) std::fprintf(stderr, " %02x", static_cast<unsigned char>(c));
    std::fprintf(stderr, "\n");
    std::abort();
}

// The bytes written for a value are the shape of the file: sign or blank,
// digits, one blank, CR LF; and the reader gives the value back.
void CheckRoundTrip(int32_t value) {
    const std::string line = persist::FormatHighScore(value);
    const bool shaped = line.size() >= 5 && (line.front() == ' ' || line.front() == '-') &&
                        line.compare(line.size() - 3, 3, " \r\n") == 0;
    if (!shaped) Fail("written line has the wrong shape", line);
    for (size_t k = 1; k + 3 < line.size(); ++k)
        if (line[k] < '0' || line[k] > '9') Fail("written line holds a non-digit", line);
    const std::optional<int32_t> back = persist::ParseHighScore(line);
    if (!back || *back != value) Fail("written value not read back", line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const std::optional<int32_t> value = persist::ParseHighScore(content);

    // Blanks before the first item are skipped: one more in front changes
    // nothing, whatever follows.
    const std::string padded = " " + std::string(content);
    if (persist::ParseHighScore(padded) != value) Fail("a leading blank changed the result", content);

    if (value) {
        // The item ends at a blank: whatever comes after it does not count.
        const std::string followed = std::string(content) + " 99\r\n";
        if (persist::ParseHighScore(followed) != value)
            Fail("text after the item changed the result", content);
        CheckRoundTrip(*value);
    }

    // The loader sees only the head of a long file. A head gives the whole
    // file's value or nothing, never another; cut where the first byte says.
    const size_t cut = size == 0 ? 0 : data[0] % (size + 1);
    const std::optional<int32_t> fromHead = persist::ParseHighScoreHead(content.substr(0, cut), cut == size);
    if (fromHead && fromHead != value) Fail("a head of the file gave another value", content);
    // An item that ends inside the head is read from the head alone.
    if (value && persist::ParseHighScoreHead(std::string(content) + "\r\n", false) != value)
        Fail("an item ended inside the head was not read", content);

    // Any 32-bit value at all, taken from the input's first four bytes.
    if (size >= sizeof(int32_t)) {
        int32_t v = 0;
        std::memcpy(&v, data, sizeof v);
        CheckRoundTrip(v);
    }
    return 0;
}
