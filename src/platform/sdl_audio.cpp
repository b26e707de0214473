#include "platform/sdl_audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cstdlib>
#include <map>

namespace platform {

namespace {

// The one effect channel: playing on it cuts off whatever plays there, so a
// new effect replaces the one before, as the game's wave player always did.
constexpr int kEffectChannel = 0;

// SDL_mixer drives FluidSynth at a gain of volume/128, five times
// FluidSynth's own default of 0.2 at full volume, and our pieces would clip.
// At 40 the music peaks near half scale and sits some 6 dB under the
// effects (which peak at -3 dBFS).
constexpr int kMusicVolume = 40;

// General MIDI soundfonts as Debian installs them, leanest first. On its
// own SDL_mixer 2.6 takes /usr/share/sounds/sf3/default-GM.sf3 (else
// FluidR3_GM.sf2) and ignores SDL_SOUNDFONTS unless SDL_FORCE_SOUNDFONTS is
// set. That alternative points at FluidR3 once fluid-soundfont-gm is
// installed, and then every music start takes about 0.6 s and 140 MB more.
// Naming the font ourselves makes TimGM6mb (under 0.1 s) the choice
// whenever it is there, without any setting by the player.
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

// A soundfont the user names in SDL_SOUNDFONTS wins; otherwise the first
// one of the list above that is installed. Without any, MIDI music stays
// silent.
void ChooseSoundFont() {
    const char* fromUser = std::getenv("SDL_SOUNDFONTS");
    if (fromUser != nullptr && *fromUser != '\0') {
        Mix_SetSoundFonts(fromUser);
        return;
    }
    for (const char* path : kSoundFonts) {
        if (Readable(path)) {
            Mix_SetSoundFonts(path);
            return;
        }
    }
}

// One line for stderr: SDL's reason without line breaks.
std::string OneLine(const char* reason) {
    std::string s = reason != nullptr ? reason : "";
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

}  // namespace

struct SdlAudio::Impl {
    bool audioSubsystem = false;  // we started SDL's audio and must stop it
    bool mixInit = false;         // Mix_Init was called
    bool open = false;            // Mix_OpenAudio succeeded
    Mix_Music* music = nullptr;
    std::map<std::string, Mix_Chunk*> chunks;  // effects loaded so far, by path
};

SdlAudio::SdlAudio() : impl_(std::make_unique<Impl>()) {}

SdlAudio::~SdlAudio() {
    if (impl_->open) {
        Mix_HaltChannel(-1);
        MusicClose();
        for (auto& [path, chunk] : impl_->chunks) Mix_FreeChunk(chunk);
        impl_->chunks.clear();
        Mix_CloseAudio();
    }
    if (impl_->mixInit) Mix_Quit();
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
    // Without MIDI support only the music is silent; the effects still play.
    Mix_Init(MIX_INIT_MID);
    impl_->mixInit = true;
    ChooseSoundFont();
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        std::string reason = OneLine(Mix_GetError());
        Mix_Quit();
        impl_->mixInit = false;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        impl_->audioSubsystem = false;
        return fail(reason.c_str());
    }
    Mix_AllocateChannels(1);
    Mix_VolumeMusic(kMusicVolume);
    impl_->open = true;
    return true;
}

bool SdlAudio::IsOpen() const { return impl_->open; }

bool SdlAudio::MusicOpenAndPlay(const std::string& fullPath) {
    if (!impl_->open) return false;
    // One piece at a time: the game always closes first, but never leak.
    MusicClose();
    impl_->music = Mix_LoadMUS(fullPath.c_str());
    if (impl_->music == nullptr) return false;
    // Played once, to its end, never repeated.
    if (Mix_PlayMusic(impl_->music, 0) != 0) {
        MusicClose();
        return false;
    }
    return true;
}

void SdlAudio::MusicClose() {
    if (impl_->music == nullptr) return;
    Mix_HaltMusic();
    Mix_FreeMusic(impl_->music);
    impl_->music = nullptr;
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
