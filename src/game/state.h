// The state of the game: a few dozen variables and two 101-slot tables.
//
// Names and widths are the rules' own. Flags are 16-bit: -1 set, 0 clear
// (only KeyState stores 1 for down). Everything is 0 at program start.
#pragma once

#include <array>
#include <cstdint>

namespace game {

constexpr int kSlots = 101;  // slot indices 0 .. 100

struct ShotRecord {
    int16_t X = 0;       // left edge, playfield pixels
    int16_t Y = 0;       // top edge
    int16_t Active = 0;  // -1 while the shot flies, 0 free
};

struct EnemyRecord {
    int16_t X = 0;          // left edge, playfield pixels
    int16_t Y = 0;          // top edge
    int16_t Active = 0;     // -1 on the field (enemy or power-up), 0 free
    int16_t Exploding = 0;  // -1: draw an explosion here at this slot's next turn
    int16_t IsPowerup = 0;  // -1: this slot shows a power-up
};

// An energy bar: a shape whose Top and Height, in twips, are the energy.
// The bottom edge stays at 5055.
struct EnergyBar {
    float Top = 480;      // twips
    float Height = 4575;  // twips; a negative height is refused
    bool Visible = true;
};

constexpr float kBarBottom = 5055;
constexpr float kBarFull = 4575;
constexpr float kHullUnit = 1525;

struct GameState {
    // --- the game screen --------------------------------------------------
    int16_t Level = 0;         // current level, shown in Label3
    int16_t LevelTicks = 0;    // timer ticks since the last level-up, 0..20
    int16_t PowerupFrame = 0;  // power-up animation frame 0..4, never reset by a game
    int16_t ShipX = 0;         // ship's left edge, -10..530
    int16_t ShipY = 0;         // ship's top edge, -7..307
    int16_t ShipVisible = 0;   // -1: the ship is drawn
    int16_t ShipHit = 0;       // -1: draw an explosion over the ship this pass
    std::array<ShotRecord, kSlots> Shots{};
    std::array<EnemyRecord, kSlots> Enemies{};
    EnergyBar HullBar;          // Shape1
    EnergyBar WeaponBar;        // Shape2
    bool TimerEnabled = false;  // Timer1

    // --- the main module ------------------------------------------------
    float FrameDelay = 0;                 // pause after every pass, ms (rounded at use)
    int32_t Score = 0;                    // points of the running or last game
    int32_t HighScore = 0;                // best score so far
    int16_t Difficulty = 0;               // 190 Leicht, 170 Mittel, 150 Schwer
    int16_t ShipClass = 0;                // fire threshold: 54, 70, 49, 67
    int32_t ScrollPos = 0;                // background column at the left edge, 1..2000
    std::array<int16_t, 256> KeyState{};  // 1 down, 0 up; [255] is StartRequest
    int16_t MenuPage = 0;                 // 0 main menu, 1 options, 2 ship class, 3 information
    int16_t PowerupTick = 0;              // draws since the last frame change, 0..10

    // --- the frame loop's own ---------------------------------------------
    float FireCharge = 0;  // weapon charge
    float FireRate = 0;    // charge added per pass
};

constexpr int kStartRequest = 255;

// Takes one hull unit (1525 twips) off the hull bar's height and sets its
// top from the height. The shape refuses a negative height and keeps the
// old one; Top is set from the height in force all the same.
void DamageHull(GameState& s);

// Frees every slot: Active of the shots, Active and Exploding of the
// enemies go to 0. X, Y and IsPowerup are carried over (the start of a game
// and the entry into the title screen).
void ClearSlots(GameState& s);

// A 64-bit checksum (FNV-1a) over every field of the state, field by field
// in the order above, padding left out: the replay test compares it at
// intervals. A field added to any of the structs above stops the build
// until the checksum takes it in too.
uint64_t Checksum(const GameState& s);

}  // namespace game
