#include "audio/sound.h"

namespace audio {

SoundModul::SoundModul(platform::System& sys, std::function<int()> soundSwitch)
    : sys_(sys), soundSwitch_(std::move(soundSwitch)) {}

std::string SoundModul::FullPath(const std::string& baseFolder, std::string_view relative) {
    std::string out = baseFolder;
    // The relative paths are written with a leading backslash; the folder
    // already ends in a separator.
    size_t i = 0;
    while (i < relative.size() && (relative[i] == '\\' || relative[i] == '/')) ++i;
    if (!out.empty() && out.back() != '/' && out.back() != '\\') out.push_back('/');
    for (; i < relative.size(); ++i) out.push_back(relative[i] == '\\' ? '/' : relative[i]);
    return out;
}

void SoundModul::PlayMidi(std::string_view path) {
    // The old service never opened a file while another one was open: the
    // callers always close first. Keep that promise even if one does not.
    if (musicOpen_) return;
    musicOpen_ = sys_.MusicOpenAndPlay(FullPath(sys_.BasePath(), path));
}

void SoundModul::CloseMidi() {
    if (!musicOpen_) return;
    sys_.MusicClose();
    musicOpen_ = false;
}

void SoundModul::PauseMidi(bool paused) {
    if (musicOpen_) sys_.MusicPause(paused);
}

// Quirk: A missing sound is silence
// The platform plays nothing for a file it cannot load; there is no alert
// sound to put in its place.
void SoundModul::PlayWav(std::string_view path) {
    if (soundSwitch_() != 1) return;
    sys_.PlayEffect(FullPath(sys_.BasePath(), path));
}

}  // namespace audio
