#include "platform/sdl_audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <fluidsynth.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/upsample.h"

namespace platform {

namespace {

// The one effect channel: playing on it cuts off whatever plays there, so a
// new effect replaces the one before, as the game's wave player always did.
constexpr int kEffectChannel = 0;

// The synthesizer's gain. FluidSynth's own default is 0.2; our pieces at
// 0.375 peak near half scale and sit some 6 dB under the effects (which peak
// at -3 dBFS). This is the level SDL_mixer gave them at music volume 40.
constexpr float kMusicGain = 40 * 1.2f / 128;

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

}  // namespace

// The music: one synthesizer for the whole run, and the player of the piece
// that is open on the channel.
struct Music {
    enum class State { Loading, Ready, Failed };

    std::mutex mutex;  // guards everything below once the worker runs
    State state = State::Failed;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;  // the open piece, if any
    bool sounding = false;             // the synthesizer has something to render
    std::vector<char> waiting;         // a piece asked for while loading
    int channels = 2;                  // of the device's frames
    std::vector<std::string> fonts;    // what the worker loads
    int frequency = 44100;             // the synthesizer's rate
    bool halfRate = false;             // the device runs at twice `frequency`
    Upsampler2x upsampler;             // doubles the rate for the device
    std::thread worker;                // started by the first piece asked for

    // With the mutex held: a new player on the synthesizer, started once
    // from the beginning of the piece.
    bool StartLocked(const std::vector<char>& midi) {
        fluid_player_t* p = new_fluid_player(synth);
        if (p == nullptr) return false;
        fluid_player_set_loop(p, 1);  // once, never repeated
        if (fluid_player_add_mem(p, midi.data(), midi.size()) != FLUID_OK || fluid_player_play(p) != FLUID_OK) {
            delete_fluid_player(p);
            return false;
        }
        player = p;
        sounding = true;
        upsampler.Reset();  // nothing of an earlier piece leaks in
        return true;
    }

    // With the mutex held: the channel closes; whatever sounds stops at once.
    void StopLocked() {
        waiting.clear();
        if (player == nullptr) return;
        fluid_player_stop(player);
        delete_fluid_player(player);
        player = nullptr;
        fluid_synth_all_sounds_off(synth, -1);
        sounding = false;
        upsampler.Reset();
    }

    // The worker: builds the synthesizer and loads the soundfonts, then
    // starts the piece that may be waiting. No SDL call is made here.
    void Load(std::vector<std::string> fonts, int frequency) {
        fluid_settings_t* s = new_fluid_settings();
        fluid_synth_t* syn = nullptr;
        int loaded = 0;
        if (s != nullptr) {
            fluid_settings_setnum(s, "synth.sample-rate", frequency);
            fluid_settings_setint(s, "synth.polyphony", kPolyphony);
            // Only the instruments a piece selects are read from the font
            // (when it selects them): 6 MB less for our few instruments.
            fluid_settings_setint(s, "synth.dynamic-sample-loading", 1);
            // The player keeps time by the samples rendered, inside the
            // render call, instead of on a timer thread of its own.
            fluid_settings_setstr(s, "player.timing-source", "sample");
            syn = new_fluid_synth(s);
        }
        if (syn != nullptr) {
            for (const std::string& f : fonts)
                if (fluid_synth_sfload(syn, f.c_str(), 1) != FLUID_FAILED) ++loaded;
            fluid_synth_set_gain(syn, kMusicGain);
        }
        if (loaded == 0) {
            std::fprintf(stderr, "kometrix: cannot load the soundfont %s, the music stays silent\n",
                         fonts.empty() ? "" : fonts.front().c_str());
            if (syn != nullptr) delete_fluid_synth(syn);
            if (s != nullptr) delete_fluid_settings(s);
            std::lock_guard<std::mutex> lock(mutex);
            state = State::Failed;
            waiting.clear();
            return;
        }
        std::lock_guard<std::mutex> lock(mutex);
        settings = s;
        synth = syn;
        state = State::Ready;
        if (!waiting.empty()) {
            const std::vector<char> midi = std::move(waiting);
            waiting.clear();
            StartLocked(midi);
        }
    }

    // With the mutex held: `frames` frames of the synthesizer at its own
    // rate into `out` (the device's channel count a frame).
    void Synthesize(int16_t* out, int frames) {
        if (channels >= 2)
            fluid_synth_write_s16(synth, frames, out, 0, channels, out, 1, channels);
        else
            fluid_synth_write_s16(synth, frames, out, 0, 1, out, 0, 1);
    }

