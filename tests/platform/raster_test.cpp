// The raster block transfer and the picture helpers, byte for byte on
// images of a few pixels.
#include <gtest/gtest.h>

#include <vector>

#include "platform/windowing/image.h"

namespace {

using platform::BitBlt;
using platform::Image;
using platform::Rect;
using platform::Rop;

Image FromRows(const std::vector<std::vector<uint32_t>>& rows) {
    Image img(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) img.Set(x, y, rows[y][x]);
    return img;
}

// A source whose every pixel is different, so a misplaced copy shows.
Image Numbered(int w, int h, uint32_t base) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.Set(x, y, base + static_cast<uint32_t>(y * 16 + x));
    return img;
}

uint32_t Apply(Rop rop, uint32_t d, uint32_t s) {
    switch (rop) {
        case Rop::SrcCopy: return s;
        case Rop::SrcAnd: return d & s;
        case Rop::SrcInvert: return d ^ s;
    }
    return d;
}

// The rule pixel by pixel: a pixel is combined only when its destination and
// its source both lie inside their images.
Image Reference(Image dst, int x, int y, int w, int h, const Image& src, int sx, int sy, Rop rop) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const int dx = x + i, dy = y + j, px = sx + i, py = sy + j;
            if (dx < 0 || dy < 0 || dx >= dst.Width() || dy >= dst.Height()) continue;
            if (px < 0 || py < 0 || px >= src.Width() || py >= src.Height()) continue;
            dst.Set(dx, dy, Apply(rop, dst.At(dx, dy), src.At(px, py)));
        }
    return dst;
}

TEST(BitBlt, RasterOperationsCombineTheColourBits) {
    const Image dst0 = FromRows({{0xFF00FF, 0x123456, 0x000000}, {0xFFFFFF, 0x0F0F0F, 0x808080}});
    const Image src = FromRows({{0x00FFFF, 0x00FF00, 0xABCDEF}, {0x000000, 0xF0F0F0, 0x808080}});
    struct Case {
        Rop rop;
        std::vector<std::vector<uint32_t>> want;
    } cases[] = {
        {Rop::SrcCopy, {{0x00FFFF, 0x00FF00, 0xABCDEF}, {0x000000, 0xF0F0F0, 0x808080}}},
        {Rop::SrcAnd, {{0x0000FF, 0x003400, 0x000000}, {0x000000, 0x000000, 0x808080}}},
        {Rop::SrcInvert, {{0xFFFF00, 0x12CB56, 0xABCDEF}, {0xFFFFFF, 0xFFFFFF, 0x000000}}},
    };
    for (const auto& c : cases) {
        Image dst = dst0;
        BitBlt(dst, 0, 0, 3, 2, src, 0, 0, c.rop);
        EXPECT_EQ(dst, FromRows(c.want)) << static_cast<int>(c.rop);
    }
}

TEST(BitBlt, MaskedDrawShowsSpriteWhereMaskIsBlackAndBackgroundElsewhere) {
    // The sprite technique: AND with the mask (black = opaque), then XOR the
    // sprite (black where transparent).
    const Image background = FromRows({{0x112233, 0x445566}});
    const Image mask = FromRows({{0x000000, 0xFFFFFF}});
    const Image sprite = FromRows({{0xA0B0C0, 0x000000}});
    Image dst = background;
    BitBlt(dst, 0, 0, 2, 1, mask, 0, 0, Rop::SrcAnd);
    BitBlt(dst, 0, 0, 2, 1, sprite, 0, 0, Rop::SrcInvert);
    EXPECT_EQ(dst, FromRows({{0xA0B0C0, 0x445566}}));
}

TEST(BitBlt, ClipsAgainstEveryEdgeOfBothImages) {
    const Image src = Numbered(3, 3, 0x100);
    struct Case {
        int x, y, w, h, sx, sy;
        const char* what;
    } cases[] = {
        {1, 1, 3, 3, 0, 0, "inside"},
        {-2, 1, 3, 3, 0, 0, "past the left edge"},
        {1, -2, 3, 3, 0, 0, "past the top edge"},
        {3, 1, 3, 3, 0, 0, "past the right edge"},
        {1, 3, 3, 3, 0, 0, "past the bottom edge"},
        {-1, -1, 7, 7, 0, 0, "larger than both"},
        {0, 0, 3, 3, 2, 2, "source rectangle past the source's edge"},
        {0, 0, 3, 3, -1, -2, "negative source position"},
        {-3, 0, 3, 3, 0, 0, "wholly left of the destination"},
        {5, 5, 3, 3, 0, 0, "wholly below and right"},
        {0, 0, 3, 3, 3, 0, "source wholly outside"},
        {0, 0, 0, 3, 0, 0, "zero width"},
        {0, 0, 3, -2, 0, 0, "negative height"},
    };
    for (const auto& c : cases) {
        for (Rop rop : {Rop::SrcCopy, Rop::SrcAnd, Rop::SrcInvert}) {
            const Image dst0 = Numbered(5, 5, 0xF0F000);
            Image dst = dst0;
            BitBlt(dst, c.x, c.y, c.w, c.h, src, c.sx, c.sy, rop);
            EXPECT_EQ(dst, Reference(dst0, c.x, c.y, c.w, c.h, src, c.sx, c.sy, rop))
                << c.what << ", rop " << static_cast<int>(rop);
        }
    }
}

