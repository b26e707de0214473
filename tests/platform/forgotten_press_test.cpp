// A press made before a screen started waiting is forgotten, and a key still
// held from then counts as up until it is released (System::ForgetKeyPress).
// The fake keeps the ignore by the platform's own rule (KeyUpEndsIgnore): the
// key's real release ends it whatever the key does next, a key-up made up
// when the keyboard focus moves does not while the key is held.
#include <gtest/gtest.h>

#include <vector>

#include "platform/fake/fake_system.h"
#include "platform/windowing/forgotten_press.h"

namespace {

using platform::Event;
using platform::VK_RETURN;

std::vector<Event::Kind> Kinds(const std::vector<Event>& events) {
    std::vector<Event::Kind> out;
    for (const Event& e : events)
        if (e.Key == VK_RETURN) out.push_back(e.Type);
    return out;
}

class ForgottenPressTest : public ::testing::Test {
protected:
    // Return goes down with the first poll and is held, when the screen
    // forgets it, until the poll `upAt`.
    void HoldAndForget(int upAt) {
        sys.PressKeyFor(VK_RETURN, upAt - 1);
        sys.PollEvents();
        sys.ForgetKeyPress(VK_RETURN);
        ASSERT_EQ(sys.GetAsyncKeyState(VK_RETURN), 0);
    }
    platform::FakeSystem sys;
};

// Released and pressed again so quickly that the release and the new press
// come with the same poll: the new press counts, as a key-down event and in
// the "pressed since" latch.
TEST_F(ForgottenPressTest, AReleaseAndANewPressInOneFetchCountAsANewPress) {
    sys.RepeatDelay = 0;
    HoldAndForget(4);
    sys.PressKeyFor(VK_RETURN, 3, 3);  // down with poll 4, as the first goes up
    EXPECT_TRUE(Kinds(sys.PollEvents()).empty());
    EXPECT_TRUE(Kinds(sys.PollEvents()).empty());
    EXPECT_EQ(sys.GetAsyncKeyState(VK_RETURN), 0);
    EXPECT_EQ(Kinds(sys.PollEvents()), (std::vector{Event::Kind::KeyUp, Event::Kind::KeyDown}));
    EXPECT_NE(sys.GetAsyncKeyState(VK_RETURN), 0);
}

// The key-up SDL makes up when the focus moves to another window of the game
// ends nothing while the key is held: its auto-repeats stay out, until the
// real release; only a new press after it counts.
TEST_F(ForgottenPressTest, AKeyUpMadeUpByAFocusMoveKeepsAHeldKeyOut) {
    sys.RepeatDelay = 2;
    sys.RepeatEvery = 1;
    HoldAndForget(8);
    sys.FocusKeyUp(VK_RETURN);
    EXPECT_EQ(Kinds(sys.PollEvents()), std::vector{Event::Kind::KeyUp});  // poll 2
    for (int poll = 3; poll < 8; ++poll) {
        EXPECT_TRUE(Kinds(sys.PollEvents()).empty()) << "poll " << poll;  // auto-repeats dropped
        EXPECT_EQ(sys.GetAsyncKeyState(VK_RETURN), 0) << "poll " << poll;
    }
    EXPECT_EQ(Kinds(sys.PollEvents()), std::vector{Event::Kind::KeyUp});  // poll 8: the release
    sys.PressKeyFor(VK_RETURN, 1);
    EXPECT_EQ(Kinds(sys.PollEvents()), std::vector{Event::Kind::KeyDown});
    EXPECT_NE(sys.GetAsyncKeyState(VK_RETURN), 0);
}

// A made-up key-up of a key that is really up by then ends the ignore, as
// the window system's word on the key says.
TEST_F(ForgottenPressTest, AMadeUpKeyUpOfAKeyThatIsUpEndsTheIgnore) {
    sys.RepeatDelay = 0;
    HoldAndForget(100);
    sys.HoldKey(VK_RETURN, false);  // let go while the focus was elsewhere: no key-up of its own
    sys.FocusKeyUp(VK_RETURN);
    sys.PollEvents();
    sys.QueueKey(VK_RETURN, true);
    EXPECT_EQ(Kinds(sys.PollEvents()), std::vector{Event::Kind::KeyDown});
}

// A look at a forgotten key with no key-up of its own ends the ignore only
// when neither the window system nor the events read so far have the key
// down: the server had let go of the Return that left the game-over screen
// while its release was still unread, and the key counted on the title.
TEST(LookEndsIgnore, OnlyWhenNeitherTheServerNorTheEventsReadHaveTheKeyDown) {
    struct Case {
        const char* what;
        int downNow;
        bool seenDown;
        bool ends;
    };
    for (const Case& c : {Case{"down at the server and in the events read", 1, true, false},
                          Case{"released at the server, the release not read yet", 0, true, false},
                          Case{"down at the server, its press not read yet", 1, false, false},
                          Case{"up at the server and in the events read", 0, false, true},
                          Case{"no server to ask, down in the events read", -1, true, false},
                          Case{"no server to ask, up in the events read", -1, false, true}})
        EXPECT_EQ(platform::LookEndsIgnore(c.downNow, c.seenDown), c.ends) << c.what;
}

}  // namespace
