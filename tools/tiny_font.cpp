/*
 * Draws text in a fixed 3x5 bitmap font by filling one scale-by-scale square for each set bit of a
 * glyph. Glyphs are found by a linear search after small letters are folded to capitals. Every
 * character, known or not, moves the pen 4*scale pixels, so TinyTextWidth can get the width from
 * the text's length alone.
 */
#include "tiny_font.h"

#include <array>

namespace tools {

namespace {

// Each glyph is five rows of three bits, the leftmost pixel in bit 2.
struct Glyph {
    char Ch;
    // Each row is a value from 0 to 7; 'A' starts with 2 (binary 010), which is just the middle
    // pixel of its top row.
    std::array<uint8_t, 5> Rows;
};

constexpr std::array<Glyph, 46> kGlyphs{{
    {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}}, {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}},
    {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}}, {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}},
    {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}}, {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}},
    {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}}, {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}},
    {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}}, {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}},
    {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}}, {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}},
    {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}}, {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}},
    {'2', {6, 1, 2, 4, 7}}, {'3', {6, 1, 2, 1, 6}}, {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 6, 1, 6}},
    {'6', {3, 4, 7, 5, 7}}, {'7', {7, 1, 2, 2, 2}}, {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 6}},
    {'(', {1, 2, 2, 2, 1}}, {')', {4, 2, 2, 2, 4}}, {'-', {0, 0, 7, 0, 0}}, {'.', {0, 0, 0, 0, 2}},
    {':', {0, 2, 0, 2, 0}}, {'/', {1, 1, 2, 4, 4}}, {'_', {0, 0, 0, 0, 7}}, {',', {0, 0, 0, 2, 4}},
    {'+', {0, 2, 7, 2, 0}}, {'?', {6, 1, 2, 0, 2}},
}};

// Returns null for any character without a glyph, and DrawTinyText then leaves that cell blank.
const Glyph* Find(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const Glyph& g : kGlyphs)
        if (g.Ch == c) return &g;
    return nullptr;
}

}  // namespace

// Four pixels per character, less the gap after the last one: "AB" at scale 2 gives (8 - 1) * 2 =
// 14.
int TinyTextWidth(std::string_view text, int scale) {
    return text.empty() ? 0 : (static_cast<int>(text.size()) * 4 - 1) * scale;
}

void DrawTinyText(platform::Image& dst, int x, int y, std::string_view text, uint32_t colour, int scale) {
    for (char c : text) {
        const Glyph* g = Find(c);
        if (g) {
            // The mask 4 >> col tests bit 2 for the left column and bit 0 for the right one.
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (g->Rows[static_cast<size_t>(row)] & (4 >> col))
                        dst.FillRect(platform::Rect{x + col * scale, y + row * scale, scale, scale}, colour);
        }
        // The pen moves on even after an unknown character, so it leaves a blank cell and the
        // drawn text keeps the width TinyTextWidth reports.
        x += 4 * scale;
    }
}

}  // namespace tools
