// Sound on SDL2_mixer: one music channel (MIDI through FluidSynth and a
// General MIDI soundfont) and one effect channel.
//
// The music never makes a frame wait. Building the synthesizer and loading
// the soundfont (50-100 ms, most of the music's memory) happens once, on a
// worker thread started when the first piece is asked for (after the first
// title picture, so that start-up has both cores to itself); the
// synthesizer is then kept for the whole run. Opening a piece only parses
// the small MIDI file and starts a player on that synthesizer (well under a
// millisecond), so every piece starts from its beginning, as a freshly
// opened file does. A piece asked for before the synthesizer is ready
// starts the moment it is (the first title music, some 60-100 ms late);
// closing the channel before then cancels it.
//
// Threads: the worker makes no SDL or SDL_mixer call at all; it builds the
// FluidSynth synthesizer, loads the soundfont and, once done, starts a
// piece that is waiting. Everything the worker, the game thread and SDL's
// audio thread (the music hook renders the synthesizer there, at half the
// device's rate, and doubles the rate) share is guarded by one mutex. The
// destructor joins the worker.
//
// Everything here fails silently: without a sound device, a soundfont or a
// file, nothing is heard and nothing else changes. A missing device and a
// missing soundfont are reported with one line each.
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

    // Opens the audio device and chooses the soundfont. Returns
    // false (and leaves every call a no-op) when there is no device; `error`
    // then holds one line for stderr. With a device but no soundfont it
    // returns true (the effects play) and puts that line into `error`.
    bool Open(std::string* error);
    bool IsOpen() const;

    // Opens a MIDI file on the music channel and starts it once. True when
    // the piece plays or will play as soon as the synthesizer is ready.
    bool MusicOpenAndPlay(const std::string& fullPath);
    void MusicClose();
    void PlayEffect(const std::string& fullPath);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
