/*
 * Plays the music either from decoded WAV recordings or from MIDI through a FluidSynth
 * synthesizer, and renders it in the audio callback. Load or LoadRecordings runs at a lowered
 * priority, then, under mutex, hands over the synthesizer or the decoded recordings and sets state
 * to Ready, or to Failed. Post replaces the single pending Order under orderMutex. Render, under
 * mutex, takes that order, stops the current piece, starts the new one, then fills the stream
 * either directly or through the upsampler. The Locked methods are only called with mutex held.
 */
#include "platform/sdl/music.h"

#include <SDL2/SDL.h>
#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "platform/music/midi_programs.h"
#include "platform/os/files.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/report.h"

namespace platform {

// A missing file and an empty file both give an empty vector. SDL's buffer is copied out and freed
// here.
std::vector<char> ReadWhole(const std::string& path) {
    size_t size = 0;
    void* data = SDL_LoadFile(path.c_str(), &size);
    if (data == nullptr) return {};
    std::vector<char> bytes(static_cast<const char*>(data), static_cast<const char*>(data) + size);
    SDL_free(data);
    return bytes;
}

// Decodes a WAV file into the given sample format, channel count and rate; returns false when the
// file cannot be opened, loaded or converted.
bool DecodeWave(const std::string& path, SDL_AudioFormat format, int channels, int frequency,
                std::vector<Uint8>* out) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (file == nullptr) return false;
    SDL_AudioSpec spec{};
    Uint8* wav = nullptr;
    Uint32 length = 0;
    // With freesrc set to 1, SDL closes the file itself, on failure as well as on success.
    if (SDL_LoadWAV_RW(file, 1, &spec, &wav, &length) == nullptr) return false;
    SDL_AudioCVT cvt{};
    const int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, format,
                                        static_cast<Uint8>(channels), frequency);
    bool ok = built >= 0;
    if (ok) {
        // Whole frames of the source only.
        const Uint32 frame = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
        // For 16-bit stereo a frame is 4 bytes, so a length of 1003 bytes is cut to 1000.
        length -= frame > 0 ? length % frame : 0;
        out->assign(wav, wav + length);
        if (built > 0) {
            // SDL converts in place, so the buffer must hold len_mult times the input first;
            // len_cvt then gives the bytes actually produced.
            out->resize(static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult));
            cvt.buf = out->data();
            cvt.len = static_cast<int>(length);
            ok = SDL_ConvertAudio(&cvt) == 0;
            if (ok) out->resize(static_cast<size_t>(cvt.len_cvt));
        }
        // Whole frames of the target only, so that mixing never shifts
        // the channels.
        const size_t targetFrame = SDL_AUDIO_BITSIZE(format) / 8 * static_cast<size_t>(channels);
        // For AUDIO_S16SYS and two channels targetFrame is 4, so a converted size of 4098 bytes
        // becomes 4096.
        out->resize(out->size() - out->size() % targetFrame);
    }
    SDL_FreeWAV(wav);
    return ok;
}

// The recordings are kept by their file name: all lie in one folder, and
// a path can be spelt with either separator on Windows.
std::string RecordingName(const std::string& path) { return Utf8Of(PathOf(path).filename()); }

bool Music::StartLocked(const Order& order) {
    if (source == MusicSource::Recordings) {
        // Recordings are looked up by their file name only, not by their folder.
        const auto it = recordings.find(RecordingName(order.recording));
        if (it == recordings.end()) return false;
        recording = &it->second;
        recordingAt = 0;
        sounding = true;
        paused = false;
        upsampler.Reset();
        return true;
    }
    const std::vector<char>& midi = order.midi;
    fluid_player_t* p = fluid.new_fluid_player(synth);
    if (p == nullptr) return false;
    fluid.fluid_player_set_loop(p, 1);  // once, never repeated
    if (fluid.fluid_player_add_mem(p, midi.data(), midi.size()) != FLUID_OK ||
        fluid.fluid_player_play(p) != FLUID_OK) {
        // On failure the player is freed, and the member player stays null after StopLocked.
        fluid.delete_fluid_player(p);
        return false;
    }
    player = p;
    sounding = true;
    paused = false;
    upsampler.Reset();  // nothing of an earlier piece leaks in
    return true;
}

void Music::StopLocked() {
    if (recording != nullptr) {
        recording = nullptr;
        sounding = false;
        upsampler.Reset();
    }
    if (player == nullptr) return;
    fluid.fluid_player_stop(player);
    fluid.delete_fluid_player(player);
    player = nullptr;
    // Channel -1 means every channel: notes still ringing from the stopped player are cut.
    fluid.fluid_synth_all_sounds_off(synth, -1);
    sounding = false;
    upsampler.Reset();
}

void Music::FailLocked() { state = State::Failed; }

void Music::Post(bool start, std::vector<char> midi, std::string recording) {
    // The old order is moved into `replaced`, so its buffers are destroyed after the lock is
    // released and not while Render waits.
    Order replaced;
    {
        std::lock_guard<std::mutex> lock(orderMutex);
        replaced = std::move(order);
        // There is one slot, so a newer Post overwrites an order not yet taken; Render only ever
        // sees the latest one.
        order = Order{true, start, std::move(midi), std::move(recording)};
    }
}

