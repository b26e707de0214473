// The exit sequence and the credits box.
#pragma once

#include <string>

#include "game/world.h"

namespace ui {

// The homepage that the credits box offers.
extern const char* const kHomepage;
// The four lines of the credits box, joined by CR LF.
std::string CreditsText();

// The save of the exit sequence: a score better than the highscore goes
// into the highscore file. It is the program's last save as well, when it
// must end at once (a signal, the display gone; see main()).
void SaveScore(game::World& w);
// Stops the music, saves the highscore, shows the credits box, opens the
// homepage on OK and ends the program (throws platform::ProgramEnd).
[[noreturn]] void ExitGame(game::World& w);
// The same box from the banner of the main menu; the program runs on.
void ShowCredits(game::World& w);
// Hands a web address to the desktop; the result is not examined.
int OpenWebAddress(game::World& w, const std::string& address);

}  // namespace ui
