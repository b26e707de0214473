// Run-time failures of SDL calls: one line on stderr the first time, and
// the game goes on. Every part of the SDL platform keeps its own flags.
#pragma once

#include <SDL2/SDL.h>

#include <cstdio>

namespace platform {

inline void ReportOnce(bool& reported, const char* what) {
    if (reported) return;
    reported = true;
    std::fprintf(stderr, "kometrix: %s (%s)\n", what, SDL_GetError());
}

}  // namespace platform
