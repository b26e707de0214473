// Reading and writing the golden pictures as PNG files (libpng), 8-bit RGB.
#pragma once

#include <string>

#include "platform/image.h"

namespace golden {

// False (with the reason in *error) when the file cannot be read or is not
// a PNG; any PNG is accepted and turned into RGB without alpha.
bool ReadPng(const std::string& path, platform::Image& image, std::string* error);
// False when the file cannot be written.
bool WritePng(const std::string& path, const platform::Image& image);

}  // namespace golden
