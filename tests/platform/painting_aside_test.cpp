// The pictures are painted on two threads of their own while the real SDL
// platform comes up (under SDL's dummy drivers), as the program starts: the
// game gets the very pictures the painters make on its own thread, and a
// game runs with them. Under ThreadSanitizer this is the painters' check.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "assets/sprite_store.h"
#include "game/frame_loop.h"
#include "game/world.h"
#include "platform/sdl/system.h"

namespace {

TEST(PaintingAside, WhileThePlatformComesUpGivesThePicturesOfTheGameThread) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("KOMETRIX_SCALE");
    auto pictures = assets::PaintAllAside();
    std::string error;
    std::unique_ptr<platform::System> sys = platform::CreateSdlSystem(&error, true);
    ASSERT_TRUE(sys) << error;
    auto [store, art] = pictures.get();

    const assets::SpriteStore here = assets::LoadSpriteStore();
    const assets::WindowArt artHere = assets::LoadWindowArt();
    EXPECT_TRUE(store.HGRUND1.Image() == here.HGRUND1.Image());
    EXPECT_TRUE(store.Schiff.Image() == here.Schiff.Image());
    EXPECT_TRUE(store.Feind1Maske.Image() == here.Feind1Maske.Image());
    EXPECT_TRUE(store.Explosion.Image() == here.Explosion.Image());
    EXPECT_TRUE(art.MenuTexture == artHere.MenuTexture);
    EXPECT_TRUE(art.Banner == artHere.Banner);

    auto world = std::make_unique<game::World>(*sys, std::move(store), std::move(art));
    world->Sys.AddForm(world->Form1);
    world->Sys.ShowForm(world->Form1);
    world->Store.HGRUND.SetPicture(world->Store.HGRUND1);
    game::StartGame(*world);
    for (int pass = 0; pass < 20; ++pass) ASSERT_TRUE(game::RunPass(*world));
    EXPECT_TRUE(world->Store.HGRUND.Image() == here.HGRUND1.Image());
    world.reset();
    sys.reset();
}

}  // namespace
