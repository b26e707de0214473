// The two faces the windows are drawn with, carried inside the program:
// DejaVu Sans and DejaVu Sans Bold (from fonts-dejavu-core, embedded at
// build time), standing in for the original sans-serif face. The program
// never looks for a font file at run time.
#pragma once

#include <cstddef>

namespace platform::fonts {

struct Blob {
    const unsigned char* Data = nullptr;
    std::size_t Size = 0;
};

Blob DejaVuSans();
Blob DejaVuSansBold();

}  // namespace platform::fonts