TEST(BitBlt, NegativePositionDrawsTheSourcesRightPart) {
    // A sprite half off the left edge: its right half lands at column 0.
    const Image src = FromRows({{1, 2, 3, 4}});
    Image dst(3, 1, 9);
    BitBlt(dst, -2, 0, 4, 1, src, 0, 0, Rop::SrcCopy);
    EXPECT_EQ(dst, FromRows({{3, 4, 9}}));
}

TEST(BitBlt, IntoAndFromEmptyImagesDoesNothing) {
    Image empty;
    Image dst(2, 2, 7);
    BitBlt(dst, 0, 0, 2, 2, empty, 0, 0, Rop::SrcCopy);
    EXPECT_EQ(dst, Image(2, 2, 7));
    BitBlt(empty, 0, 0, 2, 2, dst, 0, 0, Rop::SrcCopy);
    EXPECT_TRUE(empty.Empty());
}

TEST(StretchCopy, ScalesByNearestNeighbourAndClips) {
    const Image src = FromRows({{1, 2}, {3, 4}});
    Image dst(4, 4, 0);
    platform::StretchCopy(dst, Rect{0, 0, 4, 4}, src);
    EXPECT_EQ(dst, FromRows({{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}}));

    // Shrinking keeps every other pixel; a box past the corner draws only
    // its visible part, from the matching part of the source.
    Image small(1, 1, 0);
    platform::StretchCopy(small, Rect{0, 0, 1, 1}, FromRows({{5, 6}, {7, 8}}));
    EXPECT_EQ(small, FromRows({{5}}));
    Image corner(2, 2, 0);
    platform::StretchCopy(corner, Rect{-2, -2, 4, 4}, src);
    EXPECT_EQ(corner, FromRows({{4, 4}, {4, 4}}));
}

TEST(StretchCopy, EmptyBoxOrSourceLeavesTheImage) {
    Image dst(2, 2, 9);
    platform::StretchCopy(dst, Rect{0, 0, 0, 2}, FromRows({{1}}));
    platform::StretchCopy(dst, Rect{0, 0, 2, 2}, Image());
    EXPECT_EQ(dst, Image(2, 2, 9));
}

TEST(MirrorX, ReversesEveryRow) {
    EXPECT_EQ(platform::MirrorX(FromRows({{1, 2, 3}, {4, 5, 6}})), FromRows({{3, 2, 1}, {6, 5, 4}}));
    EXPECT_TRUE(platform::MirrorX(Image()).Empty());
}

TEST(Image, FillRectClipsAndKeepsColourBitsOnly) {
    Image img(3, 2, 0);
    img.FillRect(Rect{-1, 1, 3, 5}, 0xFF123456);
    EXPECT_EQ(img, FromRows({{0, 0, 0}, {0x123456, 0x123456, 0}}));
}

// A view draws into pixels it does not own, row by row at their stride,
// and never past a row's end into the gap that follows it.
TEST(Image, ViewDrawsIntoBorrowedRowsAndLeavesTheGapsAlone) {
    constexpr uint32_t kGap = 0xABCDEF;
    std::vector<uint32_t> pixels(5 * 3, kGap);  // 3 rows, 3 pixels used of 5
    Image view = Image::View(pixels.data(), 3, 3, 5);
    ASSERT_EQ(view.Width(), 3);
    ASSERT_EQ(view.Height(), 3);
    view.Fill(0);
    platform::BitBlt(view, 1, 1, 5, 5, FromRows({{7, 8}, {9, 10}}), 0, 0, platform::Rop::SrcCopy);
    EXPECT_EQ(view, FromRows({{0, 0, 0}, {0, 7, 8}, {0, 9, 10}}));
    const std::vector<uint32_t> expected = {0, 0, 0, kGap, kGap, 0, 7, 8, kGap, kGap, 0, 9, 10, kGap, kGap};
    EXPECT_EQ(pixels, expected);

    // Copies own their pixels: drawing on one leaves the other as it was.
    Image copy = view;
    copy.Set(0, 0, 5);
    EXPECT_EQ(pixels[0], 0u);
    view.Set(1, 0, 6);
    EXPECT_EQ(copy.At(1, 0), 0u);
    EXPECT_EQ(copy.Data()[3], 0u);  // a copy is gapless

    // Assigned (copied) an image of its size, a view writes it into the
    // same pixels; moving an image in replaces the view.
    const Image twos(3, 3, 2);
    view = twos;
    EXPECT_EQ(pixels[6], 2u);
    EXPECT_EQ(pixels[3], kGap);
    view.Set(1, 0, 6);

    // Moved, the pixels stay where they were; the old name is empty.
    Image moved = std::move(view);
    moved.Set(2, 2, 11);
    EXPECT_EQ(pixels[12], 11u);
    EXPECT_EQ(pixels[1], 6u);
    EXPECT_TRUE(view.Empty());  // NOLINT(bugprone-use-after-move): defined as empty

    // Reset turns a view into an image of its own.
    moved.Reset(2, 1, 4);
    EXPECT_EQ(pixels[0], 2u);  // untouched by the reset
    EXPECT_EQ(moved, Image(2, 1, 4));
}

TEST(Image, ViewOfNothingOrTooNarrowAStrideIsEmpty) {
    std::vector<uint32_t> pixels(4);
    EXPECT_TRUE(Image::View(nullptr, 2, 2, 2).Empty());
    EXPECT_TRUE(Image::View(pixels.data(), 2, 2, 1).Empty());
    EXPECT_TRUE(Image::View(pixels.data(), 0, 2, 2).Empty());
}

}  // namespace
