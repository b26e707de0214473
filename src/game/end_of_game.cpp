#include "game/end_of_game.h"

#include "game/events.h"
#include "game/playfield.h"
#include "persist/highscore.h"
#include "render/draw.h"

namespace game {

void EndGame(World& w) {
    GameState& s = w.S;
    // Timer1.Enabled = False: no level-up on the game-over or title screen.
    s.TimerEnabled = false;
    w.Sys.SetTimerEnabled(false);
    persist::SaveHighScore(w.Sys, w.S.Score, w.S.HighScore);
    w.Sound.PlayWav("\\Sound\\explsion.wav");

    // Mended: the press that ended the game (or a Return held through its
    // end) belongs to the game; the game-over screen waits for a new one.
    ForgetEarlierPresses(w);

    // The game-over wait: the last picture of the game with the two texts
    // printed over it again on every turn (the background is not redrawn).
    // Each turn prints onto that picture as it was before the first print:
    // anti-aliased type blended onto its own earlier print would thicken
    // turn by turn.
    const platform::Image beneath = w.Screen;
    for (;;) {
        DoEvents(w);
        w.Screen = beneath;  // same size: the memory is reused
        render::PrintText(w.Sys, w.Screen, 200, 150, 16, "Das wars Commander");
        render::PrintText(w.Sys, w.Screen, 300, 300, 16, "Druecke Return zum Start");
        // On this platform the wait shows its picture and yields until the
        // next frame instead of spinning; the screen looks the same.
        PresentForm1(w);
        // Faithful: Escape leaves through its key event (the entry), Return
        // through the direct query; both only for a press made on this
        // screen.
        if (s.KeyState[platform::VK_ESCAPE] != 0) {
            s.KeyState[platform::VK_ESCAPE] = 0;
            break;
        }
        if (w.Sys.GetAsyncKeyState(platform::VK_RETURN) != 0) break;
        w.Sys.WaitNextFrame();
    }
}

}  // namespace game
