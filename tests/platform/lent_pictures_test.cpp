// A picture the game lends to a window (the playfield) lives in the
// window's picture while its box shows it as it is, and takes its pixels
// back, unchanged, whenever it cannot stay. The fake keeps its loans by the
// same rules as the SDL window (tests/platform/sdl_surface_test.cpp).
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/fake/fake_system.h"
#include "platform/windowing/forms.h"

namespace {

using platform::Control;
using platform::ControlKind;
using platform::Image;
using platform::Rect;
using platform::Rgb;

constexpr uint32_t kBack = Rgb(0, 0, 64);
constexpr uint32_t kRed = Rgb(255, 0, 0);
constexpr uint32_t kGreen = Rgb(0, 255, 0);
constexpr uint32_t kBorder = Rgb(9, 9, 9);

class LentPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = platform::Form("Form1", 40, 30, kBack);
        Control button;
        button.Name = "Command1";
        button.Kind = ControlKind::Button;
        button.Box = Rect{20, 20, 10, 8};  // over the picture box's corner
        button.Visible = false;
        form.Add(button);
        Control box;
        box.Name = "Screen";
        box.Kind = ControlKind::PictureBox;
        box.Box = Rect{2, 14, 22, 12};  // inner 20 x 10 at (3, 15)
        box.BorderColor = kBorder;
        form.Add(box);
        sys.AddForm(form);
        sys.LendPicture(form, "Screen", picture);
        sys.PresentForm(form);
    }
    uint32_t Shown(int x, int y) { return sys.Presented(form)->At(x, y); }

    platform::FakeSystem sys;
    platform::Form form;
    Image picture{20, 10, kRed};
};

TEST_F(LentPictureTest, TheBoxShowsTheLentPictureAndTheGameDrawsWhereItIsShown) {
    EXPECT_EQ(form["Screen"].Picture, &picture);
    EXPECT_TRUE(picture.Borrowed());
    EXPECT_EQ(Shown(3, 15), kRed);
    EXPECT_EQ(Shown(2, 14), kBorder);
    picture.Set(0, 0, kGreen);  // no presentation in between
    EXPECT_EQ(Shown(3, 15), kGreen);
}

TEST_F(LentPictureTest, APictureThatCannotStayTakesItsPixelsBackUnchanged) {
    picture.Set(19, 9, kGreen);
    Image expected(20, 10, kRed);
    expected.Set(19, 9, kGreen);

    form.SetVisible("Command1", true);  // something windowed over it now
    sys.PresentForm(form);
    EXPECT_FALSE(picture.Borrowed());
    EXPECT_EQ(picture, expected);
    picture.Fill(kGreen);
    EXPECT_EQ(Shown(3, 15), kRed);  // drawn aside: shown at the next presentation
    form.Invalidate("Screen");
    sys.PresentForm(form);
    EXPECT_EQ(Shown(3, 15), kGreen);

    form.SetVisible("Command1", false);
    sys.PresentForm(form);
    EXPECT_TRUE(picture.Borrowed());
    EXPECT_EQ(picture, Image(20, 10, kGreen));
    EXPECT_EQ(Shown(22, 24), kGreen);
}

TEST_F(LentPictureTest, APictureOfAnotherSizeIsShownButNeverLivesInTheWindow) {
    Image small(8, 4, kGreen);
    sys.LendPicture(form, "Screen", small);
    sys.PresentForm(form);
    EXPECT_FALSE(small.Borrowed());
    EXPECT_FALSE(picture.Borrowed());  // the earlier loan ended with its pixels
    EXPECT_EQ(picture, Image(20, 10, kRed));
    EXPECT_EQ(Shown(3, 15), kGreen);
    EXPECT_EQ(Shown(12, 15), form["Screen"].BackColor);  // the rest of the box
}

}  // namespace
