// The music channel of SdlAudio (platform/sdl/audio.h): FluidSynth, loaded
// with dlopen by a worker thread when the first piece is asked for, renders
// the open piece on SDL's audio thread into the device's buffer, at half the
// device's rate, doubled by an upsampler. Where the music plays as the
// recordings made at build time (music/recordings.h), the worker decodes
// them instead, and the audio thread copies the open one out in the place
// of the synthesizer's render, through the same upsampler.
#pragma once

#include <SDL2/SDL.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/music/fluid.h"
#include "platform/music/recordings.h"
#include "platform/music/upsample.h"

namespace platform {

// The whole of a small file, or nothing when it cannot be read.
std::vector<char> ReadWhole(const std::string& path);

// The name a recording is kept by: its file name.
std::string RecordingName(const std::string& path);

// A WAV file (any format SDL_LoadWAV reads, IMA-ADPCM included) converted
// to `format` with `channels` at `frequency`, whole frames only; false when
// the file is missing, unreadable or not a wave SDL can read. Makes no call
// that needs SDL's audio to be up: any thread may decode.
bool DecodeWave(const std::string& path, SDL_AudioFormat format, int channels, int frequency,
                std::vector<Uint8>* out);

// The music: one synthesizer for the whole run, and the player of the piece
// that is open on the channel.
struct Music {
    enum class State { Loading, Ready, Failed };

    // What the game thread asks of the channel: a piece to start, or none
    // (closed). Handed over under its own lock, which is only ever held to
    // move the order in or out, never across any work: the game thread
    // never waits for a render. The audio thread carries the order out at
    // its next buffer once the synthesizer is ready; a newer order replaces
    // one not yet carried out (a piece closed before it started never sounds).
    struct Order {
        bool pending = false;
        bool start = false;
        std::vector<char> midi;  // the piece, from the synthesizer
        std::string recording;   // the piece, from the recordings
    };
    std::mutex orderMutex;
    Order order;

    std::atomic<State> state{State::Failed};  // Loading until the worker is done
    std::mutex mutex;                         // the synthesizer and the player: audio thread and worker only
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;  // the open piece, if any
    bool sounding = false;             // the synthesizer has something to render
    std::atomic<bool> paused{false};   // the piece stands (a game is held); set by the game thread
    int channels = 2;                  // of the device's frames
    std::vector<std::string> fonts;    // what the worker loads
    int frequency = 44100;             // the synthesizer's rate
    bool halfRate = false;             // the device runs at twice `frequency`
    Upsampler2x upsampler;             // doubles the rate for the device
    std::thread worker;                // started by the first piece asked for
    Fluid fluid;                       // set by the worker before `synth`

    // Where the pieces come from; chosen when the device opens.
    MusicSource source = MusicSource::Synthesizer;
    // The recordings, decoded by the worker into the frames the
    // synthesizer would render (16-bit, `channels` a frame, at `frequency`)
    // and kept for the run, by file name (RecordingName). The open one plays from `recordingAt`
    // (samples, not frames).
    std::map<std::string, std::vector<int16_t>> recordings;
    const std::vector<int16_t>* recording = nullptr;
    size_t recordingAt = 0;

    // With the mutex held: a new player on the synthesizer, or the piece's
    // recording, started once from the beginning of the piece.
    bool StartLocked(const Order& order);

    // With the mutex held: the channel closes; whatever sounds stops at once.
    void StopLocked();

    // With the mutex held: the music can never sound in this run.
    void FailLocked();

    // On the game thread: hands an order over (the one it replaces, if not
    // yet carried out, is freed here, not under the lock).
    void Post(bool start, std::vector<char> midi, std::string recording = {});

    // The worker: loads FluidSynth, builds the synthesizer, loads the
    // soundfonts and the instruments of the game's pieces; a piece asked
    // for meanwhile starts at the audio thread's next buffer. No SDL call is
    // made on this thread, by us or by FluidSynth (see Load's body).
    void Load(std::vector<std::string> fonts, int frequency, const std::string& firstPiece);

    // The worker, where the music plays as recordings: decodes every
    // recording in the folder of `first` (that one first), a few tens of
    // milliseconds for our two pieces. SDL's decoder is the only SDL it
    // calls.
    void LoadRecordings(const std::string& first);

    // With the mutex held: `frames` frames of the synthesizer (or of the
    // recording) at its own rate into `out` (the device's channel count a
    // frame).
    void Synthesize(int16_t* out, int frames);

    // On SDL's audio thread: the synthesizer writes the device's (silent)
    // buffer before the effect is mixed over it. At half rate it renders
    // into the upsampler's own buffer (sized when the device opened:
    // nothing is allocated here), and the upsampler fills the device's
    // buffer, keeping a frame over when the count is odd.
    //
    // The game thread's order is carried out first: the player of a piece
    // is made and deleted here, at a change of piece only (two a game), so
    // that nothing the game thread does waits for the synthesizer.
    void Render(Uint8* stream, int len);
};

}  // namespace platform
