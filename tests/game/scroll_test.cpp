#include <atomic>
#include <cstdlib>
#include <new>

#include "game/playfield.h"
#include "game/test_world.h"

// Counts every allocation of this test program, so that a test can show
// that a call allocates nothing. (GCC 12 takes the free() of a replaced
// operator delete for a mismatch; it is the pairing the language asks for.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long> allocations{0};
}
void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kW = 567, kH = 343;

// A strip whose every pixel tells its own column and row.
uint32_t StripPixel(int x, int y) { return static_cast<uint32_t>(x) | (static_cast<uint32_t>(y) << 11); }

class ScrollTest : public testworld::WorldTest {
protected:
    ScrollTest() {
        platform::Image strip(2000, 349);
        for (int y = 0; y < 349; ++y)
            for (int x = 0; x < 2000; ++x) strip.Set(x, y, StripPixel(x, y));
        w.Store.HGRUND.SetPicture(strip);
        w.Screen.Fill(0xABCDEF);
    }
    // Strip column shown at each playfield column.
    int ColumnAt(int x, int y) const {
        const uint32_t p = w.Screen.At(x, y);
        EXPECT_EQ(static_cast<int>(p >> 11), y) << "at " << x << "," << y;
        return static_cast<int>(p & 0x7FF);
    }
};

struct ScrollCase {
    int32_t before;
    int32_t after;
};
class ScrollPositionTest : public ScrollTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollPositionTest, ShowsTheStripFromScrollPosAndWrapsEvery2000Columns) {
    w.S.ScrollPos = GetParam().before;
    game::ScrollBackground(w);
    ASSERT_EQ(w.S.ScrollPos, GetParam().after);
    for (int y : {0, 170, kH - 1})
        for (int x = 0; x < kW; ++x) ASSERT_EQ(ColumnAt(x, y), (GetParam().after + x) % 2000) << "x " << x;
}

INSTANTIATE_TEST_SUITE_P(Positions, ScrollPositionTest,
                         ::testing::Values(ScrollCase{0, 1},  // first call after the title start
                                           ScrollCase{2000 - kW, 2000 - kW + 1},  // the seam
                                           ScrollCase{1000, 1001}, ScrollCase{1999, 2000},
                                           ScrollCase{2000, 1}));  // wrap

TEST_F(ScrollTest, TheSeamCase) {
    w.S.ScrollPos = 2000 - kW;
    game::ScrollBackground(w);
    EXPECT_EQ(ColumnAt(kW - 2, 5), 1999);
    EXPECT_EQ(ColumnAt(kW - 1, 5), 0);
}

TEST_F(ScrollTest, OnlyTheFieldIsCoveredNotTheRowsBelowTheStrip) {
    w.Store.HGRUND.SetPicture(platform::Image(2000, 100, 0x123456));
    game::ScrollBackground(w);
    EXPECT_EQ(w.Screen.At(10, 99), 0x123456u);
    EXPECT_EQ(w.Screen.At(10, 100), 0xABCDEFu);  // nothing to copy from
}

TEST_F(ScrollTest, AnEmptyStripDrawsNothingAndDoesNotFail) {
    w.Store.HGRUND.SetPicture(platform::Image());
    game::ScrollBackground(w);
    EXPECT_EQ(w.Screen.At(0, 0), 0xABCDEFu);
    EXPECT_EQ(w.S.ScrollPos, 1);
}

TEST_F(ScrollTest, AWildScrollPositionStartsOver) {
    w.S.ScrollPos = 2147483647;
    game::ScrollBackground(w);
    EXPECT_EQ(w.S.ScrollPos, 1);
}

TEST_F(ScrollTest, AllocatesNothing) {
    game::ScrollBackground(w);
    const long before = allocations.load();
    for (int i = 0; i < 3000; ++i) game::ScrollBackground(w);
    EXPECT_EQ(allocations.load(), before);
}

}  // namespace
