// Forms without a display: what a change marks for repainting, what a click
// hits, the standard reactions of check boxes and option buttons, and what
// Compose repaints.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/fake/fake_system.h"
#include "platform/windowing/forms.h"

namespace {

using platform::Align;
using platform::Control;
using platform::ControlKind;
using platform::FontSpec;
using platform::Form;
using platform::Image;
using platform::Rect;
using platform::Rgb;

// A stand-in font that paints each text as a solid block, CharWidth pixels a
// character and LineHeight pixels high, so placement and clipping show up in
// the pixels.
class BlockText : public platform::TextRenderer {
public:
    int CharWidth = 4;
    int Height = 6;
    std::vector<std::string> Drawn;
    std::vector<FontSpec> Fonts;  // the font of each drawn text
    void DrawText(Image& dst, int x, int y, std::string_view text, const FontSpec& font,
                  uint32_t rgb) override {
        Drawn.emplace_back(text);
        Fonts.push_back(font);
        dst.FillRect(Rect{x, y, TextWidth(text, FontSpec{}), Height}, rgb);
    }
    int TextWidth(std::string_view text, const FontSpec&) override {
        return static_cast<int>(text.size()) * CharWidth;
    }
    int LineHeight(const FontSpec&) override { return Height; }
};

Control MakeLabel(std::string name, Rect box, std::string caption, Align align = Align::Left) {
    Control c;
    c.Name = std::move(name);
    c.Kind = ControlKind::Label;
    c.Box = box;
    c.Caption = std::move(caption);
    c.Alignment = align;
    c.ForeColor = Rgb(255, 255, 255);
    return c;
}

Control MakeControl(std::string name, ControlKind kind, Rect box, bool clickable, int group = 0) {
    Control c;
    c.Name = std::move(name);
    c.Kind = kind;
    c.Box = box;
    c.Clickable = clickable;
    c.Group = group;
    c.FillColor = Rgb(10, 20, 30);
    c.BorderColor = Rgb(40, 50, 60);
    return c;
}

// Composes the whole form from scratch, as a fresh window would.
Image FullCompose(Form form, platform::TextRenderer& text) {
    Image img(form.Width(), form.Height());
    form.InvalidateAll();
    platform::Compose(form, img, text);
    return img;
}

TEST(FontPixelSize, PointsAt96DotsPerInch) {
    struct Case {
        double points;
        int px;
    } cases[] = {{8.25, 11}, {9.75, 13}, {12, 16}, {13.5, 18}, {16, 21}, {18, 24}, {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(platform::FontPixelSize(c.points), c.px) << c.points;
}

class FormTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = Form("Test", 100, 60, Rgb(0, 0, 0));
        form.Add(MakeLabel("Label1", Rect{60, 10, 20, 10}, "7", Align::Right));
        form.Add(MakeLabel("Label2", Rect{10, 40, 30, 10}, "Level"));
        Control bar = MakeControl("Shape1", ControlKind::Shape, Rect{5, 5, 4, 30}, false);
        bar.TopTwips = 75;
        bar.HeightTwips = 450;
        form.Add(bar);
        image = Image(100, 60);
        platform::Compose(form, image, text);
    }
    Form form;
    Image image;
    BlockText text;
};

TEST_F(FormTest, NewFormIsWhollyDirtyAndComposeCleansIt) {
    Form fresh("Fresh", 30, 20, 0);
    EXPECT_EQ(fresh.DirtyRect(), (Rect{0, 0, 30, 20}));
    EXPECT_FALSE(form.Dirty());
}

TEST_F(FormTest, UnchangedValuesMarkNothing) {
    form.SetCaption("Label1", "7");
    form.SetVisible("Label2", true);
    form.SetShapeTwips("Shape1", 75, 450);
    EXPECT_FALSE(form.Dirty());
}

TEST_F(FormTest, CaptionChangeMarksOnlyThatLabelsArea) {
    form.SetCaption("Label2", "Stufe");
    const Rect d = form.DirtyRect();
    // Its box and nothing more: a caption never paints outside it.
    EXPECT_EQ(d, (Rect{10, 40, 30, 10}));
    EXPECT_TRUE(platform::Intersect(d, form["Label1"].Box).Empty());
    EXPECT_TRUE(platform::Intersect(d, form["Shape1"].Box).Empty());
}

TEST_F(FormTest, ShapeChangeMarksOldAndNewBoxes) {
    form.SetShapeTwips("Shape1", 300, 225);  // top 20 px, 15 px high
    EXPECT_EQ(form["Shape1"].Box, (Rect{5, 20, 4, 15}));
    EXPECT_EQ(form.DirtyRect(), (Rect{5, 5, 4, 30}));
}

TEST_F(FormTest, IncrementalComposeMatchesAFreshOne) {
    // A right-aligned caption that outgrows its box to the left, then
    // shrinks again: nothing of the long one may stay behind.
    const struct {
        const char* name;
        const char* caption;
    } steps[] = {
        {"Label1", "123456"}, {"Label1", "8"}, {"Label2", ""}, {"Label2", "Level 12345"}, {"Label2", "L"}};
    for (const auto& s : steps) {
        form.SetCaption(s.name, s.caption);
        platform::Compose(form, image, text);
        EXPECT_EQ(image, FullCompose(form, text)) << s.name << " = " << s.caption;
    }
    form.SetVisible("Label2", false);
    platform::Compose(form, image, text);
    EXPECT_EQ(image, FullCompose(form, text)) << "Label2 hidden";
}

TEST_F(FormTest, OverlongCaptionIsClippedToItsBox) {
    // 15 characters, 60 px, in the 30 px left-aligned box at x 10..39: what
    // reaches past the box is cut at its edge.
    form.SetCaption("Label2", "Level 123456789");
    platform::Compose(form, image, text);
    EXPECT_EQ(image.At(39, 40), Rgb(255, 255, 255));
    EXPECT_EQ(image.At(40, 40), Rgb(0, 0, 0));
    EXPECT_EQ(image.At(10, 39), Rgb(0, 0, 0));
    EXPECT_EQ(image, FullCompose(form, text));
}

TEST_F(FormTest, AutoSizedLabelTakesTheBoxOfItsCaption) {
    // Laid out 60 px wide and centred; auto-sized, it keeps its place and
    // takes the caption's size, so the caption starts at its left edge.
    Control menu = MakeLabel("Label4", Rect{10, 20, 60, 15}, "Optionen", Align::Center);
    menu.AutoSize = true;
    menu.Clickable = true;
    form.Add(menu);
    platform::Compose(form, image, text);
    EXPECT_EQ(form["Label4"].Box, (Rect{10, 20, 32, 6}));
    EXPECT_EQ(image.At(10, 20), Rgb(255, 255, 255));
    EXPECT_EQ(image.At(41, 25), Rgb(255, 255, 255));
    EXPECT_EQ(image.At(42, 20), Rgb(0, 0, 0));
    // The box is what takes the click: its last letter does, the rest of the
    // laid-out box does not.
    ASSERT_NE(form.HitTest(41, 25), nullptr);
    EXPECT_EQ(form.HitTest(41, 25)->Name, "Label4");
    EXPECT_EQ(form.HitTest(42, 20), nullptr);
    EXPECT_EQ(form.HitTest(10, 26), nullptr);

    // A longer caption grows the box to the right; the old box is repainted
    // along with the new one, and a shorter one leaves nothing behind.
    form.SetCaption("Label4", "Schiffsklasse");
    platform::Compose(form, image, text);
    EXPECT_EQ(form["Label4"].Box, (Rect{10, 20, 52, 6}));
    EXPECT_EQ(image.At(61, 20), Rgb(255, 255, 255));
    form.SetCaption("Label4", "Ende");
    platform::Compose(form, image, text);
    EXPECT_EQ(form["Label4"].Box, (Rect{10, 20, 16, 6}));
    EXPECT_EQ(image.At(26, 20), Rgb(0, 0, 0));
    EXPECT_EQ(image, FullCompose(form, text));
}

TEST_F(FormTest, ComposeRepaintsOnlyTheDirtyRegion) {
    // Paint a marker outside every control; a later partial compose must
    // not touch it, and must redraw only the label that changed.
    image.Set(95, 55, Rgb(1, 2, 3));
    text.Drawn.clear();
    form.SetCaption("Label2", "Neu");
    const platform::Region drawn = platform::Compose(form, image, text);
    EXPECT_FALSE(drawn.Empty());
    EXPECT_FALSE(drawn.Contains(95, 55));
    EXPECT_EQ(image.At(95, 55), Rgb(1, 2, 3));
    EXPECT_EQ(text.Drawn, std::vector<std::string>{"Neu"});
    EXPECT_FALSE(form.Dirty());
    // Nothing changed since: nothing is drawn.
    EXPECT_TRUE(platform::Compose(form, image, text).Empty());
}

TEST_F(FormTest, CaptionsAlignInsideTheirBoxes) {
    // "7" right-aligned in x 60..79: the block ends at the box's right edge.
    EXPECT_EQ(image.At(79, 10), Rgb(255, 255, 255));
    EXPECT_EQ(image.At(75, 10), Rgb(0, 0, 0));
    // Centred: 2 characters (8 px) in a 20 px box start 6 px in.
    form.Add(MakeLabel("Label3", Rect{10, 20, 20, 10}, "ab", Align::Center));
    platform::Compose(form, image, text);
    EXPECT_EQ(image.At(15, 20), Rgb(0, 0, 0));
    EXPECT_EQ(image.At(16, 20), Rgb(255, 255, 255));
    EXPECT_EQ(image.At(23, 20), Rgb(255, 255, 255));
    EXPECT_EQ(image.At(24, 20), Rgb(0, 0, 0));
}

TEST(Compose, WithFakeSystemDrawsChangedCaptionsOnly) {
    platform::FakeSystem sys;
    Form form("Form1", 200, 100, 0);
    form.Add(MakeLabel("Label7", Rect{100, 8, 105, 17}, "", Align::Center));
    form.Add(MakeLabel("Label6", Rect{100, 40, 73, 33}, "Level", Align::Center));
    Image target(200, 100);
    platform::Compose(form, target, sys);
    EXPECT_EQ(sys.TextsDrawn, std::vector<std::string>{"Level"});
    sys.TextsDrawn.clear();
    form.SetCaption("Label7", "Highscore 10");
    platform::Compose(form, target, sys);
    EXPECT_EQ(sys.TextsDrawn, std::vector<std::string>{"Highscore 10"});
}

TEST(Compose, WindowedControlsLieAboveWindowlessOnes) {
    BlockText text;
    Form form("F", 20, 20, 0);
    Control box = MakeControl("Screen", ControlKind::PictureBox, Rect{0, 0, 10, 10}, false);
    Image content(8, 8, Rgb(0, 200, 0));
    box.Picture = &content;
    form.Add(box);
    // Listed after the picture box, so drawn before it; and windowless
    // anyway: the picture box covers it where they overlap.
    Control shape = MakeControl("Shape1", ControlKind::Shape, Rect{5, 5, 10, 10}, false);
    form.Add(shape);
    Image img(20, 20);
    platform::Compose(form, img, text);
    EXPECT_EQ(img.At(6, 6), Rgb(0, 200, 0));     // picture box content on top
    EXPECT_EQ(img.At(12, 12), Rgb(10, 20, 30));  // the rest of the shape's fill
    EXPECT_EQ(img.At(0, 0), Rgb(40, 50, 60));    // the picture box frame

    // Refreshing the picture box alone repaints it, the shape beneath stays.
    content.Fill(Rgb(0, 0, 250));
    form.Invalidate("Screen");
    platform::Compose(form, img, text);
    EXPECT_EQ(img.At(6, 6), Rgb(0, 0, 250));
    EXPECT_EQ(img, FullCompose(form, text));
}

TEST(Compose, ButtonCaptionWrapsOntoCentredLines) {
    BlockText text;  // 4 px a character
    Form form("Form4", 120, 80, 0);
    Control button = MakeControl("Command1", ControlKind::Button, Rect{10, 10, 81, 49}, true);
    button.Caption = "Highscore zuruecksetzen";
    button.BackColor = Rgb(128, 128, 255);
    button.ForeColor = Rgb(0, 0, 0);
    form.Add(button);
    Image img(120, 80);
    platform::Compose(form, img, text);
    EXPECT_EQ(text.Drawn, (std::vector<std::string>{"Highscore", "zuruecksetzen"}));
    // Two 6 px lines in a 49 px box start at 10 + (49 - 12) / 2 = 28; the
    // 52 px second line is centred at x 10 + (81 - 52) / 2 = 24.
    EXPECT_EQ(img.At(24, 34), Rgb(0, 0, 0));
    EXPECT_EQ(img.At(23, 34), Rgb(128, 128, 255));
    EXPECT_EQ(img.At(75, 34), Rgb(0, 0, 0));
    EXPECT_EQ(img.At(76, 34), Rgb(128, 128, 255));
    EXPECT_EQ(img.At(50, 27), Rgb(128, 128, 255));
    EXPECT_EQ(img.At(50, 28), Rgb(0, 0, 0));
}

TEST(Compose, ButtonCaptionKeepsItsFontSize) {
    // A word wider than the button (13 characters, 65 px, in a 60 px
    // button) is neither shrunk nor allowed out of the button's face.
    BlockText text;
    text.CharWidth = 5;
    Form form("Form4", 100, 80, 0);
    Control button = MakeControl("Command1", ControlKind::Button, Rect{10, 10, 60, 49}, true);
    button.Caption = "Highscore zuruecksetzen";
    button.Font = FontSpec{8.25, false};
    button.BackColor = Rgb(128, 128, 255);
    button.ForeColor = Rgb(0, 0, 0);
    form.Add(button);
    Image img(100, 80);
    platform::Compose(form, img, text);
    ASSERT_EQ(text.Fonts.size(), 2u);
    for (const FontSpec& f : text.Fonts) EXPECT_EQ(f, (FontSpec{8.25, false}));
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 100; ++x) {
            if (x < 10 || x >= 70 || y < 10 || y >= 59) {
                EXPECT_EQ(img.At(x, y), Rgb(0, 0, 0)) << x << "," << y;
            }
        }
    }
}

