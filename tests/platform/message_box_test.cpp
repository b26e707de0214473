// The message box as our own form: sized to its text, OK first, and what
// each key, click and close means to it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/fake/fake_system.h"
#include "platform/windowing/message_box.h"

namespace {

using platform::Event;
using platform::Form;
using platform::MessageBoxResult;
using platform::Rect;

// Each test gets a box built from four CRLF-separated lines with the caption "Bye", measured by
// the fake system.
struct BoxTest : ::testing::Test {
    platform::FakeSystem sys;  // measures 7 pixels a character
    const std::string text = "Erste Zeile\r\nZweite, die laengste Zeile hier\r\nDritte\r\nVierte";
    // Members are initialised in the order they are declared. Sys and text come first, so they are
    // ready before BuildMessageBox uses them. Moving box above them would hand it uninitialised
    // members.
    Form box = platform::BuildMessageBox(text, "Bye", sys);

    // Returns the rectangle of the named control, so the layout checks stay short.
    Rect Of(const char* name) { return box[name].Box; }
};

TEST_F(BoxTest, IsSizedToItsLongestLineWithOkFirst) {
    using namespace platform::message_box;
    EXPECT_EQ(box.Caption, "Bye");
    const int longest = sys.TextWidth("Zweite, die laengste Zeile hier", platform::FontSpec{8.25, false});
    // The width is the longest measured line plus one margin on each side.
    EXPECT_EQ(box.Width(), longest + 2 * kMargin);
    const int lh = sys.LineHeight(platform::FontSpec{8.25, false});
    // The height is: top margin, four line heights, the gap to the buttons, the button height, and
    // the bottom margin.
    EXPECT_EQ(box.Height(), kMargin + 4 * lh + kTextToButtons + kButtonHeight + kMargin);
    // One label a line, in order, one below the other.
    const std::vector<std::string> lines{"Erste Zeile", "Zweite, die laengste Zeile hier", "Dritte",
                                         "Vierte"};
    for (size_t i = 0; i < lines.size(); ++i) {
        // Labels are named Line1, Line2 and so on. Each one's Y is the top margin plus its line
        // index times the line height.
        const auto& c = box["Line" + std::to_string(i + 1)];
        EXPECT_EQ(c.Caption, lines[i]);
        EXPECT_EQ(c.Box.Y, kMargin + lh * static_cast<int>(i));
    }
    EXPECT_EQ(box.Find("Line5"), nullptr);
    // OK left of Abbrechen, both below the text, centred together.
    const Rect ok = Of(kOk), cancel = Of(kCancel);
    EXPECT_EQ(box[kOk].Caption, "OK");
    EXPECT_EQ(box[kCancel].Caption, "Abbrechen");
    // The right edge of OK lies strictly left of Abbrechen's left edge, so there is a gap between
    // them.
    EXPECT_LT(ok.X + ok.W, cancel.X);
    EXPECT_EQ(ok.Y, cancel.Y);
    EXPECT_GE(ok.Y, kMargin + 4 * lh);
    // The space left of OK and the space right of Abbrechen may differ by one pixel, so odd
    // leftover widths can round either way.
    EXPECT_LE(std::abs(ok.X - (box.Width() - (cancel.X + cancel.W))), 1);
    // The buttons sit one margin above the bottom of the box.
    EXPECT_EQ(ok.Y + ok.H + kMargin, box.Height());
}

// When the text is narrower than the buttons, the width comes from two buttons, the gap between
// them and the margins.
TEST(MessageBoxLayout, AShortTextStillHoldsBothButtons) {
    platform::FakeSystem sys;
    const Form box = platform::BuildMessageBox("Ja?", "Frage", sys);
    using namespace platform::message_box;
    EXPECT_EQ(box.Width(), 2 * kButtonWidth + kButtonGap + 2 * kMargin);
    // Text without CRLF gives a single label.
    EXPECT_EQ(box.Find("Line1")->Caption, "Ja?");
    EXPECT_EQ(box.Find("Line2"), nullptr);
}

// Each case is one event and the answer AnswerOfBox should give. An empty Expected means the event
// answers nothing.
struct AnswerCase {
    const char* Name;
    Event::Kind Type;
    int Key;
    bool OnBox;      // the event's target is the box (else another form)
    const char* At;  // clicks: the box's control whose centre is clicked, or null for (2, 2)
    std::optional<MessageBoxResult> Expected;
};

class Answers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(Answers, AreTheBoxsOwn) {
    const AnswerCase& c = GetParam();
    platform::FakeSystem sys;
    Form box = platform::BuildMessageBox("Kometrix\r\nZeile zwei", "Bye", sys);
    Form other("Form1", 719, 377, platform::kBlack);
    // Key and target are set for every kind of event. X and Y are set below, only for clicks.
    Event e{c.Type, c.Key, c.OnBox ? &box : &other};
    if (c.Type == Event::Kind::Click) {
        if (c.At) {
            const Rect r = box[c.At].Box;
            // Clicks land on the centre of the named control of the box, even when the event
            // targets the other form.
            e.X = r.X + r.W / 2;
            e.Y = r.Y + r.H / 2;
        } else {
            // A point near the top-left corner, used for the click beside the buttons.
            e.X = e.Y = 2;
        }
    }
    EXPECT_EQ(platform::AnswerOfBox(box, e), c.Expected);
}

constexpr auto Ok = MessageBoxResult::Ok;
constexpr auto Cancel = MessageBoxResult::Cancel;
using K = Event::Kind;

// The last argument names each instance after its Name field, so failing cases read by name. Names
// must therefore be unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    EveryWay, Answers,
    ::testing::Values(
        AnswerCase{"ReturnIsOk", K::KeyDown, platform::VK_RETURN, true, nullptr, Ok},
        AnswerCase{"SpaceOrPadAIsOk", K::KeyDown, platform::VK_SPACE, true, nullptr, Ok},
        AnswerCase{"EscapeOrPadBackIsCancel", K::KeyDown, platform::VK_ESCAPE, true, nullptr, Cancel},
        AnswerCase{"BackspaceOrPadBIsCancel", K::KeyDown, platform::kBackspaceKey, true, nullptr, Cancel},
        AnswerCase{"ReturnOnTheGameWindowStillCounts", K::KeyDown, platform::VK_RETURN, false, nullptr, Ok},
        AnswerCase{"ReleasingReturnIsNoAnswer", K::KeyUp, platform::VK_RETURN, true, nullptr, std::nullopt},
        AnswerCase{"OtherKeysAreNoAnswer", K::KeyDown, 'A', true, nullptr, std::nullopt},
        AnswerCase{"ArrowsAreNoAnswer", K::KeyDown, platform::VK_LEFT, true, nullptr, std::nullopt},
        AnswerCase{"ClickOnOkIsOk", K::Click, 0, true, platform::message_box::kOk, Ok},
        AnswerCase{"ClickOnAbbrechenIsCancel", K::Click, 0, true, platform::message_box::kCancel, Cancel},
        AnswerCase{"ClickOnTheTextIsNoAnswer", K::Click, 0, true, "Line1", std::nullopt},
        AnswerCase{"ClickBesideTheButtonsIsNoAnswer", K::Click, 0, true, nullptr, std::nullopt},
        // Another window clicked at the place where the box has its OK.
        AnswerCase{"ClickOnAnotherWindowIsNoAnswer", K::Click, 0, false, platform::message_box::kOk,
                   std::nullopt},
        AnswerCase{"ClosingTheBoxIsCancel", K::Close, 0, true, nullptr, Cancel},
        AnswerCase{"ClosingTheGameWindowIsNoAnswer", K::Close, 0, false, nullptr, std::nullopt},
        AnswerCase{"TheTimerIsNoAnswer", K::Timer, 0, true, nullptr, std::nullopt}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.Name); });

}  // namespace
