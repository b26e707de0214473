// A replay: a fixed random seed, a time of day that stands still within a
// pass and steps between passes, and a scripted player over a few thousand
// passes of the frame loop. The checksums below pin the behaviour of the
// rules as they stand (recorded once, after the rules had been checked case
// by case by the other tests), so that any unintended change of a rule -
// an order of steps, a rounding, a width - is caught here. A deliberate
// change of the rules means recording them anew.
#include <array>
#include <vector>

#include "game/frame_loop.h"
#include "game/state.h"
#include "game/test_world.h"

namespace {

using platform::Event;

// The scripted player: which keys change at the start of a pass.
std::vector<Event> Script(int pass) {
    std::vector<Event> events;
    auto key = [&](int vk, bool down) {
        events.push_back(Event{down ? Event::Kind::KeyDown : Event::Kind::KeyUp, vk});
    };
    if (pass == 1) key(platform::VK_SPACE, true);
    if (pass == 1700) key(platform::VK_SPACE, false);
    if (pass == 1900) key(platform::VK_SPACE, true);
    // Up and down across the field in long sweeps.
    if (pass % 240 == 10) key(platform::VK_DOWN, true);
    if (pass % 240 == 110) key(platform::VK_DOWN, false);
    if (pass % 240 == 130) key(platform::VK_UP, true);
    if (pass % 240 == 230) key(platform::VK_UP, false);
    // Forward and back now and then.
    if (pass % 700 == 300) key(platform::VK_RIGHT, true);
    if (pass % 700 == 420) key(platform::VK_RIGHT, false);
    if (pass % 700 == 500) key(platform::VK_LEFT, true);
    if (pass % 700 == 600) key(platform::VK_LEFT, false);
    return events;
}

class ReplayTest : public testworld::WorldTest {};

TEST_F(ReplayTest, ScriptedGameKeepsItsRecordedChecksums) {
    constexpr int kPasses = 4000;
    constexpr int kInterval = 500;
    const std::array<uint64_t, kPasses / kInterval> recorded = {
        0x1d2bdece1ace585fULL, 0xb7aca224f16fab8ULL,  0xef080380a0f638c5ULL, 0xcae995b4e92b6100ULL,
        0x97f8b051341f1bdcULL, 0x62fe6b85a399ecfaULL, 0x12b6dfc1c3b8161ULL,  0x828bab661a7291d6ULL,
    };

    w.Rng = game::Random(20240601);
    w.S.Difficulty = 150;
    w.S.ShipClass = 49;
    game::StartGame(w);

    int games = 1, levelUps = 0, shotDown = 0, powerups = 0;
    double timeOfDay = 36000.0;
    for (int pass = 1; pass <= kPasses; ++pass) {
        sys.SetTimeOfDay(timeOfDay);
        timeOfDay += 0.013;
        // The player's machine is slow: each pass takes 25 ms more than its
        // pause, so the level timer ticks more often per pass.
        sys.SetClock(sys.NowMs() + 25);
        std::vector<Event> events = Script(pass);
        if (!events.empty()) sys.QueueEvents(std::move(events));

        const int16_t level = w.S.Level;
        const int32_t score = w.S.Score;
        if (!game::RunPass(w)) {
            ++games;
            game::StartGame(w);
        }
        levelUps += w.S.Level > level;
        shotDown += w.S.Score > score;
        for (const auto& e : w.S.Enemies) powerups += e.Active == -1 && e.IsPowerup == -1;

        if (pass % kInterval == 0) {
            const uint64_t sum = game::Checksum(w.S);
            EXPECT_EQ(sum, recorded[static_cast<size_t>(pass / kInterval - 1)])
                << "pass " << pass << ": 0x" << std::hex << sum << "ULL";
        }
    }
    // The script does exercise the rules it pins.
    EXPECT_GE(levelUps, 1) << games << " games, " << shotDown << " hits, " << powerups << " power-up passes";
    EXPECT_GE(shotDown, 10);
    EXPECT_GE(powerups, 1);
    RecordProperty("games", games);
}

}  // namespace
