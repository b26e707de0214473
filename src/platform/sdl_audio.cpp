#include "platform/sdl_audio.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <fluidsynth.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/midi_programs.h"
#include "platform/upsample.h"

namespace platform {

namespace {

// The device we ask for: CD rate, 16-bit, stereo, 1024 frames a callback
// (23 ms). SDL may hand us another rate or channel count; the music renders
// at whatever we get, and the effects are converted to it when loaded.
constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kFrames = 1024;

// The synthesizer's gain. FluidSynth's own default is 0.2; our pieces at
// 0.375 peak near half scale and sit some 6 dB under the effects (which peak
// at -3 dBFS, added at full level). This is the level the music always had
// (volume 40 of 128 on the former mixer).
constexpr float kMusicGain = 40 * 1.2f / 128;

// The MIDI synthesizer is loaded when the music is first asked for, not
// linked: FluidSynth and what it pulls in (glib, libsndfile, JACK,
// PulseAudio ...) cost the dynamic loader several milliseconds before the
// first picture, and a machine without it still gets its effects.
const char* synthesizerLibrary = "libfluidsynth.so.3";

// Voices the synthesizer may sound at once. Our pieces need at most 83
// (measured over both); FluidSynth's default of 256 costs 1.3 MB more.
constexpr int kPolyphony = 128;

// The synthesizer renders at half the device's rate and the music hook
// doubles it: that halves the cost of the music, nearly all of what the
// audio thread does, and changes practically nothing that is heard. Our
// soundfont's samples are recorded at 22 kHz or less, so our pieces carry
// almost nothing above a quarter of the device's rate (the title music
// -47 dB, the battle music -32 dB). Below this device rate a quarter of it
// would cut into what is heard: there the synthesizer keeps the device's rate.
constexpr int kLowestHalvedRate = 32000;

// General MIDI soundfonts as Debian installs them, leanest first. TimGM6mb
// (a dependency of the package) loads in well under 0.1 s; FluidR3 takes
// about 0.6 s and 140 MB more.
const char* const kSoundFonts[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf3/default-GM.sf3",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
};

bool Readable(const char* path) {
    SDL_RWops* f = SDL_RWFromFile(path, "rb");
    if (f == nullptr) return false;
    SDL_RWclose(f);
    return true;
}

// Soundfonts the user names in SDL_SOUNDFONTS (separated by ';') win;
// otherwise the first one of the list above that is installed. Empty when
// there is none to be had.
std::vector<std::string> ChooseSoundFonts() {
    std::vector<std::string> fonts;
    const char* fromUser = std::getenv("SDL_SOUNDFONTS");
    if (fromUser != nullptr && *fromUser != '\0') {
        std::string all = fromUser;
        size_t start = 0;
        while (start <= all.size()) {
            size_t end = all.find(';', start);
            if (end == std::string::npos) end = all.size();
            std::string one = all.substr(start, end - start);
            if (!one.empty() && Readable(one.c_str())) fonts.push_back(one);
            start = end + 1;
        }
        return fonts;
    }
    for (const char* path : kSoundFonts) {
        if (Readable(path)) {
            fonts.emplace_back(path);
            break;
        }
    }
    return fonts;
}

// One line for stderr: SDL's reason without line breaks.
std::string OneLine(const char* reason) {
    std::string s = reason != nullptr ? reason : "";
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

// The whole of a small file, or nothing when it cannot be read.
std::vector<char> ReadWhole(const std::string& path) {
    size_t size = 0;
    void* data = SDL_LoadFile(path.c_str(), &size);
    if (data == nullptr) return {};
    std::vector<char> bytes(static_cast<const char*>(data), static_cast<const char*>(data) + size);
    SDL_free(data);
    return bytes;
}

bool LooksLikeMidi(const std::vector<char>& bytes) {
    return bytes.size() > 14 && std::memcmp(bytes.data(), "MThd", 4) == 0;
}

// The instruments of every piece in the folder of the first piece asked
// for: the game's pieces lie together in its sound folder. Read with the
// standard library, not SDL (this runs on the music worker). A piece of
// over a megabyte is none of ours and is passed over.
std::vector<MidiInstrument> InstrumentsOfPiecesBeside(const std::string& piece) {
    namespace fs = std::filesystem;
    std::vector<MidiInstrument> all;
    std::error_code ec;
    const fs::path folder = fs::path(piece).parent_path();
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code statError;
        if (it->path().extension() != ".mid" || !it->is_regular_file(statError) ||
            it->file_size(statError) > (1u << 20) || statError)
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::vector<MidiInstrument> some = InstrumentsOf(bytes.data(), bytes.size());
        all.insert(all.end(), some.begin(), some.end());
    }
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

}  // namespace

// The FluidSynth functions we use, looked up in the library once it is
// loaded. Types and signatures come from the header.
struct Fluid {
// clang-format off
#define KOMETRIX_FLUID_FUNCTIONS(X)                                                                 \
    X(new_fluid_settings) X(delete_fluid_settings) X(fluid_settings_setnum) X(fluid_settings_setint) \
    X(fluid_settings_setstr) X(new_fluid_synth) X(delete_fluid_synth) X(fluid_synth_sfload)          \
    X(fluid_synth_set_gain) X(fluid_synth_write_s16) X(fluid_synth_all_sounds_off)                   \
    X(fluid_synth_get_active_voice_count) X(new_fluid_player) X(delete_fluid_player)                 \
    X(fluid_player_set_loop) X(fluid_player_add_mem) X(fluid_player_play) X(fluid_player_stop)       \
    X(fluid_player_get_status) X(fluid_audio_driver_register) X(fluid_synth_pin_preset)
// clang-format on
#define KOMETRIX_FLUID_MEMBER(name) decltype(&::name) name = nullptr;
    KOMETRIX_FLUID_FUNCTIONS(KOMETRIX_FLUID_MEMBER)
#undef KOMETRIX_FLUID_MEMBER

