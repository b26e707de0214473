// The floor for start-up comparisons: the least an SDL2 program does to show
// a window of the game's size. It opens an 823 x 468 window, fills it with
// one colour and presents it, once a frame at about 60 frames a second,
// until the window is closed, Escape is pressed or, with --frames N, N
// frames have been shown. It prints nothing.
//
// Exit codes: 0 done, 1 SDL did not start, 2 no window, 3 no window
// surface, 4 bad arguments.

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kWidth = 823;
constexpr int kHeight = 468;
constexpr Uint64 kFrameMs = 16;

bool parse_frames(int argc, char* argv[], long long& frames) {
    frames = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") != 0 || i + 1 >= argc) return false;
        char* end = nullptr;
        frames = std::strtoll(argv[++i], &end, 10);
        if (end == argv[i] || *end != '\0' || frames < 1) return false;
    }
    return true;
}

// True when the program is asked to end: the window closed or Escape.
bool wants_quit(const SDL_Event& e) {
    return e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE);
}

}  // namespace

int main(int argc, char* argv[]) {
    long long frames = -1;
    if (!parse_frames(argc, argv, frames)) return 4;

    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("Kometrix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                          kHeight, SDL_WINDOW_SHOWN);
    if (!window) {
        SDL_Quit();
        return 2;
    }

    int code = 0;
    bool running = true;
    for (long long shown = 0; running && (frames < 0 || shown < frames); ++shown) {
        const Uint64 due = SDL_GetTicks64() + kFrameMs;

        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (wants_quit(e)) running = false;
        if (!running) break;

        // The surface is fetched each frame: it is replaced when the window is resized.
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (!surface) {
            code = 3;
            break;
        }
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0x10, 0x18, 0x48));
        SDL_UpdateWindowSurface(window);

        // Wait out the rest of the frame, waking for any event.
        for (Uint64 now = SDL_GetTicks64(); running && now < due; now = SDL_GetTicks64()) {
            if (SDL_WaitEventTimeout(&e, static_cast<int>(due - now)) && wants_quit(e)) running = false;
        }
    }

    SDL_DestroyWindow(window);
    SDL_Quit();
    return code;
}
