#include "app/title.h"

#include <string>

#include "game/arith.h"
#include "game/enemies.h"
#include "game/events.h"
#include "game/frame_loop.h"
#include "game/playfield.h"
#include "persist/highscore.h"
#include "render/draw.h"
#include "ui/exit.h"
#include "ui/menu_keys.h"
#include "ui/menus.h"

namespace app {

using game::RoundHalfEven;
using game::RoundToI16;

void Form_Load(game::World& w) {
    // Centred on the display when first shown.
    w.Form1.Left =
        static_cast<float>(RoundHalfEven((w.Sys.DisplayWidthTwips() - w.Form1.WidthTwips()) / 2.0));
    w.Form1.Top =
        static_cast<float>(RoundHalfEven((w.Sys.DisplayHeightTwips() - w.Form1.HeightTwips()) / 2.0));
    w.Sys.PlaceForm(w.Form1);
    w.Sys.ShowForm(w.Form1);
    w.Sys.PresentForm(w.Form1);
    persist::LoadHighScore(w.Sys, w.S.HighScore);
    w.S.Difficulty = 190;
    w.S.ShipClass = 54;
    w.Store.HGRUND.SetPicture(w.Store.HGRUND1);
}

namespace {

void EnterTitle(game::World& w) {
    game::GameState& s = w.S;
    persist::SaveHighScore(w.Sys, w.S.Score, w.S.HighScore);
    s.ScrollPos = 0;
    game::WriteHighScoreLabel(w);
    s.ShipX = RoundToI16(w.ScreenScaleWidth() / 2.0 - 25);
    s.ShipY = RoundToI16(w.ScreenScaleHeight() / 2.0 - 25);
    s.ShipVisible = -1;
    s.ShipHit = 0;
    game::ClearSlots(s);
    // The music of the game, if any, stops here; the title music starts
    // once the first title picture is on screen (StartBild).
    w.Sound.CloseMidi();
    // Mended: a key still held from the game-over screen (the Return or
    // Escape that left it) counts on the title only once it has been
    // released and pressed again; earlier presses are forgotten.
    game::ForgetEarlierPresses(w);
    // Every menu page starts on its first entry, with no mark showing.
    ui::ResetMenuFocus(w);
}

// The title's own enemies: a spawn rule of one in 150, the game's movement,
// and no test against the ship.
void TitleEnemies(game::World& w) {
    game::GameState& s = w.S;
    w.Rng.Reseed(static_cast<float>(w.Sys.SecondsSinceMidnight()));
    const float r = w.Rng.Next();
    if (RoundHalfEven(static_cast<double>(r) * 150.0) == 1) {
        for (auto& e : s.Enemies) {
            if (e.Active != 0) continue;
            // IsPowerup is neither read nor written on the title.
            e.Active = -1;
            game::PlaceNewEnemy(w, e);
            break;
        }
    }
    for (auto& e : s.Enemies) {
        if (e.Active != -1) continue;
        e.X = game::MoveLeft(e.X);
        if (-w.Store.Feind1.ScaleWidth() > static_cast<float>(e.X)) e.Active = 0;
        render::DrawMasked(w.Screen, w.Store.Feind1, w.Store.Feind1Maske, e.X, e.Y);
    }
}

void PlaceMainMenu(game::World& w) {
    // A third of the menu sticks out above and to the left of the game
    // window (single-precision twips).
    const float top = w.Form1.Top - w.Form3.HeightTwips() / 3.0f;
    const float left = w.Form1.Left - w.Form3.WidthTwips() / 3.0f;
    if (top != w.Form3.Top || left != w.Form3.Left || !w.Form3.Loaded) {
        w.Form3.Top = top;
        w.Form3.Left = left;
        w.Form3.Loaded = true;
        w.Sys.PlaceForm(w.Form3);
    }
}

void HandOver(game::World& w) {
    ui::HideMenus(w);
    w.S.KeyState[game::kStartRequest] = 0;
    w.Sound.CloseMidi();
    ReleaseCursor(w);
}

}  // namespace

void ConfineCursor(game::World& w) {
    const double t = platform::kTwipsPerPixel;
    const int top = RoundHalfEven(w.Form3.Top / t);
    const int bottom = RoundHalfEven(w.Form3.HeightTwips() / t + top);
    const int left = RoundHalfEven(w.Form3.Left / t);
    const int right = RoundHalfEven(w.Form3.WidthTwips() / t + left);
    w.Sys.ClipCursor(left, top, right, bottom);
}

void ReleaseCursor(game::World& w) {
    const double t = platform::kTwipsPerPixel;
    w.Sys.ClipCursor(0, 0, RoundHalfEven(w.Sys.DisplayWidthTwips() / t),
                     RoundHalfEven(w.Sys.DisplayHeightTwips() / t));
}

bool TitlePass(game::World& w) {
    game::GameState& s = w.S;
    game::ScrollBackground(w);
    if (s.ShipVisible == -1)
        render::DrawMasked(w.Screen, w.Store.Schiff, w.Store.SchiffMaske, s.ShipX, s.ShipY);
    TitleEnemies(w);
    render::PrintText(w.Sys, w.Screen, 10, 10, 16, "Highscore : " + std::to_string(s.HighScore));
    render::PrintText(w.Sys, w.Screen, 300, 300, 16, "Druecke Return zum Start");

    if (w.Sys.GetAsyncKeyState(platform::VK_ESCAPE) != 0) {
        // Form_Unload with Cancel 0: the exit sequence ends the program.
        ui::ExitGame(w);
    }
    if (s.KeyState[game::kStartRequest] != 0) return false;

    PlaceMainMenu(w);
    if (platform::Form* page = ui::PageForm(w, s.MenuPage)) {
        ui::EnsureLoaded(w, *page);
        w.Sys.ShowForm(*page);
        w.Sys.PresentForm(*page);
    }
    ConfineCursor(w);
    // Events run here, and the playfield reaches the window with them.
    game::DoEvents(w);
    game::PresentForm1(w);
    if (w.Sys.GetAsyncKeyState(platform::VK_RETURN) != 0) return false;
    // A steady sixty passes a second on any machine, so the background and
    // the drifting enemies move at a watchable speed.
    w.Sys.WaitNextFrame();
    return true;
}

void StartBild(game::World& w) {
    EnterTitle(w);
    // The music is opened after the first pass: the first title picture
    // waits for nothing, and the music starts one sixtieth of a second
    // later, which no one hears. A first pass that already leaves for a game
    // would only open and close it.
    bool first = true;
    while (TitlePass(w)) {
        if (first) w.Sound.PlayMidi("\\Sound\\imperial.mid");
        first = false;
    }
    HandOver(w);
}

void RunProgram(game::World& w) {
    for (;;) {
        StartBild(w);
        game::RunGame(w);
    }
}

}  // namespace app
