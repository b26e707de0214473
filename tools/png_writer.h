// PNG files for the developer tools and the desktop icons, written with
// libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/windowing/image.h"

namespace tools {

// Writes the picture as an opaque 8-bit RGB PNG. False when the image is
// empty or the file cannot be written.
bool WritePng(const std::string& path, const platform::Image& image);
// Writes the picture as an 8-bit RGBA PNG; `alpha` holds one byte per pixel,
// row by row (0 transparent, 255 opaque). False when the image is empty, the
// alpha does not match its size, or the file cannot be written.
bool WritePngWithAlpha(const std::string& path, const platform::Image& image,
                       const std::vector<uint8_t>& alpha);

}  // namespace tools
