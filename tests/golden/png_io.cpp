/*
 * Decodes a PNG file through libpng's simplified API into packed 8-bit RGB and copies it pixel by
 * pixel into a platform::Image, putting libpng's message into *error on failure.
 */
#include "golden/png_io.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace golden {

bool ReadPng(const std::string& path, platform::Image& image, std::string* error) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        if (error) *error = path + ": " + png.message;
        return false;
    }
    png.format = PNG_FORMAT_RGB;
    // PNG_IMAGE_SIZE depends on the format set just above, so the buffer holds width*height*3
    // bytes with no row padding, which the zero row stride passed below assumes.
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
        if (error) *error = path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    const int w = static_cast<int>(png.width), h = static_cast<int>(png.height);
    image.Reset(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Row-major offset into the packed buffer: for width 4, pixel (2, 1) starts at (1*4 +
            // 2)*3 = 18.
            const png_byte* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
            image.Set(x, y, platform::Rgb(p[0], p[1], p[2]));
        }
    return true;
}

}  // namespace golden
