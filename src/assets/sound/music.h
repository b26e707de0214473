// The game's two pieces of music, composed for Kometrix.
#pragma once

#include "assets/sound/score.h"

namespace assets::sound {

// "imperial.mid": the title screen's slow, heavy march in C minor.
Piece TitleMarch();

// "battle.mid": the driving battle music in E minor, played during a game
// when the music switch is on.
Piece BattleTheme();

}  // namespace assets::sound
