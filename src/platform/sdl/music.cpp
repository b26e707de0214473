#include "platform/sdl/music.h"

#include <SDL2/SDL.h>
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

#include "platform/music/midi_programs.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/report.h"

namespace platform {

std::vector<char> ReadWhole(const std::string& path) {
    size_t size = 0;
    void* data = SDL_LoadFile(path.c_str(), &size);
    if (data == nullptr) return {};
    std::vector<char> bytes(static_cast<const char*>(data), static_cast<const char*>(data) + size);
    SDL_free(data);
    return bytes;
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

}  // namespace platform