    // Loads the library and every function; on failure `error` says why.
    // The library stays loaded to the end of the process: glib, under it,
    // must never be unloaded.
    bool Load(std::string* error) {
        void* lib = dlopen(synthesizerLibrary, RTLD_NOW | RTLD_LOCAL);
        if (lib == nullptr) {
            const char* why = dlerror();
            *error = why != nullptr ? why : synthesizerLibrary;
            return false;
        }
#define KOMETRIX_FLUID_LOOKUP(name)                                 \
    name = reinterpret_cast<decltype(&::name)>(dlsym(lib, #name));  \
    if (name == nullptr) {                                          \
        *error = std::string(synthesizerLibrary) + " lacks " #name; \
        return false;                                               \
    }
        KOMETRIX_FLUID_FUNCTIONS(KOMETRIX_FLUID_LOOKUP)
#undef KOMETRIX_FLUID_LOOKUP
        return true;
    }
};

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
        std::vector<char> midi;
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

    // With the mutex held: a new player on the synthesizer, started once
    // from the beginning of the piece.
    bool StartLocked(const std::vector<char>& midi) {
        fluid_player_t* p = fluid.new_fluid_player(synth);
        if (p == nullptr) return false;
        fluid.fluid_player_set_loop(p, 1);  // once, never repeated
        if (fluid.fluid_player_add_mem(p, midi.data(), midi.size()) != FLUID_OK ||
            fluid.fluid_player_play(p) != FLUID_OK) {
            fluid.delete_fluid_player(p);
            return false;
        }
        player = p;
        sounding = true;
        paused = false;
        upsampler.Reset();  // nothing of an earlier piece leaks in
        return true;
    }

    // With the mutex held: the channel closes; whatever sounds stops at once.
    void StopLocked() {
        if (player == nullptr) return;
        fluid.fluid_player_stop(player);
        fluid.delete_fluid_player(player);
        player = nullptr;
        fluid.fluid_synth_all_sounds_off(synth, -1);
        sounding = false;
        upsampler.Reset();
    }

    // With the mutex held: the music can never sound in this run.
    void FailLocked() { state = State::Failed; }

    // On the game thread: hands an order over (the one it replaces, if not
    // yet carried out, is freed here, not under the lock).
    void Post(bool start, std::vector<char> midi) {
        Order replaced;
        {
            std::lock_guard<std::mutex> lock(orderMutex);
            replaced = std::move(order);
            order = Order{true, start, std::move(midi)};
        }
    }

    // The worker: loads FluidSynth, builds the synthesizer, loads the
    // soundfonts and the instruments of the game's pieces; a piece asked
    // for meanwhile starts at the audio thread's next buffer. No SDL call is
    // made on this thread, by us or by FluidSynth (see below).
    void Load(std::vector<std::string> fonts, int frequency, const std::string& firstPiece) {
        // The game's passes come first: on a machine with few cores the
        // loading waits for them, not they for it (the title music starts
        // a little later instead).
#ifdef __linux__
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
        std::string why;
        if (!fluid.Load(&why)) {
            std::fprintf(stderr, "kometrix: cannot load the music synthesizer (%s), the music stays silent\n",
                         OneLine(why.c_str()).c_str());
            std::lock_guard<std::mutex> lock(mutex);
            FailLocked();
            return;
        }
        // FluidSynth's settings ask every audio driver it was built with for
        // its options. Its SDL2 driver (2.3.1, Debian 12) then calls
        // SDL_WasInit and, SDL's audio being up in the game, lists SDL's audio
        // devices (SDL_GetNumAudioDevices, SDL_GetAudioDeviceName) on this
        // thread; versions before 2.2 even called SDL_Init and
        // SDL_QuitSubSystem there. The synthesizer only renders into our own
        // buffers, so no driver is registered at all: the settings then probe
        // nothing. Allowed only while no other thread is inside FluidSynth
        // and no FluidSynth object lives: so once a process, by the first
        // worker, before anything of FluidSynth is built.
        static std::once_flag noDriversOnce;
        std::call_once(noDriversOnce, [this] {
            const char* noDrivers[] = {nullptr};
            fluid.fluid_audio_driver_register(noDrivers);
        });
        fluid_settings_t* s = fluid.new_fluid_settings();
        fluid_synth_t* syn = nullptr;
        int loaded = 0;
        if (s != nullptr) {
            fluid.fluid_settings_setnum(s, "synth.sample-rate", frequency);
            fluid.fluid_settings_setint(s, "synth.polyphony", kPolyphony);
            // Only the instruments a piece selects are read from the font
            // (when it selects them): 6 MB less for our few instruments.
            fluid.fluid_settings_setint(s, "synth.dynamic-sample-loading", 1);
            // The player keeps time by the samples rendered, inside the
            // render call, instead of on a timer thread of its own.
            fluid.fluid_settings_setstr(s, "player.timing-source", "sample");
            syn = fluid.new_fluid_synth(s);
        }
        std::vector<int> fontIds;
        if (syn != nullptr) {
            for (const std::string& f : fonts) {
                const int id = fluid.fluid_synth_sfload(syn, f.c_str(), 1);
                if (id != FLUID_FAILED) fontIds.push_back(id);
            }
            loaded = static_cast<int>(fontIds.size());
            fluid.fluid_synth_set_gain(syn, kMusicGain);
        }
        // The instruments of the pieces are loaded now and kept (pinned):
        // otherwise the synthesizer reads an instrument's samples from the
        // disk when a piece first selects it, inside the render call on the
        // audio thread (4-13 ms at every change of piece, measured), which
        // makes that buffer late for the device.
        // The font loaded last is searched first, as the synthesizer does.
        if (loaded > 0) {
            for (const MidiInstrument& i : InstrumentsOfPiecesBeside(firstPiece))
                for (auto id = fontIds.rbegin(); id != fontIds.rend(); ++id)
                    if (fluid.fluid_synth_pin_preset(syn, *id, i.Bank, i.Program) == FLUID_OK) break;
        }
        if (loaded == 0) {
            std::fprintf(stderr, "kometrix: cannot load the soundfont %s, the music stays silent\n",
                         fonts.empty() ? "" : fonts.front().c_str());
            if (syn != nullptr) fluid.delete_fluid_synth(syn);
            if (s != nullptr) fluid.delete_fluid_settings(s);
            std::lock_guard<std::mutex> lock(mutex);
            FailLocked();
            return;
        }
        std::lock_guard<std::mutex> lock(mutex);
        settings = s;
        synth = syn;
        state = State::Ready;
    }

    // With the mutex held: `frames` frames of the synthesizer at its own
    // rate into `out` (the device's channel count a frame).
    void Synthesize(int16_t* out, int frames) {
        if (channels >= 2)
            fluid.fluid_synth_write_s16(synth, frames, out, 0, channels, out, 1, channels);
        else
            fluid.fluid_synth_write_s16(synth, frames, out, 0, 1, out, 0, 1);
    }

    // On SDL's audio thread: the synthesizer writes the device's (silent)
    // buffer before the effect is mixed over it. At half rate it renders
    // into the upsampler's own buffer (sized when the device opened:
    // nothing is allocated here), and the upsampler fills the device's
    // buffer, keeping a frame over when the count is odd.
    //
    // The game thread's order is carried out first: the player of a piece
    // is made and deleted here, at a change of piece only (two a game), so
    // that nothing the game thread does waits for the synthesizer.
    void Render(Uint8* stream, int len) {
        std::lock_guard<std::mutex> lock(mutex);
        if (synth == nullptr) return;
        Order taken;
        {
            std::lock_guard<std::mutex> handover(orderMutex);
            if (order.pending) taken = std::move(order);
            order.pending = false;
        }
        if (taken.pending) {
            StopLocked();
            if (taken.start) StartLocked(taken.midi);
        }
        if (!sounding || paused) return;
        auto* out = reinterpret_cast<int16_t*>(stream);
        const int frames = len / (static_cast<int>(sizeof(int16_t)) * channels);
        if (halfRate)
            upsampler.Fill(out, frames, [this](int16_t* in, int n) { Synthesize(in, n); });
        else
            Synthesize(out, frames);
        // A piece that has played to its end and died away costs nothing.
        if (player != nullptr && fluid.fluid_player_get_status(player) == FLUID_PLAYER_DONE &&
            fluid.fluid_synth_get_active_voice_count(synth) == 0)
            sounding = false;
    }
};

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
        SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
        if (file == nullptr) return false;
        SDL_AudioSpec spec{};
        Uint8* wav = nullptr;
        Uint32 length = 0;
        if (SDL_LoadWAV_RW(file, 1, &spec, &wav, &length) == nullptr) return false;
        SDL_AudioCVT cvt{};
        const int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, have.format,
                                            have.channels, have.freq);
        bool ok = built >= 0;
        if (ok) {
            // Whole frames of the source only.
            const Uint32 frame = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
            length -= frame > 0 ? length % frame : 0;
            effect->data.assign(wav, wav + length);
            if (built > 0) {
                effect->data.resize(static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult));
                cvt.buf = effect->data.data();
                cvt.len = static_cast<int>(length);
                ok = SDL_ConvertAudio(&cvt) == 0;
                if (ok) effect->data.resize(static_cast<size_t>(cvt.len_cvt));
            }
            // Whole frames of the device only, so that the mixing never
            // shifts the channels.
            const size_t deviceFrame = SDL_AUDIO_BITSIZE(have.format) / 8 * have.channels;
            effect->data.resize(effect->data.size() - effect->data.size() % deviceFrame);
        }
        SDL_FreeWAV(wav);
        return ok;
    }
};

void SetSynthesizerLibraryForTesting(const char* name) { synthesizerLibrary = name; }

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
    const std::vector<std::string> fonts = ChooseSoundFonts();
    if (fonts.empty()) {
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
