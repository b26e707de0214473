/*
 * Turns a platform::Image, with or without a per-pixel alpha buffer, into a PNG file through
 * libpng's simplified write interface. Both public functions call one private writer, which
 * unpacks each packed pixel into 8-bit RGB or RGBA bytes and writes them to a temporary file
 * before renaming it.
 */
#include "png_writer.h"

#include <png.h>

#include <cstdio>

namespace tools {

namespace {

bool Write(const std::string& path, const platform::Image& image, const std::vector<uint8_t>* alpha) {
    if (image.Empty()) return false;
    const size_t pixels = static_cast<size_t>(image.Width()) * static_cast<size_t>(image.Height());
    // The alpha must hold exactly width times height bytes; a 16x16 icon needs 256. On a mismatch,
    // nothing is written.
    if (alpha && alpha->size() != pixels) return false;
    const int channels = alpha ? 4 : 3;
    // Bytes go row by row, `channels` per pixel, so a 2x2 RGBA image takes 16 bytes.
    std::vector<uint8_t> bytes(pixels * static_cast<size_t>(channels));
    for (size_t i = 0; i < pixels; ++i) {
        const uint32_t c = image.Data()[i];
        uint8_t* out = &bytes[i * static_cast<size_t>(channels)];
        out[0] = static_cast<uint8_t>(platform::RedOf(c));
        out[1] = static_cast<uint8_t>(platform::GreenOf(c));
        out[2] = static_cast<uint8_t>(platform::BlueOf(c));
        if (alpha) out[3] = (*alpha)[i];
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.Width());
    png.height = static_cast<png_uint_32>(image.Height());
    png.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // Write to a temporary name and rename, so that a failed write never
    // leaves a cut file under the real name.
    const std::string temp = path + ".tmp";
    // A row stride of 0 lets libpng work out each row's length from the width and format.
    const bool ok = png_image_write_to_file(&png, temp.c_str(), 0, bytes.data(), 0, nullptr) != 0;
    png_image_free(&png);
    // A failed write or rename removes the temporary file and returns false.
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool WritePng(const std::string& path, const platform::Image& image) { return Write(path, image, nullptr); }

bool WritePngWithAlpha(const std::string& path, const platform::Image& image,
                       const std::vector<uint8_t>& alpha) {
    return Write(path, image, &alpha);
}

}  // namespace tools
