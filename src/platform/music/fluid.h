// The music's synthesizer, as the game sets it up: FluidSynth, loaded while
// the program runs, a General MIDI soundfont, the instruments of the game's
// pieces held ready, and the level the music always had. Nothing here knows
// where the sound goes: the SDL back end renders it into its audio device,
// and a tool can render it into a file the same way.
#pragma once

#include <fluidsynth.h>

#include <string>
#include <vector>

namespace platform {

// Soundfonts the user names in SDL_SOUNDFONTS (separated by ';') win;
// otherwise the first of Debian's General MIDI soundfonts that is
// installed. Empty when there is none to be had.
std::vector<std::string> ChooseSoundFonts();

bool LooksLikeMidi(const std::vector<char>& bytes);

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
    bool Load(std::string* error);
};

// A synthesizer made as the game's music needs it, or nothing (both null).
struct FluidSynthesizer {
    fluid_settings_t* Settings = nullptr;
    fluid_synth_t* Synth = nullptr;
};

// Makes the synthesizer at `frequency` frames a second with the soundfonts
// loaded (those that load), the game's gain, and the instruments of every
// piece in the folder of `firstPiece` held ready. Null, with the reason in
// *error, when no soundfont loads. `fluid` must be loaded. Call from one
// thread at a time; the first call in a process also tells FluidSynth that
// it plays into no audio driver of its own.
FluidSynthesizer MakeSynthesizer(Fluid& fluid, const std::vector<std::string>& fonts, int frequency,
                                 const std::string& firstPiece, std::string* error);
void FreeSynthesizer(Fluid& fluid, FluidSynthesizer& s);

// For the tests: the file name the music synthesizer is loaded from
// (normally "libfluidsynth.so.3"). Call it before the first piece is asked
// for; `name` must outlive every synthesizer loaded.
void SetSynthesizerLibraryForTesting(const char* name);

}  // namespace platform
