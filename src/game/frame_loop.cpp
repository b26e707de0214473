#include "game/frame_loop.h"

#include <charconv>
#include <string_view>

#include "assets/control_names.h"
#include "game/arith.h"
#include "game/end_of_game.h"
#include "game/enemies.h"
#include "game/events.h"
#include "game/pacing.h"
#include "game/pause.h"
#include "game/playfield.h"
#include "game/shots.h"
#include "game/weapon.h"
#include "render/draw.h"

namespace game {

namespace {
// The ship's bounds: each test uses the value the step before it left.
constexpr int16_t kShipStep = 3;
constexpr int16_t kDownLimit = 305;   // moves down while ShipY < 305 (stops at 307 at most)
constexpr int16_t kUpLimit = -5;      // moves up while ShipY > -5 (stops at -7 at least)
constexpr int16_t kRightLimit = 530;  // moves right while ShipX < 530
constexpr int16_t kLeftLimit = -10;   // moves left while ShipX > -10
// The hull bar is used up when its top reaches 4800 twips.
constexpr float kHullGone = 4800;

// Decimal text of a number into a caller's buffer, no allocation.
std::string_view Decimal(char* first, char* last, int32_t value) {
    const auto [end, ec] = std::to_chars(first, last, value);
    (void)ec;  // 12 characters always hold a 32-bit number
    return std::string_view(first, static_cast<size_t>(end - first));
}
}  // namespace

void StartGame(World& w) {
    GameState& s = w.S;
    s.Score = 0;
    s.LevelTicks = 0;
    s.Level = 1;
    s.FrameDelay = 7.0f;
    s.FireCharge = 0;
    s.FireRate = 5.0f;
    // Timer1.Enabled = True: the level timer ticks once a second.
    s.TimerEnabled = true;
    w.Sys.SetTimerEnabled(true);
    s.ShipX = 50;
    // 343 / 2 - 25 = 146.5, which rounds to 146.
    s.ShipY = RoundToI16(static_cast<double>(w.ScreenScaleHeight()) / 2.0 - 25.0);
    s.ShipVisible = -1;
    s.ShipHit = 0;
    ClearSlots(s);
    s.HullBar.Top = 480;
    s.HullBar.Height = kBarFull;
    s.WeaponBar.Top = 480;
    s.WeaponBar.Height = kBarFull;
    // The end of the last game may have hidden the hull bar.
    s.HullBar.Visible = true;
    w.Sys.ShowForm(w.Form1);
    PresentForm1(w);
    // The music switch is read here only; changing it during a game has no
    // effect on that game.
    if (w.Form4[assets::form4::kCheck2].Value == 1) w.Sound.PlayMidi("\\Sound\\battle.mid");
    // A press of P or Pause made before the game (on the title, or a pad's
    // Start, which is Pause as well as Return) does not hold it.
    ForgetPauseKeys(w);
}

void MoveShip(GameState& s) {
    // Down before Up, Right before Left: two opposite keys cancel, except at
    // the far bound where only the step back applies, once.
    const auto& keys = s.KeyState;
    if (s.ShipY < kDownLimit && keys[platform::VK_DOWN] != 0)
        s.ShipY = static_cast<int16_t>(s.ShipY + kShipStep);
    if (s.ShipY > kUpLimit && keys[platform::VK_UP] != 0) s.ShipY = static_cast<int16_t>(s.ShipY - kShipStep);
    if (s.ShipX < kRightLimit && keys[platform::VK_RIGHT] != 0)
        s.ShipX = static_cast<int16_t>(s.ShipX + kShipStep);
    if (s.ShipX > kLeftLimit && keys[platform::VK_LEFT] != 0)
        s.ShipX = static_cast<int16_t>(s.ShipX - kShipStep);
}

void SlotLoop(World& w) {
    GameState& s = w.S;
    // Quirk: Explosions may come a pass late
    // The tables are interleaved by index: a hit by shot i on an enemy slot
    // below i is seen by that slot only in the next pass.
    for (int i = 0; i < kSlots; ++i) {
        const auto k = static_cast<size_t>(i);
        if (s.Shots[k].Active == -1) ShotStep(w, i);
        if (s.Enemies[k].Active == -1) EnemyStep(w, i);
        if (s.Enemies[k].Exploding == -1) {
            DrawExplosion(w, s.Enemies[k].X, s.Enemies[k].Y);
            s.Enemies[k].Exploding = 0;
        }
        if (s.ShipHit == -1) {
            DrawExplosion(w, s.ShipX, s.ShipY);
            s.ShipHit = 0;
        }
    }
}

void WriteHighScoreLabel(World& w) {
    // Written on every pass, so built in place without an allocation.
    char high[32] = "Highscore ";
    constexpr size_t kPrefix = sizeof "Highscore " - 1;
    const std::string_view number = Decimal(high + kPrefix, high + sizeof high, w.S.HighScore);
    w.Form1.SetCaption(assets::form1::kLabel7, std::string_view(high, kPrefix + number.size()));
}

void WriteLabels(World& w) {
    // Plain decimal: a minus sign only for a negative value, no blanks.
    char score[16], level[16];
    w.Form1.SetCaption(assets::form1::kLabel1, Decimal(score, score + sizeof score, w.S.Score));
    w.Form1.SetCaption(assets::form1::kLabel3, Decimal(level, level + sizeof level, w.S.Level));
    WriteHighScoreLabel(w);
}

bool RunPass(World& w) {
    GameState& s = w.S;
    ScrollBackground(w);      // 1
    MoveShip(s);              // 2
    if (s.ShipVisible == -1)  // 3
        render::DrawMasked(w.Screen, w.Store.Schiff, w.Store.SchiffMaske, s.ShipX, s.ShipY);
    SpawnDraw(w);   // 4
    WeaponStep(w);  // 5
    SlotLoop(w);    // 6

    if (s.HullBar.Top >= kHullGone) {  // 7
        // Quirk: The hull ends the game at once
        // The ship is destroyed; no labels, no pause, no presentation in
        // this pass: the game-over wait shows the picture.
        s.ShipVisible = 0;
        s.HullBar.Visible = false;
        return false;
    }
    WriteLabels(w);                                 // 8
    w.Sys.SetFocus(w.Form1);                        // 9
    Pause(w.Sys, FrameDelayMs(s.FrameDelay, 1.0));  // 10
    // Quirk: Keys are read at the end of the pass
    DoEvents(w);      // 11
    PresentForm1(w);  // 12
    // Quirk: Escape finishes the pass
    if (w.Sys.GetAsyncKeyState(platform::VK_ESCAPE) != 0) return false;  // 13
    // Beyond the old steps: P or Pause holds the game here, after its
    // pass, until pressed again; Escape then ends it as ever.
    return !PauseKeyPressed(w) || HoldGame(w);
}

void RunGame(World& w) {
    StartGame(w);
    while (RunPass(w)) {}
    EndGame(w);
}

}  // namespace game
