#include "platform/sdl/audio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/music/recordings.h"
#include "platform/music/upsample.h"
#include "platform/os/files.h"
#include "platform/sdl/music.h"
#include "platform/sdl/report.h"

namespace platform {

namespace {

// The device we ask for: CD rate, 16-bit, stereo, 1024 frames a callback
// (23 ms). SDL may hand us another rate or channel count; the music renders
// at whatever we get, and the effects are converted to it when loaded.
constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kFrames = 1024;

// The synthesizer renders at half the device's rate and the music hook
// doubles it: that halves the cost of the music, nearly all of what the
// audio thread does, and changes practically nothing that is heard. Our
// soundfont's samples are recorded at 22 kHz or less, so our pieces carry
// almost nothing above a quarter of the device's rate (the title music
// -47 dB, the battle music -32 dB). Below this device rate a quarter of it
// would cut into what is heard: there the synthesizer keeps the device's rate.
constexpr int kLowestHalvedRate = 32000;

}  // namespace

// One effect, converted to the device's format when it was loaded.
struct Effect {
    std::vector<Uint8> data;
};

struct SdlAudio::Impl {
    bool audioSubsystem = false;   // we started SDL's audio and must stop it
    SDL_AudioDeviceID device = 0;  // open when not 0
    SDL_AudioSpec have{};          // what the device takes
    bool musicOn = false;          // a soundfont was found: the music may play
    Music music;
    std::map<std::string, Effect> effects;  // effects loaded so far, by path (never moved)

    // The one effect channel. A new effect replaces the one before, from
    // its start, as the game's wave player always did. The game thread
    // hands the new one over in `next` without a lock (SDL holds the
    // device's lock across the whole callback, music included, and the game
    // thread would wait for that); only the audio thread touches the rest.
    std::atomic<const Effect*> next{nullptr};
    const Effect* playing = nullptr;
    size_t playedBytes = 0;

    // SDL's audio callback: silence, the music, then the effect added at
    // full level, each sample clamped to the 16-bit range instead of
    // wrapping (SDL_MixAudioFormat at SDL_MIX_MAXVOLUME adds and clamps).
    // Nothing is allocated here while a piece plays.
    static void SDLCALL Callback(void* self, Uint8* stream, int len) {
        Impl& a = *static_cast<Impl*>(self);
        SDL_memset(stream, a.have.silence, static_cast<size_t>(len));
        if (a.musicOn) a.music.Render(stream, len);
        if (const Effect* e = a.next.exchange(nullptr)) {
            a.playing = e;
            a.playedBytes = 0;
        }
        if (a.playing == nullptr) return;
        const std::vector<Uint8>& data = a.playing->data;
        const size_t n = std::min(static_cast<size_t>(len), data.size() - a.playedBytes);
        SDL_MixAudioFormat(stream, data.data() + a.playedBytes, a.have.format, static_cast<Uint32>(n),
                           SDL_MIX_MAXVOLUME);
        a.playedBytes += n;
        if (a.playedBytes >= data.size()) {
            a.playing = nullptr;
            a.playedBytes = 0;
        }
    }

    // A WAV file in the device's format, or false when the file is missing,
    // unreadable or not a wave SDL can read.
    bool LoadEffect(const std::string& path, Effect* effect) const {
        return DecodeWave(path, have.format, have.channels, have.freq, &effect->data);
    }

    // Where the music plays as recordings: the missing ones said once.
    bool reportedRecording = false;

    // The piece's recording, from its beginning: decoded by the worker that
    // the first piece asked for starts, and started at the audio thread's
    // next buffer once it is ready, as the synthesizer's pieces are. A
    // piece without a recording stays silent and is said once.
    bool OpenRecording(const std::string& midiPath) {
        const std::string path = RecordingOf(midiPath);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(PathOf(path), ec)) {
            if (!reportedRecording)
                std::fprintf(stderr, "kometrix: no recorded music at %s, the music stays silent\n",
                             path.c_str());
            reportedRecording = true;
            music.Post(false, {});
            return false;
        }
        if (!music.worker.joinable() && music.state == Music::State::Loading) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
            music.LoadRecordings(path);  // a page without threads decodes here, once
#else
            music.worker = std::thread([this, path] { music.LoadRecordings(path); });
#endif
        }
        if (music.state == Music::State::Failed) {
            music.Post(false, {});
            return false;
        }
        music.Post(true, {}, path);
        return true;
    }
};

SdlAudio::SdlAudio() : impl_(std::make_unique<Impl>()) {}

