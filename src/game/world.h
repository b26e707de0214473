// Everything a running program holds: the game state, the sprite store, the
// playfield image, the five windows, the sound module and the random source.
//
// One World is made at start-up and passed by reference to the procedures
// that work on it; nothing reaches it through a global.
#pragma once

#include "assets/sprite_store.h"
#include "audio/sound.h"
#include "game/events.h"
#include "game/random.h"
#include "game/state.h"
#include "platform/system.h"
#include "platform/windowing/forms.h"
#include "platform/windowing/image.h"

namespace game {

// The playfield's inner size (the picture box Screen of the game window).
constexpr int kScreenWidth = 567;
constexpr int kScreenHeight = 343;

struct World {
    explicit World(platform::System& sys);
    // With the pictures already made (start-up paints them while the
    // platform comes up).
    World(platform::System& sys, assets::SpriteStore store, assets::WindowArt art);
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    platform::System& Sys;
    GameState S;
    assets::SpriteStore Store;
    assets::WindowArt Art;
    platform::Image Screen;  // the playfield's off-screen image
    platform::Form Form1;    // the game window
    platform::Form Form3;    // main menu
    platform::Form Form4;    // options
    platform::Form Form5;    // ship class
    platform::Form Form6;    // information
    audio::SoundModul Sound;
    Random Rng;
    // Menu clicks and the close request (installed by the program shell;
    // without one they are ignored).
    EventHandler* Handler = nullptr;

    // Screen.ScaleWidth / ScaleHeight, as the picture box reports them.
    float ScreenScaleWidth() const { return static_cast<float>(Screen.Width()); }
    float ScreenScaleHeight() const { return static_cast<float>(Screen.Height()); }
};

}  // namespace game
