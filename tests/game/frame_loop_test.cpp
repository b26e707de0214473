/*
 * Tests of one pass of the game loop, of event dispatch and of the end of a game. RunPass writes
 * the score, level and highscore labels, pauses for the frame delay, runs pending events and
 * presents the window, returning false when Escape or an empty hull ends the game. DoEvents routes
 * key, timer, click and close events into the state or the installed handler, and EndGame loops in
 * turns, printing its texts until Escape or Return. The tests read the fake platform's counts of
 * sleeps, polls, presents and drawn texts to see what each call did.
 */
#include <string>
#include <vector>

#include "game/end_of_game.h"
#include "game/events.h"
#include "game/frame_loop.h"
#include "game/level_timer.h"
#include "game/test_world.h"

namespace {

using platform::Event;
using testworld::WorldTest;

class FrameLoopTest : public WorldTest {
protected:
    // Every test starts from a freshly started game, where the frame delay is 7.
    FrameLoopTest() { game::StartGame(w); }
    std::string Caption(const char* label) { return w.Form1[label].Caption; }
};

// The single sleep of 7 is the level-1 frame delay. Each pass polls one event batch and makes one
// present, hands focus back to Form1 and advances the scroll by one.
TEST_F(FrameLoopTest, APassWritesTheLabelsPausesRunsEventsAndPresents) {
    w.S.Score = 1234;
    w.S.HighScore = 98765;
    const int presents = sys.Presents;
    const int polled = sys.PolledBatches;
    ASSERT_TRUE(game::RunPass(w));
    EXPECT_EQ(Caption("Label1"), "1234");
    EXPECT_EQ(Caption("Label3"), "1");
    EXPECT_EQ(Caption("Label7"), "Highscore 98765");
    EXPECT_EQ(sys.Sleeps, std::vector<int>{7});
    EXPECT_EQ(sys.PolledBatches, polled + 1);
    EXPECT_EQ(sys.Presents, presents + 1);
    ASSERT_FALSE(sys.Focused.empty());
    EXPECT_EQ(sys.Focused.back(), "Form1");
    EXPECT_EQ(w.S.ScrollPos, 1);
}

TEST_F(FrameLoopTest, NumbersAreWrittenPlainly) {
    w.S.Score = -5;
    w.S.HighScore = 0;
    w.S.Level = 12;
    ASSERT_TRUE(game::RunPass(w));
    EXPECT_EQ(Caption("Label1"), "-5");
    EXPECT_EQ(Caption("Label3"), "12");
    EXPECT_EQ(Caption("Label7"), "Highscore 0");
}

// Escape does not cut the pass short: the labels and the pause still happen before RunPass returns
// false. Unlike the empty-hull ending, it leaves the ship and the hull bar shown.
TEST_F(FrameLoopTest, EscapeEndsTheGameAfterTheWholePass) {
    sys.HoldKey(platform::VK_ESCAPE, true);
    w.S.Score = 77;
    EXPECT_FALSE(game::RunPass(w));
    EXPECT_EQ(Caption("Label1"), "77");
    EXPECT_EQ(sys.Sleeps, std::vector<int>{7});
    EXPECT_EQ(w.S.ShipVisible, -1);  // ship and hull bar stay in the picture
    EXPECT_TRUE(w.S.HullBar.Visible);
}

// The key-down reaches the table during the first pass's events, after that pass has already moved
// the ship, so the move of 3 shows only in the second pass.
TEST_F(FrameLoopTest, KeysFromThePassEventsMoveTheShipFromTheNextPass) {
    sys.QueueKey(platform::VK_RIGHT, true);
    ASSERT_TRUE(game::RunPass(w));
    EXPECT_EQ(w.S.ShipX, 50);
    ASSERT_TRUE(game::RunPass(w));
    EXPECT_EQ(w.S.ShipX, 53);
}

// The hull starts at three units of 1525. Two damages leave 1525, which appears on Shape1 once the
// next pass presents.
TEST_F(FrameLoopTest, TheHullEndsTheGameAfterThreeDamagesWithoutLabelsPauseOrPresentation) {
    ASSERT_TRUE(game::RunPass(w));
    game::DamageHull(w.S);
    game::DamageHull(w.S);
    ASSERT_TRUE(game::RunPass(w));
    EXPECT_EQ(w.Form1["Shape1"].HeightTwips, 1525.0f);

    // On the third damage the pass stops before its labels, pause and present, and hides the ship
    // and the hull bar. Label1 keeps the 0 written by an earlier pass.
    game::DamageHull(w.S);
    w.S.Score = 4321;  // points won in the last pass never reach the label
    const size_t sleeps = sys.Sleeps.size();
    const int presents = sys.Presents;
    EXPECT_FALSE(game::RunPass(w));
    EXPECT_EQ(w.S.ShipVisible, 0);
    EXPECT_FALSE(w.S.HullBar.Visible);
    EXPECT_EQ(Caption("Label1"), "0");
    EXPECT_EQ(sys.Sleeps.size(), sleeps);
    EXPECT_EQ(sys.Presents, presents);
}

// LevelTicks at 19 makes this tick the 20th, a level-up that restores the lost unit, so three
// further damages are needed to empty the hull.
TEST_F(FrameLoopTest, ALevelUpInBetweenMeansThreeMoreDamages) {
    game::DamageHull(w.S);
    w.S.LevelTicks = 19;
    game::Timer1_Timer(w);  // gives the unit back
    EXPECT_EQ(w.S.HullBar.Height, 4575.0f);
    game::DamageHull(w.S);
    ASSERT_TRUE(game::RunPass(w));
    game::DamageHull(w.S);
    ASSERT_TRUE(game::RunPass(w));
    game::DamageHull(w.S);
    EXPECT_FALSE(game::RunPass(w));
}

// An exploding enemy and a hit ship each draw an explosion with a pause of three frame delays (21
// ms) before the 7 ms frame pause. Both flags are cleared afterwards.
TEST_F(FrameLoopTest, TwoExplosionsInOnePassPauseTwice) {
    PutEnemy(10, 300, 50).Exploding = -1;
    w.S.Enemies[10].Active = 0;
    w.S.ShipHit = -1;
    ASSERT_TRUE(game::RunPass(w));
    EXPECT_EQ(sys.Sleeps, (std::vector<int>{21, 21, 7}));
    EXPECT_EQ(EffectCount("explsion.wav"), 2);
    EXPECT_EQ(w.S.ShipHit, 0);
    EXPECT_EQ(w.S.Enemies[10].Exploding, 0);
}

// --- event processing ------------------------------------------------------

struct RecordingHandler : game::EventHandler {
    std::vector<std::string> calls;
    void OnClick(game::World&, platform::Form& form, int x, int y) override {
        calls.push_back(form.Name() + "@" + std::to_string(x) + "," + std::to_string(y));
    }
    void OnMenuKey(game::World&, platform::Form& form, int keyCode, bool repeat) override {
        calls.push_back(form.Name() + " key " + std::to_string(keyCode) + (repeat ? " repeat" : ""));
    }
    void OnClose(game::World&) override { calls.push_back("close"); }
};

class DoEventsTest : public WorldTest {};

// Key events with no form, or with Form1, count as playfield keys: a key-down sets the entry to 1,
// a key-up sets it to 0, and other entries stay as they were.
TEST_F(DoEventsTest, KeyEventsOfThePlayfieldFillTheKeyTable) {
    sys.QueueEvents({Event{Event::Kind::KeyDown, platform::VK_LEFT},
                     Event{Event::Kind::KeyDown, platform::VK_SPACE, &w.Form1}});
    game::DoEvents(w);
    EXPECT_EQ(w.S.KeyState[platform::VK_LEFT], 1);
    EXPECT_EQ(w.S.KeyState[platform::VK_SPACE], 1);
    sys.QueueKey(platform::VK_LEFT, false);
    game::DoEvents(w);
    EXPECT_EQ(w.S.KeyState[platform::VK_LEFT], 0);
    EXPECT_EQ(w.S.KeyState[platform::VK_SPACE], 1);
}

TEST_F(DoEventsTest, KeysOfOtherWindowsAndCodesOutsideTheTableAreIgnored) {
    // A Form3 key, and the codes 255, 256, -1 and 100000, all leave the table unchanged.
    sys.QueueEvents({Event{Event::Kind::KeyDown, platform::VK_UP, &w.Form3}, Event{Event::Kind::KeyDown, 255},
                     Event{Event::Kind::KeyDown, 256}, Event{Event::Kind::KeyDown, -1},
                     Event{Event::Kind::KeyDown, 100000}});
    game::DoEvents(w);
    for (int16_t v : w.S.KeyState) EXPECT_EQ(v, 0);

    // A key-up with code 255 must not clear the start request entry.
    w.S.KeyState[game::kStartRequest] = 1;  // the menu's start request
    sys.QueueKey(255, false);
    game::DoEvents(w);
    EXPECT_EQ(w.S.KeyState[game::kStartRequest], 1);
}

// Timer events are dropped while S.TimerEnabled is false, and each one adds one to LevelTicks
// while it is true.
TEST_F(DoEventsTest, TimerTicksCountOnlyWhileTheTimerIsEnabled) {
    sys.QueueEvents({Event{Event::Kind::Timer}});
    game::DoEvents(w);
    EXPECT_EQ(w.S.LevelTicks, 0);
    w.S.TimerEnabled = true;
    sys.QueueEvents({Event{Event::Kind::Timer}});
    game::DoEvents(w);
    EXPECT_EQ(w.S.LevelTicks, 1);
}

// With no handler the events are dropped. With one installed, the click that carries no form is
// not passed on, so only the Form3 click and the close arrive, in queue order.
TEST_F(DoEventsTest, ClicksAndTheCloseRequestGoToTheHandler) {
    sys.QueueEvents({Event{Event::Kind::Click, 0, &w.Form3, 10, 20}, Event{Event::Kind::Close}});
    game::DoEvents(w);  // no handler installed: nothing happens
    RecordingHandler handler;
    w.Handler = &handler;
    sys.QueueEvents({Event{Event::Kind::Click, 0, &w.Form3, 10, 20},
                     Event{Event::Kind::Click, 0, nullptr, 1, 1}, Event{Event::Kind::Close}});
    game::DoEvents(w);
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"Form3@10,20", "close"}));
}

