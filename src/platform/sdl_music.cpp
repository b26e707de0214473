#include "platform/sdl_music.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <fluidsynth.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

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

#include "platform/midi_programs.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_report.h"

namespace platform {

namespace {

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

bool Fluid::Load(std::string* error) {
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

bool Music::StartLocked(const std::vector<char>& midi) {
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

void Music::StopLocked() {
    if (player == nullptr) return;
    fluid.fluid_player_stop(player);
    fluid.delete_fluid_player(player);
    player = nullptr;
    fluid.fluid_synth_all_sounds_off(synth, -1);
    sounding = false;
    upsampler.Reset();
}

void Music::FailLocked() { state = State::Failed; }

void Music::Post(bool start, std::vector<char> midi) {
    Order replaced;
    {
        std::lock_guard<std::mutex> lock(orderMutex);
        replaced = std::move(order);
        order = Order{true, start, std::move(midi)};
    }
}

void Music::Load(std::vector<std::string> fonts, int frequency, const std::string& firstPiece) {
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

void Music::Synthesize(int16_t* out, int frames) {
    if (channels >= 2)
        fluid.fluid_synth_write_s16(synth, frames, out, 0, channels, out, 1, channels);
    else
        fluid.fluid_synth_write_s16(synth, frames, out, 0, 1, out, 0, 1);
}

void Music::Render(Uint8* stream, int len) {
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

void SetSynthesizerLibraryForTesting(const char* name) { synthesizerLibrary = name; }

}  // namespace platform
