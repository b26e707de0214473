// The game's music as readable note text, and the Standard MIDI File
// writer that turns it into "imperial.mid" and "battle.mid".
//
// A voice is a line of tokens separated by blanks:
//   C4:1      a note, pitch name and octave (C4 is MIDI key 60), one beat
//   Eb3+G3:2  a chord: pitches joined by '+', two beats
//   F#5:0.5'  a trailing ' plays it short (staccato); a trailing ~ holds
//             it to the full length (legato)
//   >D5:0.75  a leading '>' accents the note
//   kick:1    drum names on the drum channel (see DrumKey)
//   r:1.5     a rest
//   mf        dynamics pp p mp mf f ff fff, or v<n> for a velocity 1..127
//   oct-1     shift the following pitches by octaves (oct+0 resets)
//   |         a bar line: every bar must hold exactly BeatsPerBar beats
// Lengths are in beats (quarter notes) and may be written 0.25, 1.5 etc.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace assets::sound {

constexpr int kTicksPerBeat = 480;  // SMF division: ticks per quarter note
constexpr int kDrumChannel = 9;     // General MIDI channel 10, counted from 0

struct Part {
    std::string Name;
    int Channel = 0;                  // 0..15
    int Program = 0;                  // General MIDI number counted from 1; 0 sends none
    int Volume = 100;                 // controller 7
    int Pan = 64;                     // controller 10
    int Reverb = 40;                  // controller 91
    double Gate = 0.9;                // share of a note's length that sounds
    std::vector<std::string> Voices;  // note text, all voices on this channel
};

struct TempoChange {
    int Bar = 0;  // counted from 0
    double Bpm = 120;
};

struct Piece {
    std::string Title;
    int BeatsPerBar = 4;
    int KeySharps = 0;  // key signature: sharps (> 0) or flats (< 0)
    bool Minor = false;
    std::vector<TempoChange> Tempo;  // the first one at bar 0
    std::vector<Part> Parts;
};

struct NoteEvent {
    int64_t Start = 0;   // ticks
    int64_t Length = 0;  // ticks
    int Key = 60;
    int Velocity = 80;
};

// A voice parsed into notes; Bars and Ticks give its length.
struct ParsedVoice {
    std::vector<NoteEvent> Notes;
    int Bars = 0;
    int64_t Ticks = 0;
};

// Faults in the note text: the message names the token and the bar.
class ScoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// MIDI key of a pitch name like "C4", "F#5", "Bb2" (C4 = 60), or of a drum
// name ("kick", "snare", ...). Throws ScoreError for anything else.
int PitchKey(const std::string& name);
int DrumKey(const std::string& name);

ParsedVoice ParseVoice(const std::string& text, int beatsPerBar, double gate, bool drums);

// The whole piece as a format-1 Standard MIDI File: a conductor track (title,
// time and key signature, tempo map) and one track per part. Every voice
// must have the same number of bars.
std::vector<uint8_t> WriteSmf(const Piece& piece);

// Helpers for writing scores.
std::string Repeat(const std::string& bars, int times);
// A roll: strokes every `step` beats for `beats` beats, the velocity rising
// (or falling) evenly from `fromVelocity` to `toVelocity`, where it stays.
std::string Roll(const std::string& pitch, double beats, int fromVelocity, int toVelocity,
                 double step = 0.25);

}  // namespace assets::sound
