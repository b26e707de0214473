// Renders the game's music into IMA-ADPCM WAV files, with the synthesizer
// set up as the game sets it up (music/fluid.h: the same soundfont, the
// pieces' instruments held ready, the same gain and voices), for the
// platforms that cannot run FluidSynth and play the music as a recording.
//
//   render_music <soundfont> <output folder> <piece.mid>...
//
// Each piece plays once to its end and on until its last voice has died
// away, as the game plays it, and is written as <output folder>/<piece>.wav.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "ima_adpcm.h"
#include "platform/music/fluid.h"
#include "platform/os/files.h"

namespace {

// The rate the game's music runs at: the synthesizer renders at half the
// rate the game asks of its sound device (platform/sdl/audio.cpp), and the
// music hook doubles it. The game's device is stereo.
constexpr int kDeviceRate = 44100;
constexpr int kRate = kDeviceRate / 2;
constexpr int kChannels = 2;

// The game renders the music half a device buffer (1024 frames) at a time
// and looks at the piece's end after each: the recording ends where the
// game's music falls silent.
constexpr int kFramesAStep = 512;

// Longer than any piece of ours by far: a piece that never ends is a fault.
constexpr int64_t kLongestFrames = int64_t{15} * 60 * kRate;

std::vector<char> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The piece from its first note to the end of its last voice, interleaved
// 16-bit stereo at kRate, or empty (with the reason in *error).
std::vector<int16_t> Render(platform::Fluid& fluid, const std::string& font, const std::string& piece,
                            std::string* error) {
    const std::vector<char> midi = ReadBytes(piece);
    if (!platform::LooksLikeMidi(midi)) {
        *error = "cannot read " + piece + " as a MIDI file";
        return {};
    }
    // A synthesizer of its own for every piece: each recording starts from
    // the state a piece meets when the game starts its music, whatever was
    // rendered before it.
    platform::FluidSynthesizer synth = platform::MakeSynthesizer(fluid, {font}, kRate, piece, error);
    if (synth.Synth == nullptr) return {};
    std::vector<int16_t> pcm;
    fluid_player_t* player = fluid.new_fluid_player(synth.Synth);
    if (player == nullptr) {
        *error = "cannot make a MIDI player";
    } else {
        fluid.fluid_player_set_loop(player, 1);  // once, never repeated
        if (fluid.fluid_player_add_mem(player, midi.data(), midi.size()) != FLUID_OK ||
            fluid.fluid_player_play(player) != FLUID_OK) {
            *error = "cannot play " + piece;
        } else {
            for (;;) {
                const size_t at = pcm.size();
                pcm.resize(at + kFramesAStep * kChannels);
                int16_t* out = pcm.data() + at;
                fluid.fluid_synth_write_s16(synth.Synth, kFramesAStep, out, 0, kChannels, out, 1, kChannels);
                if (fluid.fluid_player_get_status(player) == FLUID_PLAYER_DONE &&
                    fluid.fluid_synth_get_active_voice_count(synth.Synth) == 0)
                    break;
                if (static_cast<int64_t>(pcm.size()) / kChannels > kLongestFrames) {
                    *error = piece + " does not end";
                    pcm.clear();
                    break;
                }
            }
            fluid.fluid_player_stop(player);
        }
        fluid.delete_fluid_player(player);
    }
    platform::FreeSynthesizer(fluid, synth);
    if (!error->empty()) pcm.clear();
    return pcm;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: render_music <soundfont> <output folder> <piece.mid>...\n");
        return 2;
    }
    const std::string font = argv[1];
    const std::filesystem::path folder = argv[2];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "render_music: cannot create %s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }
    platform::Fluid fluid;
    std::string why;
    if (!fluid.Load(&why)) {
        std::fprintf(stderr, "render_music: cannot load the synthesizer: %s\n", why.c_str());
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        const std::filesystem::path piece = argv[i];
        why.clear();
        const std::vector<int16_t> pcm = Render(fluid, font, piece.string(), &why);
        if (pcm.empty()) {
            std::fprintf(stderr, "render_music: %s\n", why.empty() ? "nothing rendered" : why.c_str());
            return 1;
        }
        const std::vector<uint8_t> wav = tools::EncodeImaAdpcmWav(
            pcm.data(), static_cast<int64_t>(pcm.size()) / kChannels, kChannels, kRate);
        // Written beside the target and renamed: an interrupted build never
        // leaves half a recording that looks finished.
        const std::filesystem::path target = folder / piece.stem().concat(".wav");
        const std::string_view bytes(reinterpret_cast<const char*>(wav.data()), wav.size());
        if (platform::ReplaceFile(target.string(), bytes, "." + target.filename().string() + ".") != 0) {
            std::fprintf(stderr, "render_music: cannot write %s\n", target.c_str());
            return 1;
        }
    }
    return 0;
}