TEST(Compose, CheckBoxAndOptionButtonShowTheirValue) {
    BlockText text;
    Form form("Form4", 60, 60, 0);
    Control check = MakeControl("Check1", ControlKind::CheckBox, Rect{0, 0, 50, 25}, true);
    Control option = MakeControl("Option1", ControlKind::OptionButton, Rect{0, 30, 50, 25}, true, 1);
    form.Add(check);
    form.Add(option);
    Image img(60, 60);
    platform::Compose(form, img, text);
    const Image clear = img;
    form.SetValue("Check1", 1);
    form.SetValue("Option1", 1);
    platform::Compose(form, img, text);
    // The tick and the dot appear inside the 13-pixel selector, nowhere else.
    int changedInCheck = 0, changedInOption = 0, changedElsewhere = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            if (img.At(x, y) == clear.At(x, y)) continue;
            if (x < 13 && y >= 6 && y < 19)
                ++changedInCheck;
            else if (x < 13 && y >= 36 && y < 49)
                ++changedInOption;
            else
                ++changedElsewhere;
        }
    EXPECT_GT(changedInCheck, 10);
    EXPECT_GT(changedInOption, 4);
    EXPECT_EQ(changedElsewhere, 0);
}

TEST(HitTest, TopmostClickableVisibleControlWins) {
    Form form("F", 100, 100, 0);
    form.Add(MakeControl("Label1", ControlKind::Label, Rect{0, 0, 50, 50}, true));
    form.Add(MakeControl("Label2", ControlKind::Label, Rect{0, 0, 80, 80}, true));
    form.Add(MakeControl("Label3", ControlKind::Label, Rect{60, 60, 30, 30}, false));  // decoration
    form.Add(MakeControl("Check1", ControlKind::CheckBox, Rect{40, 40, 20, 20}, true));
    form.Add(MakeControl("Label4", ControlKind::Label, Rect{0, 90, 10, 10}, true));
    form.SetVisible("Label4", false);
    struct Case {
        int x, y;
        const char* want;  // null: nothing
    } cases[] = {
        {10, 10, "Label1"},  // first listed is on top
        {55, 10, "Label2"},  // only the lower one is there
        {45, 45, "Check1"},  // windowed above windowless, though listed later
        {65, 65, "Label2"},  // a decoration does not catch the click
        {85, 85, nullptr},   // only the decoration
        {5, 95, nullptr},    // invisible
        {50, 0, "Label2"},   // right edge of Label1 is outside it
        {-1, 10, nullptr},  {100, 100, nullptr},
    };
    for (const auto& c : cases) {
        const Control* hit = form.HitTest(c.x, c.y);
        if (!c.want)
            EXPECT_EQ(hit, nullptr) << c.x << "," << c.y;
        else
            EXPECT_TRUE(hit && hit->Name == c.want) << c.x << "," << c.y << " want " << c.want;
    }
}