// --- the end of a game -------------------------------------------------------

class EndGameTest : public FrameLoopTest {
protected:
    // Counts how often the fake platform drew exactly this text.
    int TextCount(const std::string& text) const {
        return static_cast<int>(std::count(sys.TextsDrawn.begin(), sys.TextsDrawn.end(), text));
    }
};

// Two empty batches, then Escape: the wait takes three turns with one poll each, a frame wait
// between turns and no sleep. A score of 40, below the highscore of 100, leaves the highscore
// unchanged; the timer is switched off in both state and platform, and the Escape entry is
// cleared.
TEST_F(EndGameTest, EscapeKeyEventLeavesTheWaitAndIsCleared) {
    w.S.HighScore = 100;
    w.S.Score = 40;
    sys.QueueEvents({});
    sys.QueueEvents({});
    sys.QueueKey(platform::VK_ESCAPE, true);
    game::EndGame(w);
    EXPECT_EQ(w.S.KeyState[platform::VK_ESCAPE], 0);
    EXPECT_FALSE(w.S.TimerEnabled);
    EXPECT_FALSE(sys.TimerEnabled());
    EXPECT_EQ(w.S.HighScore, 100);
    ASSERT_FALSE(sys.Effects.empty());
    EXPECT_EQ(sys.Effects.back(), "./Sound/explsion.wav");
    // Three turns, both texts printed on each; the wait yields between them.
    EXPECT_EQ(TextCount("Das wars Commander"), 3);
    EXPECT_EQ(TextCount("Druecke Return zum Start"), 3);
    EXPECT_EQ(sys.FrameWaits, 2);
    EXPECT_TRUE(sys.Sleeps.empty());
}

