// Sound on SDL's own audio device: one music channel (MIDI through
// FluidSynth and a General MIDI soundfont) and one effect channel, mixed in
// SDL's audio callback: silence, the music, then the effect added at full
// level (clamped, never wrapped). A new effect replaces the one playing and
// starts from its beginning. Effects are WAV files, read once and
// converted to the device's format when first played, and kept by path.
//
// The music never makes a frame wait. FluidSynth is not linked: the worker
// loads the library (dlopen) when the first piece is asked for, so the
// dynamic loader does not map it and its dozens of libraries before the
// first picture. Building the synthesizer and loading the soundfont (50-100
// ms, most of the music's memory) happens once, on that worker thread
// started after the first title picture, so that start-up has both cores
// to itself; the synthesizer is then kept for the whole run. Opening a
// piece only parses the small MIDI file and starts a player on that
// synthesizer (well under a millisecond), so every piece starts from its
// beginning, as a freshly opened file does. A piece asked for before the
// synthesizer is ready starts the moment it is (the first title music, some
// 60-100 ms late); closing the channel before then cancels it.
//
// Threads: the worker makes no SDL call at all, and neither does FluidSynth
// on it (its audio drivers, which would ask SDL for its devices, are never
// registered); it loads FluidSynth, builds the synthesizer, loads the
// soundfont and the instruments of the game's pieces (so that the audio
// thread never reads them from the disk in the middle of a render); then
// the audio thread starts the piece asked for. The game thread never
// waits for the audio thread: PlayMidi and CloseMidi hand their order over
// under a lock held only for that, and SDL's audio thread (the callback
// renders the synthesizer there, at half the device's rate, and doubles the
// rate) carries it out at its next buffer, making or deleting the piece's
// player there; the synthesizer and the player are guarded by a mutex of
// the audio thread and the worker. An effect is handed over in an atomic.
// Nothing is allocated on the audio thread while a piece plays (only at a
// change of piece). The destructor closes the device and joins the worker.
//
// Where the music plays as the recordings made at build time
// (music/recordings.h: KOMETRIX_MUSIC=rendered, or a build for a platform
// without the synthesizer), the worker decodes them instead of building
// the synthesizer, and the audio thread copies the open piece out where the
// synthesizer would have rendered it, at the same rate and through the same
// upsampler: PlayMidi and CloseMidi mean what they mean with the
// synthesizer, and a piece ends where the synthesizer's fell silent.
//
// Everything here fails silently: without a sound device, FluidSynth, a
// soundfont or a file, nothing is heard and nothing else changes. A missing
// device, a missing FluidSynth library, a missing soundfont and a missing
// recording are reported with one line each.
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
    // The piece stands (nothing is rendered, so its player, which keeps
    // time by the samples rendered, stands too) and goes on where it stood.
    void MusicPause(bool paused);
    void PlayEffect(const std::string& fullPath);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
