// The two faces the windows are drawn with, carried inside the program:
// Liberation Sans and Liberation Sans Bold (from fonts-liberation2, SIL Open
// Font License 1.1, embedded at build time). They keep the proportions of the
// sans-serif face the layouts were measured in. The program never looks for
// a font file at run time.
#pragma once

#include <cstddef>

namespace platform::fonts {

struct Blob {
    const unsigned char* Data = nullptr;
    std::size_t Size = 0;
};

Blob LiberationSans();
Blob LiberationSansBold();

}  // namespace platform::fonts
