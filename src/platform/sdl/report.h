// Run-time failures of SDL calls: one line on stderr the first time, and
// the game goes on. Every part of the SDL platform keeps its own flags.
#pragma once

#include <SDL2/SDL.h>

#include <cstdio>
#include <string>

namespace platform {

inline void ReportOnce(bool& reported, const char* what) {
    if (reported) return;
    reported = true;
    std::fprintf(stderr, "kometrix: %s (%s)\n", what, SDL_GetError());
}

// One line for stderr: SDL's reason (or the dynamic loader's) without line
// breaks.
inline std::string OneLine(const char* reason) {
    std::string s = reason != nullptr ? reason : "";
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

}  // namespace platform