TEST(ApplyStandardClick, CheckBoxTogglesOptionButtonSelectsWithinItsGroup) {
    Form form("Form4", 100, 100, 0);
    form.Add(MakeControl("Check1", ControlKind::CheckBox, Rect{0, 0, 10, 10}, true));
    form.Add(MakeControl("Option1", ControlKind::OptionButton, Rect{0, 20, 10, 10}, true, 1));
    form.Add(MakeControl("Option2", ControlKind::OptionButton, Rect{20, 20, 10, 10}, true, 1));
    form.Add(MakeControl("Option3", ControlKind::OptionButton, Rect{40, 20, 10, 10}, true, 1));
    form.Add(MakeControl("Other1", ControlKind::OptionButton, Rect{0, 40, 10, 10}, true, 2));
    form.Add(MakeControl("Label1", ControlKind::Label, Rect{0, 60, 10, 10}, true));
    form["Option1"].Value = 1;
    form["Other1"].Value = 1;

    form.ApplyStandardClick("Check1");
    EXPECT_EQ(form["Check1"].Value, 1);
    form.ApplyStandardClick("Check1");
    EXPECT_EQ(form["Check1"].Value, 0);

    form.ApplyStandardClick("Option3");
    EXPECT_EQ(form["Option1"].Value, 0);
    EXPECT_EQ(form["Option2"].Value, 0);
    EXPECT_EQ(form["Option3"].Value, 1);
    EXPECT_EQ(form["Other1"].Value, 1);  // another group is left alone

    // Clicking the selected one keeps it selected.
    form.ApplyStandardClick("Option3");
    EXPECT_EQ(form["Option3"].Value, 1);

    // A label has no standard reaction.
    Image img(100, 100);
    BlockText text;
    platform::Compose(form, img, text);
    form.ApplyStandardClick("Label1");
    EXPECT_FALSE(form.Dirty());
}