// Return held for one poll ends the wait in its first turn, before any frame wait.
TEST_F(EndGameTest, ReturnLeavesTheWait) {
    sys.PressKeyFor(platform::VK_RETURN, 1);
    game::EndGame(w);
    EXPECT_EQ(TextCount("Das wars Commander"), 1);
    EXPECT_EQ(sys.FrameWaits, 0);
}

TEST_F(EndGameTest, TheTextsLookTheSameOnEveryTurn) {
    // The last picture of a game: something other than plain black, so that
    // blending shows.
    platform::Image last(w.Screen.Width(), w.Screen.Height());
    // A gradient, so that the drawn texts differ from the background wherever they land.
    for (int y = 0; y < last.Height(); ++y)
        for (int x = 0; x < last.Width(); ++x) last.Set(x, y, platform::Rgb(x % 256, y % 256, (x + y) % 256));
    // Restores the same last picture, leaves the wait after `turns` turns and returns the screen
    // the wait left behind.
    const auto screenAfterTurns = [&](int turns) {
        w.Screen = last;
        sys.PressKeyFor(platform::VK_RETURN, 1, turns);  // leaves in that turn
        game::EndGame(w);
        return w.Screen;
    };
    const int printsBefore = TextCount("Das wars Commander");
    const platform::Image first = screenAfterTurns(1);
    const platform::Image later = screenAfterTurns(300);
    EXPECT_EQ(TextCount("Das wars Commander"), printsBefore + 301);
    EXPECT_NE(first, last);  // the texts are there
    // The picture after 300 turns equals the one after 1, so repeated prints do not build up on
    // the screen.
    EXPECT_TRUE(first == later) << "the texts changed between the 1st and the 300th turn";
}

// A tick that would be the 20th arrives during the wait, yet it neither raises the level nor
// counts.
TEST_F(EndGameTest, NoLevelUpAfterTheEnd) {
    w.S.LevelTicks = 19;
    sys.PressKeyFor(platform::VK_RETURN, 1);
    sys.QueueEvents({Event{Event::Kind::Timer}});
    game::EndGame(w);
    EXPECT_EQ(w.S.Level, 1);
    EXPECT_EQ(w.S.LevelTicks, 19);
}

// RunGame starts the game itself, resetting the score, then plays one pass that Escape ends and
// waits until Return.
TEST_F(EndGameTest, RunGamePlaysFromTheStartToTheEndOfTheWait) {
    w.S.Score = 500;
    sys.PressKeyFor(platform::VK_ESCAPE, 1);     // ends the first pass
    sys.PressKeyFor(platform::VK_RETURN, 1, 2);  // ends the wait in its first turn
    game::RunGame(w);
    EXPECT_EQ(w.S.Score, 0);
    EXPECT_EQ(sys.Sleeps, std::vector<int>{7});
    EXPECT_EQ(TextCount("Das wars Commander"), 1);
    EXPECT_FALSE(sys.TimerEnabled());
}

}  // namespace
