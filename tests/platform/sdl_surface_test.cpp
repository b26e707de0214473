// The real SDL platform composes an unscaled window straight onto the
// window's own surface (under SDL's dummy video driver, which keeps its
// surfaces in plain memory): what the form shows is on the surface, and a
// surface SDL makes anew gets the whole form again.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/forms.h"
#include "platform/sdl_system.h"

namespace {

using platform::Control;
using platform::ControlKind;
using platform::Rect;
using platform::Rgb;

constexpr uint32_t kBack = Rgb(0, 0, 64);
constexpr uint32_t kRed = Rgb(255, 0, 0);
constexpr uint32_t kGreen = Rgb(0, 255, 0);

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
        sys->AddForm(form);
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

}  // namespace
