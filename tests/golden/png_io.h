// Reading the golden pictures from PNG files (libpng); they are written with
// the tools' own writer (tools/png_writer.h).
#pragma once

#include <string>

#include "platform/windowing/image.h"

namespace golden {

// False (with the reason in *error) when the file cannot be read or is not
// a PNG; any PNG is accepted and turned into RGB without alpha.
bool ReadPng(const std::string& path, platform::Image& image, std::string* error);

}  // namespace golden
