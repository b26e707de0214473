// The real SDL platform composes an unscaled window straight onto the
// window's own surface (under SDL's dummy video driver, which keeps its
// surfaces in plain memory): what the form shows is on the surface, a
// surface SDL makes anew gets the whole form again, and the picture of a
// picture box that nothing overlaps lives in the surface itself.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/sdl/system.h"
#include "platform/windowing/forms.h"

namespace {

using platform::Control;
using platform::ControlKind;
using platform::Rect;
using platform::Rgb;

constexpr uint32_t kBack = Rgb(0, 0, 64);
constexpr uint32_t kRed = Rgb(255, 0, 0);
constexpr uint32_t kGreen = Rgb(0, 255, 0);
constexpr uint32_t kBorder = Rgb(9, 9, 9);
constexpr uint32_t kBlue = Rgb(0, 0, 255);

class SdlSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("KOMETRIX_SCALE", "1", 1);
        std::string error;
        sys = platform::CreateSdlSystem(&error, true);
        ASSERT_TRUE(sys) << error;
        form = platform::Form("Form1", 40, 30, kBack);
        Control box;
        box.Name = "Shape1";
        box.Kind = ControlKind::Shape;
        box.Box = Rect{10, 5, 8, 6};
        box.FillColor = kRed;
        box.BorderColor = kRed;
        form.Add(box);
        Control button;
        button.Name = "Command1";
        button.Kind = ControlKind::Button;
        button.Box = Rect{20, 20, 10, 8};  // over the picture box's corner (listed first: on top)
        button.Visible = false;
        form.Add(button);
        Control pictureBox;
        pictureBox.Name = "Screen";
        pictureBox.Kind = ControlKind::PictureBox;
        pictureBox.Box = Rect{2, 14, 22, 12};  // inner 20 x 10 at (3, 15)
        pictureBox.BorderColor = kBorder;
        form.Add(pictureBox);
        sys->AddForm(form);
        sys->LendPicture(form, "Screen", screen);
        sys->ShowForm(form);
        window = SDL_GetWindowFromID(1);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        sys.reset();  // SDL_Quit
        unsetenv("KOMETRIX_SCALE");
    }

    uint32_t Pixel(int x, int y) {
        SDL_Surface* s = SDL_GetWindowSurface(window);
        EXPECT_NE(s, nullptr);
        if (!s) return 0;
        EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_RGB888);
        return static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] & 0xFFFFFF;
    }

    void Redraw(uint32_t colour) {
        screen.Fill(colour);
        form.Invalidate("Screen");
        sys->PresentForm(form);
    }

    platform::Image screen{20, 10, kBlue};
    std::unique_ptr<platform::System> sys;
    platform::Form form;
    SDL_Window* window = nullptr;
};

TEST_F(SdlSurfaceTest, TheFormIsOnTheSurfaceAndChangesFollowIt) {
    EXPECT_EQ(Pixel(0, 0), kBack);
    EXPECT_EQ(Pixel(12, 8), kRed);
    form["Shape1"].FillColor = kGreen;
    form.Invalidate("Shape1");
    sys->PresentForm(form);
    EXPECT_EQ(Pixel(12, 8), kGreen);
    EXPECT_EQ(Pixel(39, 29), kBack);
}

TEST_F(SdlSurfaceTest, ANewSurfaceGetsTheWholeFormAgain) {
    // A size change makes SDL throw the surface away; the next one starts
    // blank, although the form itself has nothing new to show.
    SDL_SetWindowSize(window, 41, 30);
    SDL_SetWindowSize(window, 40, 30);
    SDL_Surface* fresh = SDL_GetWindowSurface(window);
    ASSERT_NE(fresh, nullptr);
    SDL_FillRect(fresh, nullptr, 0);
    sys->PresentForm(form);
    EXPECT_EQ(Pixel(12, 8), kRed);
    EXPECT_EQ(Pixel(0, 0), kBack);
}

TEST_F(SdlSurfaceTest, AnUnoverlappedPictureBoxDrawsStraightIntoTheSurface) {
    EXPECT_TRUE(screen.Borrowed());
    EXPECT_EQ(Pixel(3, 15), kBlue);
    EXPECT_EQ(Pixel(2, 14), kBorder);
    screen.Set(0, 0, kGreen);  // no copy in between: the surface has it at once
    EXPECT_EQ(Pixel(3, 15), kGreen);
    Redraw(kRed);
    EXPECT_EQ(Pixel(22, 24), kRed);
    EXPECT_EQ(Pixel(23, 25), kBorder);
    // The game's way of putting an earlier picture back keeps it there.
    const platform::Image earlier = screen;
    EXPECT_FALSE(earlier.Borrowed());
    Redraw(kGreen);
    screen = earlier;
    EXPECT_TRUE(screen.Borrowed());
    EXPECT_EQ(Pixel(10, 20), kRed);
}

// Whenever the picture can no longer live in the surface, its pixels go
// with it, unchanged, into memory of its own.
TEST_F(SdlSurfaceTest, APictureTakesItsPixelsBackWhenItCannotStay) {
    Redraw(kRed);
    ASSERT_TRUE(screen.Borrowed());

    // A size change: the old surface goes at SDL's next call for it.
    SDL_SetWindowSize(window, 41, 30);
    EXPECT_FALSE(screen.Borrowed());
    EXPECT_EQ(screen, platform::Image(20, 10, kRed));
    SDL_SetWindowSize(window, 40, 30);
    sys->PresentForm(form);
    EXPECT_TRUE(screen.Borrowed());
    EXPECT_EQ(Pixel(10, 20), kRed);

    // Another windowed control over it: drawn aside again.
    form.SetVisible("Command1", true);
    sys->PresentForm(form);
    EXPECT_FALSE(screen.Borrowed());
    EXPECT_EQ(screen, platform::Image(20, 10, kRed));
    Redraw(kGreen);
    EXPECT_EQ(Pixel(3, 15), kGreen);
    EXPECT_NE(Pixel(22, 24), kGreen);  // under the button

    form.SetVisible("Command1", false);
    sys->PresentForm(form);
    EXPECT_TRUE(screen.Borrowed());
    EXPECT_EQ(Pixel(22, 24), kGreen);
}

}  // namespace
