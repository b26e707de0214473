// "battle.mid": the music of a game.
//
// E minor, 150 beats a minute, 4/4, 44 bars (about 70 seconds), played once.
//   Intro     (4 bars)   synth bass in eighths and the drums set the pace
//   A        (16 bars)   the square lead's hook: a leap up a fifth in a
//                        dotted 3+3+2 rhythm, then a run down; phrases
//                        a a' c a' of four bars each
//   B         (8 bars)   the middle part: half-time drums, the bass in the
//                        same 3+3+2 rhythm, a broad synth-brass tune in
//                        the relative major while the lead rocks in quiet
//                        arpeggios
//   Breakdown (4 bars)   kick on every beat, a snare build, a pickup run
//   A         (8 bars)   the hook again, fortissimo, the brass an octave
//                        below
//   Ending    (4 bars)   the hook's head once more and a last hit on E
//
// Harmony:  intro     Em | C | D | B7
//           a         Em | C | D | Em        a'  Em | C | Am B7 | Em
//           c         Am | C | D | B7
//           B         C | G | D | Em | C | G | Am | B7
//           breakdown Am | C | B7 | B7
//           ending    Em | C | B7 | Em

#include "assets/sound/music.h"

namespace assets::sound {

namespace {

// --- the lead's tune -----------------------------------------------------
const std::string kHookA =
    "E5:0.75 B5:0.75 A5:0.5 G5:0.5 F#5:0.5 G5:0.5 B4:0.5 | "
    "C5:0.75 G5:0.75 F#5:0.5 E5:1 r:0.5 D5:0.5 | "
    "D5:0.75 A5:0.75 G5:0.5 F#5:0.5 E5:0.5 F#5:0.5 A5:0.5 | "
    "G5:1.5 F#5:0.5 E5:2 | ";
const std::string kHookA2 =
    "E5:0.75 B5:0.75 A5:0.5 G5:0.5 F#5:0.5 G5:0.5 B4:0.5 | "
    "C5:0.75 G5:0.75 F#5:0.5 E5:1 r:0.5 G5:0.5 | "
    "A5:0.75 C6:0.75 B5:0.5 A5:0.5 G5:0.5 F#5:0.5 D#5:0.5 | "
    "E5:3 r:1 | ";
// The answering phrase climbs by arpeggios to the top of the tune.
const std::string kHookC =
    "r:0.5 E5:0.5 A5:0.5 B5:0.5 C6:1.5 B5:0.5 | "
    "A5:1 G5:0.5 E5:0.5 G5:1.5 r:0.5 | "
    "r:0.5 D5:0.5 F#5:0.5 A5:0.5 D6:1.5 C6:0.5 | "
    "B5:1.5 A5:0.5 F#5:1 D#5:1 | ";
const std::string kEnding =
    "E5:0.75 B5:0.75 A5:0.5 G5:2 | "
    "C5:0.75 G5:0.75 F#5:0.5 E5:2 | "
    "D#5:0.75 F#5:0.75 A5:0.5 B5:2 | "
    ">E5:1 r:3 | ";
// The middle part's tune, for the synth brass.
const std::string kMiddleTune =
    "f G4:1.5 C5:0.5 E5:2 | D5:1.5 B4:0.5 G4:2 | A4:1.5 D5:0.5 F#5:1 A5:1 | G5:3 r:1 | "
    "ff E5:1.5 G5:0.5 C6:2 | B5:1.5 G5:0.5 D5:2 | C6:1 B5:1 A5:1 E5:1 | D#5:1.5 E5:0.5 F#5:2 | ";

// --- chords (the pad's voicings) ------------------------------------------
const std::string Em = "G3+B3+E4", C = "G3+C4+E4", D = "F#3+A3+D4", G = "G3+B3+D4";
const std::string Am = "A3+C4+E4", B7 = "F#3+A3+B3+D#4";

std::string Bar(const std::string& chord) { return chord + ":4 | "; }
std::string HalfBars(const std::string& a, const std::string& b) { return a + ":2 " + b + ":2 | "; }

// --- bass ------------------------------------------------------------------
// Eighths on the root with an octave pop on the "and" of one and three.
std::string Drive(const std::string& low, const std::string& high) {
    return ">" + low + ":0.5 " + low + ":0.5 " + high + ":0.5' " + low + ":0.5 " + ">" + low + ":0.5 " + low +
           ":0.5 " + high + ":0.5' " + low + ":0.5 | ";
}
// Two chords in one bar, four eighths each.
std::string DriveSplit(const std::string& low1, const std::string& high1, const std::string& low2,
                       const std::string& high2) {
    return ">" + low1 + ":0.5 " + low1 + ":0.5 " + high1 + ":0.5' " + low1 + ":0.5 " + ">" + low2 + ":0.5 " +
           low2 + ":0.5 " + high2 + ":0.5' " + low2 + ":0.5 | ";
}
// The middle part's bass: the hook's 3+3+2 rhythm on the root.
std::string Push(const std::string& low, const std::string& high) {
    return ">" + low + ":1.5 " + low + ":1.5 " + high + ":1 | ";
}
// Repeated staccato eighths on one note.
std::string Pedal(const std::string& note) { return Repeat(note + ":0.5'", 8) + "| "; }

// Up and down through four chord notes in eighths.
std::string Arp(const std::string& a, const std::string& b, const std::string& c, const std::string& d) {
    return a + ":0.5 " + b + ":0.5 " + c + ":0.5 " + d + ":0.5 " + c + ":0.5 " + b + ":0.5 " + c + ":0.5 " +
           b + ":0.5 | ";
}

// --- drums -----------------------------------------------------------------
const std::string kHats = Repeat("v86 hat:0.5 v62 hat:0.5", 4) + "| ";
const std::string kHatsFill = Repeat("v86 hat:0.5 v62 hat:0.5", 2) + "r:2 | ";
const std::string kGroove = "kick:1 snare:1 kick:0.5 kick:0.5 snare:1 | ";
const std::string kGrooveCrash = "crash+kick:1 snare:1 kick:0.5 kick:0.5 snare:1 | ";
const std::string kGrooveTurn = "kick:1 snare:1 kick:0.5 kick:0.5 snare:0.5 snare:0.5 | ";
const std::string kFill = "kick:1 snare:1 snare:0.5 tomH:0.5 tomM:0.5 tomL:0.5 | ";
const std::string kHalfTime = "kick:1 r:1 snare:1 r:0.5 kick:0.5 | ";
const std::string kHalfTimeCrash = "crash+kick:1 r:1 snare:1 r:0.5 kick:0.5 | ";

Part Lead() {
    Part p{"Square Lead", 0, 81, 127, 64, 32, 0.86, {}};
    p.Voices.push_back(
        // Intro
        Repeat("r:4 |", 4) +
        // A
        "f " + kHookA + kHookA2 + kHookC + kHookA2 +
        // B: quiet arpeggios under the brass.
        "p " + Arp("C4", "E4", "G4", "C5") + Arp("B3", "D4", "G4", "B4") + Arp("A3", "D4", "F#4", "A4") +
        Arp("B3", "E4", "G4", "B4") + Arp("C4", "E4", "G4", "C5") + Arp("B3", "D4", "G4", "B4") +
        Arp("A3", "C4", "E4", "A4") + Arp("B3", "D#4", "F#4", "A4") +
        // Breakdown: silence, then a run up into the hook.
        Repeat("r:4 |", 3) +
        "mf r:2 B4:0.5 C5:0.5 D5:0.5 D#5:0.5 | "
        // A again
        "ff " +
        kHookA + kHookA2 +
        // Ending
        kEnding);
    return p;
}

Part Brass() {
    Part p{"Synth Brass", 3, 63, 118, 90, 40, 0.92, {}};
    p.Voices.push_back(
        // Intro and the first two phrases of A: silent.
        Repeat("r:4 |", 12) +
        // Phrase c: long notes beneath the lead.
        "mp E4:4 | E4:2 G4:2 | F#4:4 | F#4:2 D#4:2 | " + Repeat("r:4 |", 4) +
        // B: the tune of the middle part.
        kMiddleTune +
        // Breakdown
        Repeat("r:4 |", 4) +
        // A again and the ending: the hook an octave down.
        "f oct-1 " + kHookA + kHookA2 + kEnding + "oct+0 ");
    return p;
}

Part Bass() {
    Part p{"Synth Bass", 1, 39, 112, 64, 20, 0.78, {}};
    const std::string a = Drive("E2", "E3") + Drive("C2", "C3") + Drive("D2", "D3") + Drive("E2", "E3");
    const std::string a2 =
        Drive("E2", "E3") + Drive("C2", "C3") + DriveSplit("A1", "A2", "B1", "B2") + Drive("E2", "E3");
    const std::string c = Drive("A1", "A2") + Drive("C2", "C3") + Drive("D2", "D3") + Drive("B1", "B2");
    p.Voices.push_back(
        // Intro
        "mf " + Drive("E2", "E3") + Drive("C2", "C3") + Drive("D2", "D3") + "f " + Drive("B1", "B2") +
        // A
        "f " + a + a2 + c + a2 +
        // B
        "mf " + Push("C2", "C3") + Push("G1", "G2") + Push("D2", "D3") + Push("E2", "E3") + "f " +
        Push("C2", "C3") + Push("G1", "G2") + Push("A1", "A2") + Push("B1", "B2") +
        // Breakdown: a pedal that grows.
        "p " + Pedal("A1") + "mp " + Pedal("C2") + "mf " + Pedal("B1") + "f " + Pedal("B1") +
        // A again
        "ff " + a + a2 +
        // Ending
        Drive("E2", "E3") + Drive("C2", "C3") + Drive("B1", "B2") + ">E1+E2:1 r:3 | ");
    return p;
}

Part Pad() {
    Part p{"Synth Strings", 2, 51, 82, 40, 50, 1.0, {}};
    const std::string a = Bar(Em) + Bar(C) + Bar(D) + Bar(Em);
    const std::string a2 = Bar(Em) + Bar(C) + HalfBars(Am, B7) + Bar(Em);
    const std::string c = Bar(Am) + Bar(C) + Bar(D) + Bar(B7);
    p.Voices.push_back(
        // Intro
        "p " + Bar(Em) + Bar(C) + Bar(D) + "mp " + Bar(B7) +
        // A
        "mp " + a + a2 + c + a2 +
        // B
        "mp " + Bar(C) + Bar(G) + Bar(D) + Bar(Em) + Bar(C) + Bar(G) + Bar(Am) + Bar(B7) +
        // Breakdown
        "mp " + Bar(Am) + Bar(C) + "mf " + Bar(B7) + "f " + Bar(B7) +
        // A again
        "mf " + a + a2 +
        // Ending
        Bar(Em) + Bar(C) + Bar(B7) + Em + ":1 r:3 | ");
    return p;
}

Part Drums() {
    Part p{"Drums", kDrumChannel, 0, 127, 64, 30, 0.9, {}};
    // Cymbals: hats, ride in the middle part.
    p.Voices.push_back(
        // Intro
        "p " + kHats + "mp " + kHats + "mf " + kHats + kHatsFill +
        // A
        Repeat(kHats, 15) + kHatsFill +
        // B
        "mf " + Repeat("ride:1 ride:1 ride:1 ride:1 | ", 8) +
        // Breakdown
        Repeat("r:4 | ", 4) +
        // A again
        "mf " + Repeat(kHats, 7) + kHatsFill +
        // Ending
        kHats + kHats + kHatsFill + "r:4 | ");
    // Kick, snare, toms and crashes.
    p.Voices.push_back(
        // Intro
        "mf kick:2 kick:2 | kick:1 r:1 kick:1 r:1 | f " + kGroove + kFill +
        // A
        "f " + kGrooveCrash + kGroove + kGroove + kGroove + kGrooveCrash + kGroove + kGroove + kGrooveTurn +
        kGrooveCrash + kGroove + kGroove + kGroove + kGrooveCrash + kGroove + kGroove + kFill +
        // B
        "f " + kHalfTimeCrash + Repeat(kHalfTime, 3) + kHalfTimeCrash + Repeat(kHalfTime, 3) +
        // Breakdown: the kick on every beat, then a snare build.
        "mp " + Repeat("kick:1 ", 4) + "| " + Repeat("kick:1 ", 4) + "| " + Roll("snare", 4, 45, 80, 0.5) +
        "| " + Roll("snare", 4, 70, 118) + "| " +
        // A again
        "ff " + kGrooveCrash + kGroove + kGroove + kGrooveTurn + kGrooveCrash + kGroove + kGroove + kFill +
        // Ending
        kGrooveCrash + kGroove + kFill + "crash+kick:1 r:3 | ");
    return p;
}

}  // namespace

Piece BattleTheme() {
    Piece piece;
    piece.Title = "Kometrix - Battle";
    piece.BeatsPerBar = 4;
    piece.KeySharps = 1;  // E minor
    piece.Minor = true;
    piece.Tempo = {{0, 150.0}};
    piece.Parts = {Lead(), Bass(), Pad(), Brass(), Drums()};
    return piece;
}

}  // namespace assets::sound
