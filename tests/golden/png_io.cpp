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
            const png_byte* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
            image.Set(x, y, platform::Rgb(p[0], p[1], p[2]));
        }
    return true;
}

bool WritePng(const std::string& path, const platform::Image& image) {
    if (image.Empty()) return false;
    const int w = image.Width(), h = image.Height();
    std::vector<png_byte> rgb(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = image.At(x, y);
            png_byte* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
            p[0] = static_cast<png_byte>(platform::RedOf(c));
            p[1] = static_cast<png_byte>(platform::GreenOf(c));
            p[2] = static_cast<png_byte>(platform::BlueOf(c));
        }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(w);
    png.height = static_cast<png_uint_32>(h);
    png.format = PNG_FORMAT_RGB;
    // Written to a temporary name and renamed, so a golden picture is never
    // left half written.
    const std::string tmp = path + ".tmp";
    const bool ok = png_image_write_to_file(&png, tmp.c_str(), 0, rgb.data(), 0, nullptr) != 0;
    png_image_free(&png);
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace golden
