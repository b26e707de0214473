// How often a window's picture goes to the window system: at most once in
// every refresh of the monitor it is on. The game passes faster than a
// monitor shows (about 130 passes a second at level 1, against 60
// refreshes); every pass still composes its picture, but one that the
// monitor would never show is not handed over — the window system would
// copy it (in fullscreen: enlarge it) only to have the next one replace it
// before the screen is lit again. A picture held back goes at the first
// hand-over point of the next refresh, so the screen is never more than one
// refresh behind the game.
//
// The refreshes are counted on the steady clock in whole periods: a
// hand-over is due once the clock has entered a later period than the one of
// the last hand-over, and half a period has passed since it (two a
// millisecond apart across a period's end would show one of them to
// nobody). At level 1 the passes then go to the screen every second or
// third pass, 60 a second on a 60 Hz monitor, as a compositor would take
// them; a picture held back goes at the next hand-over point.
#pragma once

#include <cstdint>
#include <limits>

namespace platform {

class PresentPace {
public:
    // Monitors that report no rate (0: a virtual screen, some drivers) are
    // taken at 60 a second; nothing slower than 24 is believed.
    static constexpr int kAssumedHz = 60;
    static constexpr int kSlowestHz = 24;

    static int64_t PeriodNs(int refreshHz) {
        const int hz = refreshHz <= 0 ? kAssumedHz : (refreshHz < kSlowestHz ? kSlowestHz : refreshHz);
        return 1'000'000'000 / hz;
    }

    // Whether a picture composed now (`nowNs` on the steady clock) goes to
    // the window system now, on a monitor of `refreshHz`.
    bool Due(int64_t nowNs, int refreshHz) const {
        if (last_ == kNever) return true;
        const int64_t period = PeriodNs(refreshHz);
        return FloorDiv(nowNs, period) > FloorDiv(last_, period) && nowNs - last_ >= period / 2;
    }
    void HandedOver(int64_t nowNs) { last_ = nowNs; }
    // The next picture goes at once (a window just shown).
    void Reset() { last_ = kNever; }

private:
    static constexpr int64_t kNever = std::numeric_limits<int64_t>::min();
    static int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
    int64_t last_ = kNever;
};

}  // namespace platform
