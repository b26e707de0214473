#include "game/pause.h"

#include "game/events.h"
#include "game/playfield.h"
#include "render/draw.h"

namespace game {

bool PauseKeyPressed(World& w) {
    const bool p = w.Sys.GetAsyncKeyState(platform::VK_P) != 0;
    const bool pause = w.Sys.GetAsyncKeyState(platform::VK_PAUSE) != 0;
    return p || pause;
}

void ForgetPauseKeys(World& w) {
    w.Sys.ForgetKeyPress(platform::VK_P);
    w.Sys.ForgetKeyPress(platform::VK_PAUSE);
}

bool HoldGame(World& w) {
    // The press that holds the game is no press to let it go.
    ForgetPauseKeys(w);
    w.Sys.HoldTimer(true);
    w.Sound.PauseMidi(true);
    // The sign goes onto the pass's picture; the picture as it was comes
    // back before the game goes on or ends.
    const platform::Image beneath = w.Screen;
    render::DrawPauseSign(w.Sys, w.Screen);
    PresentForm1(w);
    bool goesOn = true;
    for (;;) {
        w.Sys.WaitNextFrame();
        w.Sys.SetFocus(w.Form1);
        DoEvents(w);
        if (w.Sys.GetAsyncKeyState(platform::VK_ESCAPE) != 0) {
            goesOn = false;
            break;
        }
        if (PauseKeyPressed(w)) break;
    }
    w.Screen = beneath;  // same size: into the playfield's own pixels
    ForgetPauseKeys(w);
    w.Sound.PauseMidi(false);
    w.Sys.HoldTimer(false);
    return goesOn;
}

}  // namespace game
