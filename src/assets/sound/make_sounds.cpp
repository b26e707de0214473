// Writes the game's sound folder: the three effects and the two pieces of
// music, under the file names the game asks for.
//
//   kometrix_make_sounds <folder>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "assets/sound/effects.h"
#include "assets/sound/music.h"
#include "assets/sound/score.h"
#include "platform/os/files.h"

namespace {

// Written beside the target and renamed, so that an interrupted build never
// leaves half a file that looks finished; a full disk or a file-size limit
// fails the build instead of installing a cut file.
bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return platform::ReplaceFile(path.string(), view, "." + path.filename().string() + ".") == 0;
}

}  // namespace

int main(int argc, char** argv) {
    namespace snd = assets::sound;
    if (argc != 2) {
        std::fprintf(stderr, "usage: kometrix_make_sounds <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "kometrix_make_sounds: cannot create %s: %s\n", folder.c_str(),
                     ec.message().c_str());
        return 1;
    }

    struct Output {
        const char* Name;
        std::vector<uint8_t> Bytes;
    };
    std::vector<Output> outputs;
    try {
        outputs.push_back({"laser.wav", snd::EncodeWav(snd::Finish(snd::LaserShot(), 2.0, 8.0))});
        outputs.push_back({"explsion.wav", snd::EncodeWav(snd::Finish(snd::Explosion(), 2.0, 180.0))});
        outputs.push_back({"Level.wav", snd::EncodeWav(snd::Finish(snd::LevelUp(), 3.0, 40.0))});
        outputs.push_back({"imperial.mid", snd::WriteSmf(snd::TitleMarch())});
        outputs.push_back({"battle.mid", snd::WriteSmf(snd::BattleTheme())});
    } catch (const snd::ScoreError& e) {
        std::fprintf(stderr, "kometrix_make_sounds: %s\n", e.what());
        return 1;
    }
    for (const Output& o : outputs) {
        if (!WriteFile(folder / o.Name, o.Bytes)) {
            std::fprintf(stderr, "kometrix_make_sounds: cannot write %s\n", (folder / o.Name).c_str());
            return 1;
        }
    }
    return 0;
}
