#include "game/world.h"

#include "assets/layouts.h"

namespace game {

World::World(platform::System& sys)
    : Sys(sys),
      Store(assets::LoadSpriteStore()),
      Art(assets::LoadWindowArt()),
      Screen(kScreenWidth, kScreenHeight, platform::kWhite),
      Sound(sys, [this] {
          // The "Sound" check box of the options screen holds the switch.
          const platform::Control* c = Form4.Find("Check1");
          return c ? c->Value : 1;
      }) {
    assets::BuildForm1(Form1, Art, Screen);
    assets::BuildForm3(Form3, Art);
    assets::BuildForm4(Form4, Art);
    assets::BuildForm5(Form5, Art, Store);
    assets::BuildForm6(Form6, Art);
}

}  // namespace game
