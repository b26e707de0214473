/*
 * Builds the World: the one-argument constructor loads the sprite store and window art and hands
 * them to the other, which makes the white playfield image and the sound module, then fills the
 * five windows from that art.
 */
#include "game/world.h"

#include <utility>

#include "assets/control_names.h"
#include "assets/layouts.h"

namespace game {

World::World(platform::System& sys) : World(sys, assets::LoadSpriteStore(), assets::LoadWindowArt()) {}

World::World(platform::System& sys, assets::SpriteStore store, assets::WindowArt art)
    : Sys(sys),
      Store(std::move(store)),
      Art(std::move(art)),
      Screen(kScreenWidth, kScreenHeight, platform::kWhite),
      Sound(sys, [this] {
          // The "Sound" check box of the options screen holds the switch.
          return Form4[assets::form4::kCheck1].Value;
      }) {
    // Form1 gets the playfield image, which the initializer list has already made.
    assets::BuildForm1(Form1, Art, Screen);
    assets::BuildForm3(Form3, Art);
    assets::BuildForm4(Form4, Art);
    assets::BuildForm5(Form5, Art, Store);
    assets::BuildForm6(Form6, Art);
}

}  // namespace game
