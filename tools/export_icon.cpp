// Writes the desktop icons: the game's ship drawn afresh for each size of
// the hicolor theme, on a transparent background.
//
//   export_icon <output folder>   ->   <folder>/<N>x<N>/kometrix.png
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/art/art.h"
#include "png_writer.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path dir = std::filesystem::path(argv[1]) / name;
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        std::vector<uint8_t> alpha;
        const platform::Image icon = assets::art::PaintIconAt(size, &alpha);
        const std::string path = (dir / "kometrix.png").string();
        if (!tools::WritePngWithAlpha(path, icon, alpha)) {
            std::fprintf(stderr, "export_icon: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
