// A window's picture goes to the window system at most once a refresh of its
// monitor, never two close together, and a picture held back goes with the
// next refresh.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/windowing/present_pace.h"

namespace {

using platform::PresentPace;

constexpr int64_t kMs = 1'000'000;

// Composes a picture at each time (ns) and returns the ones handed over.
std::vector<int64_t> HandedOver(const std::vector<int64_t>& times, int hz) {
    PresentPace pace;
    std::vector<int64_t> out;
    for (int64_t t : times)
        if (pace.Due(t, hz)) {
            pace.HandedOver(t, hz);
            out.push_back(t);
        }
    return out;
}

// Pictures every `stepNs` from `startNs` for one second: how many go.
int PerSecond(int64_t startNs, int64_t stepNs, int hz) {
    std::vector<int64_t> times;
    for (int64_t t = startNs; t < startNs + 1000 * kMs; t += stepNs) times.push_back(t);
    return static_cast<int>(HandedOver(times, hz).size());
}

struct RateCase {
    const char* name;
    int64_t stepNs;  // time between two composed pictures
    int hz;          // what the monitor reports
    int lo, hi;      // pictures handed over in one second
};

void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }

class PresentPaceRates : public ::testing::TestWithParam<RateCase> {};

TEST_P(PresentPaceRates, NoMoreThanTheMonitorShows) {
    const RateCase& c = GetParam();
    // Wherever the first picture falls in its period.
    for (int64_t start : {int64_t{0}, 3 * kMs + 1, 16 * kMs + 600'000, 5'000'000'123 * kMs})
        EXPECT_PRED3([](int n, int lo, int hi) { return n >= lo && n <= hi; },
                     PerSecond(start, c.stepNs, c.hz), c.lo, c.hi)
            << "first picture at " << start;
}

INSTANTIATE_TEST_SUITE_P(Table, PresentPaceRates,
                         ::testing::Values(
                             // Level 1: a pass every 7.6 ms, two or three to a refresh.
                             RateCase{"PassesOfLevel1At60Hz", 7'600'000, 60, 59, 61},
                             // Faster passes: still one a refresh.
                             RateCase{"PassesOf5msAt60Hz", 5 * kMs, 60, 59, 61},
                             // A screen that reports no rate counts as 60.
                             RateCase{"NoRateReportedCountsAs60", 7'600'000, 0, 59, 61},
                             // A 144 Hz monitor refreshes faster than the game passes: every pass.
                             RateCase{"EveryPassAt144Hz", 7'600'000, 144, 132, 132},
                             // A picture every 60th of a second: every one.
                             RateCase{"SixtyASecondAllGoAt60Hz", 16'666'667, 60, 60, 60},
                             // A report below 24 a second is not believed.
                             RateCase{"ANonsenseRateIsHeldAt24", 5 * kMs, 1, 23, 25}),
                         [](const ::testing::TestParamInfo<RateCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(PresentPace, TheFirstPictureGoesAtOnceAndAgainAfterAReset) {
    PresentPace pace;
    EXPECT_TRUE(pace.Due(-5 * kMs, 60));  // whatever the clock reads
    pace.HandedOver(100 * kMs, 60);
    EXPECT_FALSE(pace.Due(100 * kMs + 1, 60));
    pace.Reset();
    EXPECT_TRUE(pace.Due(100 * kMs + 1, 60));
}

TEST(PresentPace, SixtyASecondAllGoHoweverTheirWaitsJitter) {
    // The title and the game-over wait: a picture every 60th of a second,
    // each up to 4 ms late (a wait never ends early), the first the latest.
    std::vector<int64_t> waits;
    for (int i = 0; i < 120; ++i) waits.push_back(i * 16'666'667 + (i == 0 ? 4 * kMs : (i * 7 % 5) * kMs));
    EXPECT_EQ(HandedOver(waits, 60), waits);
}

TEST(PresentPace, NeverTwoCloseTogetherAndTheBeatStartsAnewAfterAPause) {
    // 0 goes (the beat: 16.67, 33.33 ...); 10 is early for 16.67 (due from
    // 12.5): held; 13 goes. 53 is more than a period behind its beat
    // (33.33): it goes and starts a new beat, 69.67, due from 65.5: 62,
    // though more than half a period after 53, is early for that beat and
    // held (on the old beat, 50, it would go); 66 goes.
    EXPECT_EQ(HandedOver({0, 10 * kMs, 13 * kMs, 53 * kMs, 62 * kMs, 66 * kMs}, 60),
              (std::vector<int64_t>{0, 13 * kMs, 53 * kMs, 66 * kMs}));
    // 30 is late for its beat (16.67) but within a period: the beat goes on
    // (33.33, due from 29.17), yet 31 follows too closely and is held; 39
    // goes.
    EXPECT_EQ(HandedOver({0, 30 * kMs, 31 * kMs, 39 * kMs}, 60),
              (std::vector<int64_t>{0, 30 * kMs, 39 * kMs}));
}

}  // namespace