TEST(Form, UnknownControlNameIsAnErrorNotACrash) {
    Form form("F", 10, 10, 0);
    EXPECT_EQ(form.Find("Nope"), nullptr);
    EXPECT_THROW(form.SetCaption("Nope", "x"), std::logic_error);
}

// Every lookup of a control that must exist fails loudly on a misspelt name
// (case and blanks count), so a test that runs the code catches the typo
// instead of the game quietly doing nothing.
TEST(Form, EveryLookupOfAControlThatMustExistThrowsOnAMissingName) {
    Form form("F", 10, 10, 0);
    form.Add(MakeLabel("Label1", Rect{0, 0, 5, 5}, "x"));
    const std::vector<std::function<void()>> lookups = {
        [&] { (void)form["label1"]; },
        [&] { form.SetCaption("Label 1", "x"); },
        [&] { form.SetVisible("Label2", false); },
        [&] { form.SetShapeTwips("Shape1", 0, 15); },
        [&] { form.SetValue("Check2", 1); },
        [&] { form.Invalidate("Screen"); },
        [&] { form.ApplyStandardClick("Option1"); },
    };
    for (size_t i = 0; i < lookups.size(); ++i)
        EXPECT_THROW(lookups[i](), std::logic_error) << "lookup " << i;
    EXPECT_NO_THROW(form.SetCaption("Label1", "y"));
}

}  // namespace

