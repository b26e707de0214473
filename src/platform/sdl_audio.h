// Sound on SDL2_mixer: one music channel (MIDI through FluidSynth and the
// General MIDI soundfont) and one effect channel.
//
// Everything here fails silently: without a sound device, a soundfont or a
// file, nothing is heard and nothing else changes.
#pragma once

#include <memory>
#include <string>

namespace platform {

class SdlAudio {
public:
    SdlAudio();
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the audio device. Returns false (and leaves every call a no-op)
    // when there is none; `error` then holds one line for stderr.
    bool Open(std::string* error);
    bool IsOpen() const;

    bool MusicOpenAndPlay(const std::string& fullPath);
    void MusicClose();
    void PlayEffect(const std::string& fullPath);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
