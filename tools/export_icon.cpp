// Writes the window icon as PNG at 32, 64 and 128 pixels (whole-pixel
// scaling keeps its crisp look) for the desktop's icon theme.
#include <cstdio>
#include <filesystem>
#include <string>

#include "assets/sprite_store.h"
#include "png_writer.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const assets::WindowArt art = assets::LoadWindowArt();
    for (int size : {32, 64, 128}) {
        const std::filesystem::path dir = std::filesystem::path(argv[1]) / (std::to_string(size) + "x" + std::to_string(size));
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        platform::Image scaled(size, size);
        platform::StretchCopy(scaled, platform::Rect{0, 0, size, size}, art.Icon);
        const std::string path = (dir / "kometrix.png").string();
        if (!tools::WritePng(path, scaled)) {
            std::fprintf(stderr, "export_icon: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
