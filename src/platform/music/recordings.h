// The music as a recording: where a platform that cannot run the
// synthesizer finds the piece the build rendered for it, and which of the
// two ways a run plays its music.
#pragma once

#include <string>

namespace platform {

// The recording of the piece at `midiPath`: Sound/<piece>.mid is
// Sound/rendered/<piece>.wav (a folder of its own, so that no recording can
// take an effect's name). Paths are written with '/', as the game's are.
std::string RecordingOf(const std::string& midiPath);

enum class MusicSource {
    Synthesizer,  // the pieces live, through FluidSynth
    Recordings,   // the recordings made at build time, through the mixer
};

// What the build plays where nobody chose: the recordings where no
// synthesizer can run (Windows, the browser), the synthesizer elsewhere.
MusicSource DefaultMusicSource();

// KOMETRIX_MUSIC=live or =rendered chooses; unset or empty, the build's
// default. Any other value keeps the default and puts one line for stderr
// into *warning (left alone otherwise).
MusicSource ChooseMusicSource(const char* setting, std::string* warning);

}  // namespace platform
