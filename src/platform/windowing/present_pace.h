// How often a window's picture goes to the window system: about once in
// every refresh of the monitor it is on. The game passes faster than a
// monitor shows (about 130 passes a second at level 1, against 60
// refreshes); every pass still composes its picture, but one that the
// monitor would never show is not handed over — the window system would
// copy it (in fullscreen: enlarge it) only to have the next one replace it
// before the screen is lit again.
//
// The hand-overs keep a beat of one refresh period, set by the first: the
// next is due a period after the last one's beat, up to a quarter period
// early, and never within half a period of the last. At level 1 the passes
// then go every second or third pass, 60 a second on a 60 Hz monitor, as a
// compositor would take them; pictures composed 60 times a second (the
// title, the game-over wait, the pause) all go, however their waits
// jitter; after a stretch without pictures the beat starts anew. A picture
// held back goes at the next hand-over point.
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
        return nowNs >= next_ - period / 4 && nowNs - last_ >= period / 2;
    }
    void HandedOver(int64_t nowNs, int refreshHz) {
        const int64_t period = PeriodNs(refreshHz);
        // On the beat, or a new beat from here when a period or more behind.
        next_ = last_ == kNever || nowNs >= next_ + period ? nowNs + period : next_ + period;
        last_ = nowNs;
    }
    // The next picture goes at once (a window just shown).
    void Reset() { last_ = kNever; }

private:
    static constexpr int64_t kNever = std::numeric_limits<int64_t>::min();
    int64_t last_ = kNever;
    int64_t next_ = 0;  // the beat: when the next hand-over is due
};

}  // namespace platform
