// "imperial.mid": the title screen's march.
//
// C minor, 96 beats a minute, 4/4, about 50 seconds, played once.
//   Intro (2 bars)   timpani roll on C, a snare roll on the dominant
//   A     (8 bars)   the theme in the brass over trombones, strings, tuba
//                    and timpani; two four-bar phrases, the first ending
//                    on the dominant, the second on the tonic
//   B     (4 bars)   the trombones sing in E flat major, the brass hold
//                    long notes above, a timpani roll builds on G
//   A'    (4 bars)   the theme's second phrase, fortissimo, brass and
//                    trombones in octaves, cymbal and bass drum
//   Coda  (2 bars)   A flat, G7, the final C minor chord; slowing down
//
// Harmony of A:  Cm | Ab | Fm | G | Cm | Fm Dm7b5 | G7 | Cm
//           B:   Eb | Bb | Ab | G
//       Coda:    Ab G7 | Cm

#include "assets/sound/music.h"

namespace assets::sound {

namespace {

// The theme, in the brass. Its first phrase climbs by fifths (C up to G,
// F up to C) and settles on the dominant; the second falls from the top C
// and closes on the tonic.
const std::string kThemeOpening =
    "C4:1 G4:1.5 Ab4:0.5 G4:1 | "
    "Eb4:0.75 F4:0.25 Eb4:1 C4:1 Ab3:1 | "
    "F4:1 C5:1.5 Bb4:0.5 Ab4:1 | "
    "B3:0.75 C4:0.25 D4:1 G4:2 | ";
const std::string kThemeClosing =
    "C5:1 G4:1.5 Ab4:0.5 Bb4:0.75 C5:0.25 | "
    "Ab4:1.5 G4:0.5 F4:1 Ab4:1 | "
    "G4:0.75 F4:0.25 Eb4:1 D4:1 B3:1 | ";

// The march snare: a dotted figure on each half of the bar.
const std::string kSnareBar = ">snare:0.75 snare:0.25 snare:0.5 snare:0.5 >snare:0.75 snare:0.25 snare:1 | ";

Part Brass() {
    Part p{"Brass", 0, 62, 127, 50, 60, 0.92, {}};
    p.Voices.push_back(
        // Intro: a dotted pickup into the theme.
        "r:4 | r:3 f G3:0.75 B3:0.25 | "
        // A
        "ff " +
        kThemeOpening + kThemeClosing +
        "C4:3 r:1 | "
        // B: long notes above the trombones, then a rising call.
        "mf Bb4:4 | Bb4:2 D5:2 | C5:4 | f B4:2 G4:0.75 B4:0.25 D5:1 | "
        // A'
        "fff " +
        kThemeClosing +
        "C4:1 Eb4:0.75 G4:0.25 C5:2 | "
        // Coda
        "C5:2 B4:2 | ff Eb4+G4+C5:3 r:1 | ");
    return p;
}

Part Trombones() {
    Part p{"Trombones", 1, 58, 127, 82, 60, 0.95, {}};
    p.Voices.push_back(
        // Intro
        "p C3+G3:4 | mp B2+D3:4 | "
        // A: two trombones hold the harmony.
        "mp Eb3+G3:4 | Eb3+Ab3:4 | F3+Ab3:4 | B2+D3:2 D3+G3:2 | "
        "Eb3+G3:4 | F3+Ab3:2 D3+Ab3:2 | D3+F3:2 B2+F3:2 | Eb3+G3:3 r:1 | "
        // B: the trombones' own tune in E flat major.
        "f Eb3:1.5 F3:0.5 G3:1 Bb3:1 | D4:1.5 C4:0.5 Bb3:1 F3:1 | "
        "C4:1.5 Bb3:0.5 Ab3:1 Eb4:1 | ff B3+D4:4 | "
        // A': the theme an octave below the brass.
        "ff oct-1 " +
        kThemeClosing +
        "C4:1 Eb4:0.75 G4:0.25 C5:2 | oct+0 "
        // Coda
        "Eb3+Ab3:2 D3+F3:2 | C3+G3:3 r:1 | ");
    return p;
}

Part Strings() {
    Part p{"Strings", 2, 49, 50, 64, 70, 1.0, {}};
    p.Voices.push_back(
        // Intro
        "p C3+G3+C4:4 | mp B2+D3+G3:4 | "
        // A
        "p G3+C4+Eb4:4 | Ab3+C4+Eb4:4 | Ab3+C4+F4:4 | G3+B3+D4:4 | "
        "G3+C4+Eb4:4 | Ab3+C4+F4:2 Ab3+C4+D4:2 | G3+B3+D4+F4:4 | G3+C4+Eb4:4 | "
        // B
        "mp Eb4+G4+Bb4:4 | D4+F4+Bb4:4 | Eb4+Ab4+C5:4 | mf D4+G4+B4:2 D4+F4+B4:2 | "
        // A'
        "mf G3+C4+Eb4+G4:4 | Ab3+C4+F4:2 Ab3+D4+F4:2 | G3+B3+D4+F4:4 | G3+C4+Eb4+G4:4 | "
        // Coda
        "Ab3+C4+Eb4:2 G3+B3+D4+F4:2 | f C3+G3+C4+Eb4+G4:3 r:1 | ");
    return p;
}

Part Tuba() {
    Part p{"Tuba", 3, 59, 127, 64, 50, 0.8, {}};
    p.Voices.push_back(
        // Intro: the pulse starts.
        "p C2:1 C2:1 C2:1 C2:1 | mp G1:1 G1:1 G1:1 G1:1 | "
        // A: root and fifth, a step on each beat.
        "f >C2:1 C2:1 >G1:1 G1:1 | >Ab1:1 Ab1:1 >Eb2:1 Eb2:1 | >F1:1 F1:1 >C2:1 C2:1 | "
        ">G1:1 G1:1 >D2:1 D2:1 | >C2:1 C2:1 >G1:1 G1:1 | >F1:1 F1:1 >D2:1 D2:1 | "
        ">G1:1 G1:1 >G1:1 B1:1 | >C2:1 C2:1 >C2:1 Bb1:1 | "
        // B
        ">Eb2:1 Eb2:1 >Bb1:1 Bb1:1 | >Bb1:1 Bb1:1 >F2:1 F2:1 | >Ab1:1 Ab1:1 >Eb2:1 Eb2:1 | "
        "f >G1:1 G1:1 >G1:1 G1:1 | "
        // A'
        "ff >C2:1 C2:1 >G1:1 G1:1 | >F1:1 F1:1 >D2:1 D2:1 | >G1:1 G1:1 >G1:1 B1:1 | "
        ">C2:1 C2:1 >G1:1 G1:1 | "
        // Coda
        "Ab1:2~ G1:2~ | ff C2:3 r:1 | ");
    return p;
}

Part Timpani() {
    Part p{"Timpani", 4, 48, 112, 58, 50, 0.95, {}};
    p.Voices.push_back(
        // Intro: a roll on C swelling, then strokes on G.
        Roll("C3", 4, 40, 92) +
        "| f >G2:1 r:1 G2:1 G2:0.5 G2:0.5 | "
        // A: the strong beats.
        "mf >C3:1 r:1 G2:1 r:1 | >C3:1 r:1 C3:1 r:1 | >C3:1 r:1 C3:1 r:1 | "
        ">G2:1 r:1 G2:1 G2:0.5 G2:0.5 | >C3:1 r:1 G2:1 r:1 | >C3:1 r:1 C3:1 r:1 | "
        ">G2:1 r:1 G2:1 r:1 | >C3:1 r:1 C3:1 r:1 | "
        // B: a roll on G builds into the return.
        "mf >G2:1 r:1 G2:1 r:1 | >F2:1 r:1 F2:1 r:1 | >C3:1 r:1 C3:1 r:1 | " +
        Roll("G2", 4, 60, 116) +
        "| "
        // A'
        "ff >C3:1 r:1 G2:1 r:1 | >C3:1 r:1 C3:1 r:1 | >G2:1 r:1 G2:1 G2:0.5 G2:0.5 | "
        ">C3:1 r:1 G2:1 r:1 | "
        // Coda: a last roll and the final stroke.
        "f C3:2 G2:2 | " +
        Roll("C3", 2, 70, 116) + "ff >C3:1 r:1 | ");
    return p;
}

Part Percussion() {
    Part p{"Percussion", kDrumChannel, 0, 78, 72, 50, 0.9, {}};
    // Snare.
    p.Voices.push_back("r:4 | " + Roll("snare", 4, 28, 80) + "| " + "p " + Repeat(kSnareBar, 8) + "mp " +
                       Repeat(kSnareBar, 3) + Roll("snare", 4, 50, 104) + "| " + "mf " +
                       Repeat(kSnareBar, 4) + Roll("snare", 4, 50, 100) + "| ff >snare:1 r:3 | ");
    // Bass drum and cymbal.
    p.Voices.push_back("r:4 | r:4 | " + std::string("p ") + Repeat("bassdrum:2 bassdrum:2 | ", 8) + "mp " +
                       Repeat("bassdrum:2 bassdrum:2 | ", 3) +
                       "f bassdrum:1 bassdrum:1 bassdrum:1 bassdrum:1 | " +
                       "ff crash+bassdrum:2 bassdrum:2 | " + Repeat("bassdrum:2 bassdrum:2 | ", 3) +
                       "f bassdrum:2 bassdrum:2 | ff crash+bassdrum:3 r:1 | ");
    return p;
}

}  // namespace

Piece TitleMarch() {
    Piece piece;
    piece.Title = "Kometrix - Title March";
    piece.BeatsPerBar = 4;
    piece.KeySharps = -3;  // C minor
    piece.Minor = true;
    // 96 beats a minute, broadening over the coda.
    piece.Tempo = {{0, 96.0}, {18, 88.0}, {19, 76.0}};
    piece.Parts = {Brass(), Trombones(), Strings(), Tuba(), Timpani(), Percussion()};
    return piece;
}

}  // namespace assets::sound
