#include "ui/exit.h"

#include "persist/highscore.h"

namespace ui {

const char* const kHomepage = KOMETRIX_HOMEPAGE;

std::string CreditsText() {
    const std::string crlf = "\r\n";
    return std::string(
               "Kometrix wurde von den Kometrix-Entwicklern geschrieben. Besuchen Sie unsere Homepage: ") +
           kHomepage + crlf + "Dort finden Sie weitere Spiele, Animationen und Freeware." + crlf +
           "Vielen Dank an alle, die das Spiel getestet haben!" + crlf +
           "Ein Klick auf OK fuehrt direkt zur Homepage.";
}

namespace {
// The answer of the box. The platform lifts a pointer confinement for the
// box (a confined pointer could not reach it); stale key presses are
// forgotten afterwards.
bool AskCredits(game::World& w) {
    platform::MessageBoxResult r = w.Sys.MessageBox(CreditsText(), "Bye");
    w.Sys.FlushKeys();
    return r == platform::MessageBoxResult::Ok;
}
}  // namespace

int OpenWebAddress(game::World& w, const std::string& address) {
    // The address is one constant of ours and never passes through a shell.
    w.Sys.OpenUrl(address);
    return 0;
}

void SaveScore(game::World& w) { persist::SaveHighScore(w.Sys, w.S.Score, w.S.HighScore); }

void ExitGame(game::World& w) {
    w.Sound.CloseMidi();
    SaveScore(w);
    if (AskCredits(w)) OpenWebAddress(w, kHomepage);
    throw platform::ProgramEnd{0};
}

void ShowCredits(game::World& w) {
    if (AskCredits(w)) OpenWebAddress(w, kHomepage);
}

}  // namespace ui