namespace {

using platform::Region;

TEST(Region, KeepsApartWhatDoesNotOverlapAndMergesWhatDoes) {
    struct Case {
        const char* name;
        std::vector<Rect> added;
        std::vector<Rect> want;  // in any order
    } cases[] = {
        {"apart", {{0, 0, 10, 10}, {20, 0, 5, 5}}, {{0, 0, 10, 10}, {20, 0, 5, 5}}},
        {"overlapping", {{0, 0, 10, 10}, {5, 5, 10, 10}}, {{0, 0, 15, 15}}},
        {"a bridge joins two", {{0, 0, 4, 4}, {10, 0, 4, 4}, {2, 0, 10, 2}}, {{0, 0, 14, 4}}},
        {"touching edges stay apart", {{0, 0, 4, 4}, {4, 0, 4, 4}}, {{0, 0, 4, 4}, {4, 0, 4, 4}}},
        {"empty ones are ignored", {{0, 0, 0, 5}, {3, 3, 2, 2}}, {{3, 3, 2, 2}}},
        // The fifth joins the one it grows least: (34,0) lies next to (30,0).
        {"at most four",
         {{0, 0, 2, 2}, {10, 0, 2, 2}, {20, 0, 2, 2}, {30, 0, 2, 2}, {34, 0, 2, 2}},
         {{0, 0, 2, 2}, {10, 0, 2, 2}, {20, 0, 2, 2}, {30, 0, 6, 2}}},
    };
    for (const auto& c : cases) {
        Region r;
        for (const Rect& a : c.added) r.Add(a);
        EXPECT_EQ(r.Rects.size(), c.want.size()) << c.name;
        for (const Rect& w : c.want)
            EXPECT_NE(std::find(r.Rects.begin(), r.Rects.end(), w), r.Rects.end()) << c.name;
        Rect bounds;
        for (const Rect& a : c.added) bounds = platform::Union(bounds, a);
        EXPECT_EQ(r.Bounds(), bounds) << c.name;
    }
}

// The game window's case: the playfield and an energy bar change in one
// pass. They are repainted as two rectangles, the picture under the gap
// between them is left alone, and the result is what a full compose gives.
TEST(Compose, PlayfieldAndBarAreRepaintedApart) {
    BlockText text;
    Form form("Form1", 100, 40, Rgb(1, 1, 1));
    Control screen = MakeControl("Screen", ControlKind::PictureBox, Rect{2, 2, 52, 32}, false);
    Image field(50, 30, Rgb(0, 90, 0));
    screen.Picture = &field;
    form.Add(screen);
    Control bar = MakeControl("Shape1", ControlKind::Shape, Rect{80, 5, 5, 30}, false);
    bar.TopTwips = 75;
    bar.HeightTwips = 450;
    form.Add(bar);
    // A stretched picture under everything, as the frame texture lies.
    Image texture(4, 4, Rgb(200, 0, 0));
    Control frame = MakeControl("Image1", ControlKind::Picture, Rect{0, 0, 70, 40}, false);
    frame.Picture = &texture;
    frame.Stretch = true;
    form.Add(frame);
    Image img(100, 40);
    platform::Compose(form, img, text);
    img.Set(65, 20, Rgb(7, 7, 7));  // a marker between the two

    field.Fill(Rgb(0, 0, 90));
    form.Invalidate("Screen");
    form.SetShapeTwips("Shape1", 150, 375);
    ASSERT_EQ(form.DirtyRegion().Rects.size(), 2u);
    const Region drawn = platform::Compose(form, img, text);
    EXPECT_EQ(drawn.Rects.size(), 2u);
    EXPECT_TRUE(drawn.Contains(10, 10));
    EXPECT_TRUE(drawn.Contains(82, 20));
    EXPECT_FALSE(drawn.Contains(65, 20));
    EXPECT_EQ(img.At(65, 20), Rgb(7, 7, 7));
    img.Set(65, 20, Rgb(200, 0, 0));
    EXPECT_EQ(img, FullCompose(form, text));
    EXPECT_EQ(img.At(10, 10), Rgb(0, 0, 90));
}

// A picture box that nothing windowed overlaps is drawn straight into the
// window's picture; one that a windowed control covers goes the long way.
// Both give what a full compose gives.
TEST(Compose, APictureBoxOnItsOwnIsDrawnStraightIn) {
    for (bool covered : {false, true}) {
        BlockText text;
        Form form("F", 60, 40, 0);
        if (covered) form.Add(MakeControl("Check1", ControlKind::CheckBox, Rect{4, 4, 20, 14}, true));
        Control screen = MakeControl("Screen", ControlKind::PictureBox, Rect{0, 0, 40, 30}, false);
        Image field(38, 28, Rgb(0, 90, 0));
        screen.Picture = &field;
        form.Add(screen);
        form.Add(MakeLabel("Label1", Rect{42, 2, 16, 8}, "ab"));
        Image img(60, 40);
        platform::Compose(form, img, text);
        for (int k = 0; k < 3; ++k) {
            field.Fill(Rgb(0, 0, 30 * k));
            form.Invalidate("Screen");
            text.Drawn.clear();
            const Region drawn = platform::Compose(form, img, text);
            EXPECT_EQ(drawn.Bounds(), (Rect{0, 0, 40, 30})) << covered;
            EXPECT_EQ(img, FullCompose(form, text)) << covered << " " << k;
        }
    }
}

}  // namespace