namespace {

// The game's passes come first: on a machine with few cores the worker's
// loading waits for them, not they for it (the title music starts a little
// later instead).
void WorkAfterTheGame() {
#ifdef __linux__
    // Only the calling thread is lowered, to nice 10, because the tid is given and not the
    // process.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#elif defined(_WIN32)
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_LOW);
#endif
}

}  // namespace

void Music::LoadRecordings(const std::string& first) {
    WorkAfterTheGame();
    const std::filesystem::path firstPath = PathOf(first);
    // The first piece goes first in the list and is the only one whose failure is reported; other
    // files that cannot be read are skipped without a word.
    std::vector<std::filesystem::path> paths{firstPath};
    std::error_code ec;
    // A folder error simply ends the scan; the first piece is still decoded.
    for (std::filesystem::directory_iterator it(firstPath.parent_path(), ec), end; !ec && it != end;
         it.increment(ec))
        if (it->path().extension() == ".wav" && it->path().filename() != firstPath.filename())
            paths.push_back(it->path());
    // Decoding happens without the lock; under the lock only the finished map is moved in, so
    // Render is held up briefly.
    std::map<std::string, std::vector<int16_t>> decoded;
    for (const std::filesystem::path& path : paths) {
        std::vector<Uint8> bytes;
        if (!DecodeWave(Utf8Of(path), AUDIO_S16SYS, channels, frequency, &bytes)) {
            if (path == firstPath)
                std::fprintf(stderr, "kometrix: cannot read the recorded music %s, the music stays silent\n",
                             first.c_str());
            continue;
        }
        std::vector<int16_t>& samples = decoded[RecordingName(Utf8Of(path))];
        // A trailing odd byte is dropped.
        samples.resize(bytes.size() / sizeof(int16_t));
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
    }
    std::lock_guard<std::mutex> lock(mutex);
    recordings = std::move(decoded);
    state = State::Ready;
}

void Music::Load(std::vector<std::string> fonts, int frequency, const std::string& firstPiece) {
    WorkAfterTheGame();
    std::string why;
    // After a failure the state is Failed, and from then on Render returns without writing to the
    // stream.
    if (!fluid.Load(&why)) {
        std::fprintf(stderr, "kometrix: cannot load the music synthesizer (%s), the music stays silent\n",
                     OneLine(why.c_str()).c_str());
        std::lock_guard<std::mutex> lock(mutex);
        FailLocked();
        return;
    }
    FluidSynthesizer made = MakeSynthesizer(fluid, fonts, frequency, firstPiece, &why);
    if (made.Synth == nullptr) {
        std::fprintf(stderr, "kometrix: %s, the music stays silent\n", why.c_str());
        std::lock_guard<std::mutex> lock(mutex);
        FailLocked();
        return;
    }
    std::lock_guard<std::mutex> lock(mutex);
    settings = made.Settings;
    synth = made.Synth;
    state = State::Ready;
}

void Music::Synthesize(int16_t* out, int frames) {
    if (source == MusicSource::Recordings) {
        // Counts are in samples: 512 frames of stereo mean 1024 samples.
        const size_t wanted = static_cast<size_t>(frames) * static_cast<size_t>(channels);
        const size_t left = recording == nullptr ? 0 : recording->size() - recordingAt;
        const size_t n = std::min(wanted, left);
        if (n > 0) std::memcpy(out, recording->data() + recordingAt, n * sizeof(int16_t));
        // Past the end of the recording, the rest of the buffer is filled with zeros.
        std::fill(out + n, out + wanted, int16_t{0});
        recordingAt += n;
        return;
    }
    // For stereo, the left samples go to offset 0 and the right ones to offset 1, each with a
    // stride of one frame.
    if (channels >= 2)
        fluid.fluid_synth_write_s16(synth, frames, out, 0, channels, out, 1, channels);
    else
        fluid.fluid_synth_write_s16(synth, frames, out, 0, 1, out, 0, 1);
}

void Music::Render(Uint8* stream, int len) {
    std::lock_guard<std::mutex> lock(mutex);
    // An order posted before loading ends stays pending until state is Ready.
    if (state != State::Ready) return;
    Order taken;
    {
        std::lock_guard<std::mutex> handover(orderMutex);
        if (order.pending) taken = std::move(order);
        // Moving the order copies its bool, so pending is cleared here explicitly; otherwise the
        // same order would be taken again.
        order.pending = false;
    }
    if (taken.pending) {
        StopLocked();
        // An order with start false only stops the piece. If StartLocked fails, sounding stays
        // false from StopLocked.
        if (taken.start) StartLocked(taken);
    }
    if (!sounding || paused) return;
    auto* out = reinterpret_cast<int16_t*>(stream);
    // Bytes become frames: 4096 bytes of 16-bit stereo give 4096 / (2 * 2) = 1024 frames.
    const int frames = len / (static_cast<int>(sizeof(int16_t)) * channels);
    if (halfRate)
        upsampler.Fill(out, frames, [this](int16_t* in, int n) { Synthesize(in, n); });
    else
        Synthesize(out, frames);
    // A piece that has played to its end and died away costs nothing. A
    // recording ends where the synthesizer fell silent when it was made.
    if (recording != nullptr && recordingAt >= recording->size()) sounding = false;
    // The finished player stays allocated until the next order; only sounding is cleared, which
    // skips synthesis.
    if (player != nullptr && fluid.fluid_player_get_status(player) == FLUID_PLAYER_DONE &&
        fluid.fluid_synth_get_active_voice_count(synth) == 0)
        sounding = false;
}

}  // namespace platform
