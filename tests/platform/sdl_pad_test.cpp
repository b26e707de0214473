// A gamepad plays like the keyboard: SDL's virtual joystick drives the real
// SDL platform (under SDL's dummy video driver, no display needed), and its
// presses reach the key table, the "pressed since the last query" latch and
// the ship.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/events.h"
#include "game/frame_loop.h"
#include "game/world.h"
#include "platform/sdl/system.h"

namespace {

class SdlPadTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartPlatform();
        // The pads open at the game's first wait, when its first picture
        // is up.
        world->Sys.WaitNextFrame();
    }
    void StartPlatform() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("KOMETRIX_SCALE");
        // SDL drops a pad's presses while no window of the program has the
        // keyboard focus, and the dummy driver never gives it to one.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        std::string error;
        sys = platform::CreateSdlSystem(&error, true);
        ASSERT_TRUE(sys) << error;
        world = std::make_unique<game::World>(*sys);
        world->Sys.AddForm(world->Form1);
        world->Sys.ShowForm(world->Form1);
    }
    void TearDown() override {
        if (pad) SDL_JoystickClose(pad);
        world.reset();
        sys.reset();  // SDL_Quit
    }

    // Plugs in a virtual pad with the standard buttons and axes, and lets
    // the platform see it arrive.
    void PlugIn() {
        ASSERT_NO_FATAL_FAILURE(Attach());
        game::DoEvents(*world);
    }
    void Attach() {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Kometrix test pad";
        index = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index, 0) << SDL_GetError();
        ASSERT_TRUE(SDL_IsGameController(index));
        pad = SDL_JoystickOpen(index);
        ASSERT_NE(pad, nullptr) << SDL_GetError();
    }
    void PullOut() {
        SDL_JoystickClose(pad);
        pad = nullptr;
        SDL_JoystickDetachVirtual(index);
    }

    // A person's press spans many event pumps: the state is set, then
    // SDL looks at the pad at least once.
    void Button(SDL_GameControllerButton b, bool down) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(pad, b, down ? 1 : 0), 0) << SDL_GetError();
        SDL_PumpEvents();
    }
    void Stick(SDL_GameControllerAxis a, int value) {
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(pad, a, static_cast<Sint16>(value)), 0) << SDL_GetError();
        SDL_PumpEvents();
    }
    int16_t Key(int vk) const { return world->S.KeyState[static_cast<size_t>(vk)]; }

    std::unique_ptr<platform::System> sys;
    std::unique_ptr<game::World> world;
    SDL_Joystick* pad = nullptr;
    int index = -1;
};

const struct {
    SDL_GameControllerButton Button;
    int Key;
} kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, platform::VK_SPACE},
    {SDL_CONTROLLER_BUTTON_B, platform::VK_BACK},
    {SDL_CONTROLLER_BUTTON_START, platform::VK_RETURN},
    {SDL_CONTROLLER_BUTTON_START, platform::VK_PAUSE},  // both at once
    {SDL_CONTROLLER_BUTTON_BACK, platform::VK_ESCAPE},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, platform::VK_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, platform::VK_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, platform::VK_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, platform::VK_RIGHT},
};

TEST_F(SdlPadTest, AButtonReachesTheKeyTableAndTheLatch) {
    PlugIn();
    for (const auto& row : kButtons) {
        SCOPED_TRACE(row.Key);
        // Held: down now and pressed since the last query.
        Button(row.Button, true);
        EXPECT_EQ(static_cast<uint16_t>(sys->GetAsyncKeyState(row.Key)), 0x8001u);
        EXPECT_EQ(static_cast<uint16_t>(sys->GetAsyncKeyState(row.Key)), 0x8000u);
        game::DoEvents(*world);
        EXPECT_EQ(Key(row.Key), 1);
        Button(row.Button, false);
        EXPECT_EQ(sys->GetAsyncKeyState(row.Key), 0);
        game::DoEvents(*world);
        EXPECT_EQ(Key(row.Key), 0);

        // Pressed and let go between two queries: the latch still tells.
        Button(row.Button, true);
        Button(row.Button, false);
        EXPECT_EQ(sys->GetAsyncKeyState(row.Key), 1);
        EXPECT_EQ(sys->GetAsyncKeyState(row.Key), 0);
        game::DoEvents(*world);
        EXPECT_EQ(Key(row.Key), 0);
    }
    // Buttons without a key leave everything alone.
    Button(SDL_CONTROLLER_BUTTON_Y, true);
    Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    game::DoEvents(*world);
    for (int k = 0; k < 256; ++k) EXPECT_EQ(Key(k), 0) << k;
}

