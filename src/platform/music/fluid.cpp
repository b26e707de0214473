#include "platform/music/fluid.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "platform/music/midi_programs.h"
#include "platform/os/library.h"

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

bool Readable(const char* path) { return std::ifstream(path, std::ios::binary).is_open(); }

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

bool LooksLikeMidi(const std::vector<char>& bytes) {
    return bytes.size() > 14 && std::memcmp(bytes.data(), "MThd", 4) == 0;
}

bool Fluid::Load(std::string* error) {
    void* lib = LoadLibrary(synthesizerLibrary, error);
    if (lib == nullptr) return false;
#define KOMETRIX_FLUID_LOOKUP(name)                                          \
    name = reinterpret_cast<decltype(&::name)>(LibraryFunction(lib, #name)); \
    if (name == nullptr) {                                                   \
        *error = std::string(synthesizerLibrary) + " lacks " #name;          \
        return false;                                                        \
    }
    KOMETRIX_FLUID_FUNCTIONS(KOMETRIX_FLUID_LOOKUP)
#undef KOMETRIX_FLUID_LOOKUP
    return true;
}

FluidSynthesizer MakeSynthesizer(Fluid& fluid, const std::vector<std::string>& fonts, int frequency,
                                 const std::string& firstPiece, std::string* error) {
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
    std::call_once(noDriversOnce, [&fluid] {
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
        *error = "cannot load the soundfont " + (fonts.empty() ? std::string() : fonts.front());
        if (syn != nullptr) fluid.delete_fluid_synth(syn);
        if (s != nullptr) fluid.delete_fluid_settings(s);
        return {};
    }
    return FluidSynthesizer{s, syn};
}

void FreeSynthesizer(Fluid& fluid, FluidSynthesizer& s) {
    if (s.Synth != nullptr) fluid.delete_fluid_synth(s.Synth);
    if (s.Settings != nullptr) fluid.delete_fluid_settings(s.Settings);
    s = {};
}

void SetSynthesizerLibraryForTesting(const char* name) { synthesizerLibrary = name; }

}  // namespace platform
