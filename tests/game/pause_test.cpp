// A game that stands: its state does not change while it is held, the level
// clock stands, the music pauses and goes on, and a game held and let go
// plays on exactly as the same game never held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/frame_loop.h"
#include "game/pause.h"
#include "game/state.h"
#include "platform/fake/fake_system.h"

namespace {

using platform::Event;

// The scripted player of the replay, in short: keys that change at the
// start of a pass.
std::vector<Event> Script(int pass) {
    std::vector<Event> events;
    auto key = [&](int vk, bool down) {
        events.push_back(Event{down ? Event::Kind::KeyDown : Event::Kind::KeyUp, vk});
    };
    if (pass == 1) key(platform::VK_SPACE, true);
    if (pass % 120 == 10) key(platform::VK_DOWN, true);
    if (pass % 120 == 60) key(platform::VK_DOWN, false);
    if (pass % 120 == 70) key(platform::VK_UP, true);
    if (pass % 120 == 115) key(platform::VK_UP, false);
    return events;
}

// One game on its own fake platform, seeded like the replay.
struct Game {
    platform::FakeSystem sys;
    game::World w{sys};
    explicit Game(bool music) {
        sys.SetBasePath("./");
        w.Rng = game::Random(20240601);
        w.S.Difficulty = 150;
        w.S.ShipClass = 49;
        w.Store.HGRUND.SetPicture(w.Store.HGRUND1.Image());
        if (music) w.Form4.SetValue("Check2", 1);
        sys.MaxPolls = 100000;
        game::StartGame(w);
    }
    double timeOfDay = 36000.0;
    int pass = 0;
    // One pass as the replay runs it: a slow machine, 25 ms a pass more
    // than the pause, and a time of day that moves between passes.
    bool Pass() {
        ++pass;
        sys.SetTimeOfDay(timeOfDay);
        timeOfDay += 0.013;
        sys.SetClock(sys.NowMs() + 25);
        std::vector<Event> events = Script(pass);
        if (!events.empty()) sys.QueueEvents(std::move(events));
        return game::RunPass(w);
    }
};

struct PauseTest : ::testing::Test {
    Game held{true}, never{true};
};

TEST_F(PauseTest, AHeldGameStandsAndGoesOnAsIfNeverHeld) {
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(held.Pass());
        ASSERT_TRUE(never.Pass());
    }
    ASSERT_EQ(game::Checksum(held.w.S), game::Checksum(never.w.S));
    ASSERT_FALSE(held.sys.MusicOpened.empty());

    // P pressed during the next pass holds the game after it; Pause pressed
    // some 400 polls (six seconds of the fake clock) later lets it go on.
    // (Presses without key events: the key table, which is part of the
    // state, takes key events also while the game stands.)
    held.sys.PressKey(platform::VK_P);
    const long first = held.sys.PolledBatches + 1;
    std::vector<uint64_t> whileHeld;
    int16_t ticks = -1;
    held.sys.EachPoll = [&] {
        if (held.sys.PolledBatches <= first) return;  // the pass itself
        whileHeld.push_back(game::Checksum(held.w.S));
        if (ticks < 0) ticks = held.w.S.LevelTicks;
        EXPECT_EQ(held.w.S.LevelTicks, ticks) << "the level clock moved while the game stood";
        if (held.sys.PolledBatches == first + 400) held.sys.PressKey(platform::VK_PAUSE);
    };
    const int64_t clockBefore = held.sys.NowMs();
    ASSERT_TRUE(held.Pass());
    ASSERT_TRUE(never.Pass());
    held.sys.EachPoll = nullptr;

    // It stood for hundreds of turns and several seconds, and nothing changed.
    EXPECT_GE(whileHeld.size(), 390u);
    EXPECT_GE(held.sys.NowMs() - clockBefore, 5000);
    for (uint64_t sum : whileHeld) EXPECT_EQ(sum, whileHeld.front());
    // The music paused once and went on once.
    EXPECT_EQ(held.sys.MusicPauses, (std::vector<bool>{true, false}));
    EXPECT_TRUE(never.sys.MusicPauses.empty());

    // From here on the two games are one: the same state pass by pass,
    // level-ups and all.
    int levelUps = 0;
    for (int i = 0; i < 2500; ++i) {
        const int16_t level = never.w.S.Level;
        const bool a = held.Pass(), b = never.Pass();
        ASSERT_EQ(a, b) << "pass " << never.pass;
        if (!a) break;
        levelUps += never.w.S.Level > level;
        ASSERT_EQ(game::Checksum(held.w.S), game::Checksum(never.w.S)) << "pass " << never.pass;
    }
    EXPECT_GE(levelUps, 1);
}

TEST_F(PauseTest, EscapeWhileHeldEndsTheGameWithoutTheSign) {
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(held.Pass());
    held.sys.PressKeyFor(platform::VK_PAUSE, 6);
    held.sys.PressKeyFor(platform::VK_ESCAPE, 6, 50);
    const std::vector<std::string> textsBefore = held.sys.TextsDrawn;
    EXPECT_FALSE(held.Pass());
    // The sign was printed, and the picture the game ends with is the pass's
    // own again.
    ASSERT_GT(held.sys.TextsDrawn.size(), textsBefore.size());
    EXPECT_EQ(held.sys.TextsDrawn.back(), "Pause");
    for (int i = 0; i < 21; ++i) ASSERT_TRUE(never.Pass());
    EXPECT_TRUE(held.w.Screen == never.w.Screen);
    EXPECT_EQ(held.sys.MusicPauses, (std::vector<bool>{true, false}));
}

TEST_F(PauseTest, APausePressOutsideTheGameDoesNotHoldTheNextOne) {
    // P and Pause pressed before the game starts (on the title, say): the
    // game does not stand at its first pass.
    held.sys.PressKey(platform::VK_P);
    held.sys.PressKey(platform::VK_PAUSE);
    game::StartGame(held.w);
    const int polls = held.sys.PolledBatches;
    ASSERT_TRUE(held.Pass());
    EXPECT_EQ(held.sys.PolledBatches, polls + 1);  // one pass, one look at the events
    EXPECT_TRUE(held.sys.MusicPauses.empty());
}

TEST_F(PauseTest, AHeldPauseKeyHoldsOnceAndAPressLetsGo) {
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(held.Pass());
    // Held for two seconds of polls, auto-repeats and all: the game stands
    // and does not go on by the key's own repeats; a new press lets it go.
    held.sys.PressKeyFor(platform::VK_P, 120);
    held.sys.PressKeyFor(platform::VK_P, 6, 200);
    const long before = held.sys.PolledBatches;
    ASSERT_TRUE(held.Pass());
    EXPECT_GE(held.sys.PolledBatches - before, 200);
    EXPECT_EQ(held.sys.MusicPauses, (std::vector<bool>{true, false}));
}

}  // namespace
