/*
 * Maps a piece's path to the path of its rendered recording, and turns a setting string into live
 * or recorded music, falling back to the build's default.
 */
#include "platform/music/recordings.h"

#include <cstring>

namespace platform {

std::string RecordingOf(const std::string& midiPath) {
    const size_t slash = midiPath.rfind('/');
    const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    std::string name = midiPath.substr(nameAt);
    const size_t dot = name.rfind('.');
    // Only the last extension goes ("a.b.mid" keeps "a.b"); dot > 0 leaves a name that is all
    // extension, such as ".mid", whole.
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    // "Sound/theme.mid": slash 5, nameAt 6, name "theme", so "Sound/rendered/theme.wav"; with no
    // slash the folder part is empty.
    return midiPath.substr(0, nameAt) + "rendered/" + name + ".wav";
}

MusicSource DefaultMusicSource() {
#if defined(KOMETRIX_RECORDED_MUSIC)
    return MusicSource::Recordings;
#else
    return MusicSource::Synthesizer;
#endif
}

MusicSource ChooseMusicSource(const char* setting, std::string* warning) {
    if (setting == nullptr || *setting == '\0') return DefaultMusicSource();
    if (std::strcmp(setting, "live") == 0) return MusicSource::Synthesizer;
    if (std::strcmp(setting, "rendered") == 0) return MusicSource::Recordings;
    if (warning != nullptr)
        *warning = std::string("kometrix: KOMETRIX_MUSIC is \"") + setting +
                   "\", neither live nor rendered; playing the music " +
                   (DefaultMusicSource() == MusicSource::Recordings ? "rendered" : "live");
    return DefaultMusicSource();
}

}  // namespace platform