SdlAudio::~SdlAudio() {
    Music& m = impl_->music;
    // After this returns the audio thread is gone: no music, no effect.
    if (impl_->device != 0) SDL_CloseAudioDevice(impl_->device);
    impl_->device = 0;
    // The worker is at most one soundfont load from its end.
    if (m.worker.joinable()) m.worker.join();
    {
        std::lock_guard<std::mutex> lock(m.mutex);
        if (m.synth != nullptr) m.StopLocked();
        if (m.synth != nullptr) m.fluid.delete_fluid_synth(m.synth);
        if (m.settings != nullptr) m.fluid.delete_fluid_settings(m.settings);
        m.synth = nullptr;
        m.settings = nullptr;
    }
    impl_->playing = nullptr;
    impl_->next = nullptr;
    impl_->effects.clear();
    if (impl_->audioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::Open(std::string* error) {
    if (impl_->device != 0) return true;
    auto fail = [&](const char* reason) {
        if (error != nullptr)
            *error = "kometrix: no sound device (" + OneLine(reason) + "), playing silently";
        return false;
    };
    if (!impl_->audioSubsystem) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(SDL_GetError());
        impl_->audioSubsystem = true;
    }
    // Always 16-bit; the device's own rate and channel count are taken as
    // they come (SDL would otherwise convert every buffer on its thread).
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = kChannels;
    want.samples = kFrames;
    want.callback = &Impl::Callback;
    want.userdata = impl_.get();
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(
        nullptr, 0, &want, &impl_->have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device == 0) {
        std::string reason = OneLine(SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        impl_->audioSubsystem = false;
        return fail(reason.c_str());
    }
    impl_->device = device;

    // The music renders into the device's frames as they are: 16-bit, with
    // the device's channel count, at half its rate or at its rate. The
    // callback does not run yet (the device is paused until the end).
    Music& m = impl_->music;
    const int frequency = impl_->have.freq, channels = impl_->have.channels;
    std::string warning;
    m.source = ChooseMusicSource(std::getenv("KOMETRIX_MUSIC"), &warning);
    if (!warning.empty()) std::fprintf(stderr, "%s\n", warning.c_str());
    const std::vector<std::string> fonts =
        m.source == MusicSource::Synthesizer ? ChooseSoundFonts() : std::vector<std::string>{};
    if (m.source == MusicSource::Synthesizer && fonts.empty()) {
        if (error != nullptr) *error = "kometrix: no General MIDI soundfont found, the music stays silent";
    } else {
        m.channels = channels;
        m.halfRate =
            frequency >= kLowestHalvedRate && frequency % 2 == 0 && channels <= Upsampler2x::kMaxChannels;
        m.frequency = m.halfRate ? frequency / 2 : frequency;
        if (m.halfRate) m.upsampler = Upsampler2x(channels);
        m.state = Music::State::Loading;
        m.fonts = fonts;
        impl_->musicOn = true;
    }
    SDL_PauseAudioDevice(device, 0);
    return true;
}

bool SdlAudio::IsOpen() const { return impl_->device != 0; }

bool SdlAudio::MusicOpenAndPlay(const std::string& fullPath) {
    if (impl_->device == 0 || !impl_->musicOn) return false;
    Music& m = impl_->music;
    if (m.source == MusicSource::Recordings) return impl_->OpenRecording(fullPath);
    // A few kilobytes, read here; the synthesizer parses them when it starts.
    std::vector<char> midi = ReadWhole(fullPath);
    const bool valid = LooksLikeMidi(midi);
    // The synthesizer is built when the first real piece is asked for
    // (after the first title picture): start-up keeps both cores for itself.
    if (valid && !m.worker.joinable() && m.state == Music::State::Loading)
        m.worker = std::thread([&m, fullPath] { m.Load(m.fonts, m.frequency, fullPath); });
    // One piece at a time: the game always closes first, but never leak.
    if (m.state == Music::State::Failed || !valid) {
        m.Post(false, {});
        return false;
    }
    // Starts at the audio thread's next buffer, or as soon as the
    // synthesizer is ready.
    m.Post(true, std::move(midi));
    return true;
}

void SdlAudio::MusicClose() {
    if (!impl_->musicOn) return;
    impl_->music.Post(false, {});
}

// The game thread never takes the render's lock: the flag is read by the
// audio thread at its next buffer.
void SdlAudio::MusicPause(bool paused) {
    if (!impl_->musicOn) return;
    impl_->music.paused.store(paused);
}

void SdlAudio::PlayEffect(const std::string& fullPath) {
    if (impl_->device == 0) return;
    auto it = impl_->effects.find(fullPath);
    if (it == impl_->effects.end()) {
        // A missing or unreadable file is simply not heard; it is tried
        // again next time, in case it appears.
        Effect effect;
        if (!impl_->LoadEffect(fullPath, &effect)) return;
        it = impl_->effects.emplace(fullPath, std::move(effect)).first;
    }
    impl_->next.store(&it->second);
}

}  // namespace platform
