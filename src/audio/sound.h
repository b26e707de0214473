// SoundModul: start a piece of music, stop it, play a sound effect.
//
// Callers name files by a path relative to the program's folder, written
// the old way with backslashes ("\Sound\laser.wav"); the module joins it to
// the folder with the platform's separator. One music channel plays a file
// once and is released only by CloseMidi; effects play in the background on
// one channel, the newest cutting off the one before, and only while the
// "Sound" switch is on. Failures are silent: no device, no soundfont or a
// missing file simply means nothing is heard.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/system.h"

namespace audio {

class SoundModul {
public:
    // `soundSwitch` reads the value of the "Sound" check box (1 = on).
    SoundModul(platform::System& sys, std::function<int()> soundSwitch);

    void PlayMidi(std::string_view path);
    void CloseMidi();
    // The open piece stands while a game is held, and goes on.
    void PauseMidi(bool paused);
    void PlayWav(std::string_view path);

    bool MusicOpen() const { return musicOpen_; }

    // The program's folder joined with a relative path like "\Sound\x.wav".
    static std::string FullPath(const std::string& baseFolder, std::string_view relative);

private:
    platform::System& sys_;
    std::function<int()> soundSwitch_;
    bool musicOpen_ = false;
};

}  // namespace audio