    // SDL_mixer's music hook, on SDL's audio thread: the synthesizer writes
    // the device's (silent) buffer before the effects are mixed over it. At
    // half rate it renders into the upsampler's own buffer (sized when the
    // device opened: nothing is allocated here), and the upsampler fills
    // the device's buffer, keeping a frame over when the count is odd.
    static void SDLCALL Render(void* self, Uint8* stream, int len) {
        Music& m = *static_cast<Music*>(self);
        std::lock_guard<std::mutex> lock(m.mutex);
        if (m.synth == nullptr || !m.sounding) return;
        auto* out = reinterpret_cast<int16_t*>(stream);
        const int frames = len / (static_cast<int>(sizeof(int16_t)) * m.channels);
        if (m.halfRate)
            m.upsampler.Fill(out, frames, [&m](int16_t* in, int n) { m.Synthesize(in, n); });
        else
            m.Synthesize(out, frames);
        // A piece that has played to its end and died away costs nothing.
        if (m.player != nullptr && fluid_player_get_status(m.player) == FLUID_PLAYER_DONE &&
            fluid_synth_get_active_voice_count(m.synth) == 0)
            m.sounding = false;
    }
};

struct SdlAudio::Impl {
    bool audioSubsystem = false;  // we started SDL's audio and must stop it
    bool open = false;            // Mix_OpenAudio succeeded
    bool hooked = false;          // the music hook is installed
    Music music;
    std::map<std::string, Mix_Chunk*> chunks;  // effects loaded so far, by path
};

SdlAudio::SdlAudio() : impl_(std::make_unique<Impl>()) {}

SdlAudio::~SdlAudio() {
    Music& m = impl_->music;
    if (impl_->open) {
        Mix_HaltChannel(-1);
        // After this returns the audio thread no longer renders the music.
        if (impl_->hooked) Mix_HookMusic(nullptr, nullptr);
    }
    // The worker is at most one soundfont load from its end.
    if (m.worker.joinable()) m.worker.join();
    {
        std::lock_guard<std::mutex> lock(m.mutex);
        if (m.synth != nullptr) m.StopLocked();
        if (m.synth != nullptr) delete_fluid_synth(m.synth);
        if (m.settings != nullptr) delete_fluid_settings(m.settings);
        m.synth = nullptr;
        m.settings = nullptr;
    }
    if (impl_->open) {
        for (auto& [path, chunk] : impl_->chunks) Mix_FreeChunk(chunk);
        impl_->chunks.clear();
        Mix_CloseAudio();
    }
    if (impl_->audioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::Open(std::string* error) {
    if (impl_->open) return true;
    auto fail = [&](const char* reason) {
        if (error != nullptr)
            *error = "kometrix: no sound device (" + OneLine(reason) + "), playing silently";
        return false;
    };
    if (!impl_->audioSubsystem) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(SDL_GetError());
        impl_->audioSubsystem = true;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        std::string reason = OneLine(Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        impl_->audioSubsystem = false;
        return fail(reason.c_str());
    }
    Mix_AllocateChannels(1);
    impl_->open = true;

    // The music renders into the device's frames as they are: 16-bit, with
    // the device's channel count, at half its rate or at its rate.
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Music& m = impl_->music;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0 || format != AUDIO_S16SYS || channels < 1) {
        if (error != nullptr) *error = "kometrix: the sound device takes no 16-bit sound, the music stays silent";
        return true;
    }
    const std::vector<std::string> fonts = ChooseSoundFonts();
    if (fonts.empty()) {
        if (error != nullptr) *error = "kometrix: no General MIDI soundfont found, the music stays silent";
        return true;
    }
    m.channels = channels;
    m.halfRate = frequency >= kLowestHalvedRate && frequency % 2 == 0 && channels <= Upsampler2x::kMaxChannels;
    m.frequency = m.halfRate ? frequency / 2 : frequency;
    if (m.halfRate) m.upsampler = Upsampler2x(channels);
    m.state = Music::State::Loading;
    Mix_HookMusic(&Music::Render, &m);
    impl_->hooked = true;
    m.fonts = fonts;
    return true;
}

bool SdlAudio::IsOpen() const { return impl_->open; }

bool SdlAudio::MusicOpenAndPlay(const std::string& fullPath) {
    if (!impl_->open || !impl_->hooked) return false;
    Music& m = impl_->music;
    // A few kilobytes, read here; the synthesizer parses them when it starts.
    std::vector<char> midi = ReadWhole(fullPath);
    const bool valid = LooksLikeMidi(midi);
    // The synthesizer is built when the first real piece is asked for
    // (after the first title picture): start-up keeps both cores for itself.
    if (valid && !m.worker.joinable() && m.state == Music::State::Loading)
        m.worker = std::thread([&m] { m.Load(m.fonts, m.frequency); });
    std::lock_guard<std::mutex> lock(m.mutex);
    // One piece at a time: the game always closes first, but never leak.
    m.StopLocked();
    if (m.state == Music::State::Failed || !valid) return false;
    if (m.state == Music::State::Loading) {
        // Starts the moment the synthesizer is ready.
        m.waiting = std::move(midi);
        return true;
    }
    return m.StartLocked(midi);
}

void SdlAudio::MusicClose() {
    if (!impl_->hooked) return;
    Music& m = impl_->music;
    std::lock_guard<std::mutex> lock(m.mutex);
    m.StopLocked();
}

void SdlAudio::PlayEffect(const std::string& fullPath) {
    if (!impl_->open) return;
    Mix_Chunk* chunk = nullptr;
    if (auto it = impl_->chunks.find(fullPath); it != impl_->chunks.end()) {
        chunk = it->second;
    } else {
        // A missing or unreadable file is simply not heard; it is tried
        // again next time, in case it appears.
        chunk = Mix_LoadWAV(fullPath.c_str());
        if (chunk == nullptr) return;
        impl_->chunks.emplace(fullPath, chunk);
    }
    Mix_PlayChannel(kEffectChannel, chunk, 0);
}

}  // namespace platform