TEST_F(SdlPadTest, TheStickFliesTheShipInAPass) {
    PlugIn();
    game::StartGame(*world);
    const int16_t x0 = world->S.ShipX, y0 = world->S.ShipY;

    // A slight push inside the dead zone does nothing.
    Stick(SDL_CONTROLLER_AXIS_LEFTX, 6000);
    ASSERT_TRUE(game::RunPass(*world));
    ASSERT_TRUE(game::RunPass(*world));
    EXPECT_EQ(world->S.ShipX, x0);

    // Pushed right and down: the pass's events set the keys, and from the
    // next pass on the ship flies 3 pixels a pass each way.
    Stick(SDL_CONTROLLER_AXIS_LEFTX, 30000);
    Stick(SDL_CONTROLLER_AXIS_LEFTY, 30000);
    ASSERT_TRUE(game::RunPass(*world));
    EXPECT_EQ(Key(platform::VK_RIGHT), 1);
    EXPECT_EQ(Key(platform::VK_DOWN), 1);
    ASSERT_TRUE(game::RunPass(*world));
    ASSERT_TRUE(game::RunPass(*world));
    EXPECT_EQ(world->S.ShipX, x0 + 6);
    EXPECT_EQ(world->S.ShipY, y0 + 6);

    // Back to the middle: it stops.
    Stick(SDL_CONTROLLER_AXIS_LEFTX, 0);
    Stick(SDL_CONTROLLER_AXIS_LEFTY, 0);
    ASSERT_TRUE(game::RunPass(*world));
    const int16_t x1 = world->S.ShipX;
    ASSERT_TRUE(game::RunPass(*world));
    EXPECT_EQ(world->S.ShipX, x1);
    EXPECT_EQ(Key(platform::VK_RIGHT), 0);

    // Back/Select ends the game like Escape.
    Button(SDL_CONTROLLER_BUTTON_BACK, true);
    EXPECT_FALSE(game::RunPass(*world));
    Button(SDL_CONTROLLER_BUTTON_BACK, false);
}

TEST_F(SdlPadTest, APadCanBePulledOutAndPluggedInWhileTheGameRuns) {
    PlugIn();
    Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    game::DoEvents(*world);
    ASSERT_EQ(Key(platform::VK_LEFT), 1);
    // Pulled out while held: the key is let go.
    PullOut();
    SDL_PumpEvents();
    game::DoEvents(*world);
    EXPECT_EQ(Key(platform::VK_LEFT), 0);
    EXPECT_EQ(sys->GetAsyncKeyState(platform::VK_LEFT) & 0x8000, 0);

    // A new pad works at once.
    PlugIn();
    Button(SDL_CONTROLLER_BUTTON_A, true);
    game::DoEvents(*world);
    EXPECT_EQ(Key(platform::VK_SPACE), 1);
}

// The platform as it stands before the game's first wait: its pads are
// not open yet.
class SdlPadAtStartTest : public SdlPadTest {
protected:
    void SetUp() override { StartPlatform(); }
};

TEST_F(SdlPadAtStartTest, APadPluggedInBeforeTheFirstPictureIsOpenedAtTheFirstWait) {
    // A pad that is there from the start: SDL's joysticks are up (the
    // test's own), the game's controller layer is not.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    ASSERT_NO_FATAL_FAILURE(Attach());
    game::DoEvents(*world);
    Button(SDL_CONTROLLER_BUTTON_A, true);
    game::DoEvents(*world);
    EXPECT_EQ(Key(platform::VK_SPACE), 0);
    Button(SDL_CONTROLLER_BUTTON_A, false);
    game::DoEvents(*world);

    // The first wait opens the pads, and the one present is announced as
    // added by the next event processing: it plays from then on.
    world->Sys.WaitNextFrame();
    game::DoEvents(*world);
    Button(SDL_CONTROLLER_BUTTON_A, true);
    game::DoEvents(*world);
    EXPECT_EQ(Key(platform::VK_SPACE), 1);
    EXPECT_EQ(static_cast<uint16_t>(sys->GetAsyncKeyState(platform::VK_SPACE)), 0x8001u);
    Button(SDL_CONTROLLER_BUTTON_A, false);
    game::DoEvents(*world);
    EXPECT_EQ(Key(platform::VK_SPACE), 0);
}

TEST_F(SdlPadAtStartTest, AGameStartedAtOnceOpensThePadsAtItsFirstPause) {
    // A game can begin before the title ever waits (Return held at the
    // start): its pass's pause is the first wait.
    game::StartGame(*world);
    ASSERT_TRUE(game::RunPass(*world));
    PlugIn();
    Button(SDL_CONTROLLER_BUTTON_A, true);
    game::DoEvents(*world);
    EXPECT_EQ(Key(platform::VK_SPACE), 1);
}

TEST_F(SdlPadTest, WithoutAPadNoKeyMoves) {
    for (int i = 0; i < 5; ++i) game::DoEvents(*world);
    for (int k = 0; k < 256; ++k) EXPECT_EQ(Key(k), 0) << k;
    for (int k : {platform::VK_SPACE, platform::VK_RETURN, platform::VK_ESCAPE, platform::VK_LEFT})
        EXPECT_EQ(sys->GetAsyncKeyState(k), 0) << k;
}

}  // namespace
