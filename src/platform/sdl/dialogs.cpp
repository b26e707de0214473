#include "platform/sdl/dialogs.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>

#include "platform/sdl/report.h"
#ifdef __EMSCRIPTEN__
#include "platform/sdl/emscripten/page.h"
#endif

namespace platform {

void SdlDialogs::OpenUrl(const std::string& address) {
#ifdef __EMSCRIPTEN__
    // A new tab of the browser (the page may have opened it already).
    PageOpenUrl(address);
    return;
#endif
    if (SDL_OpenURL(address.c_str()) != 0) ReportOnce(reportedUrl_, "cannot open the web address");
}

std::string SdlDialogs::BasePath() {
    if (basePath_.empty()) {
        if (char* p = SDL_GetBasePath()) {
            basePath_ = p;
            SDL_free(p);
        }
        if (basePath_.empty()) basePath_ = "./";
        // Windows' ends in a backslash.
        if (basePath_.back() != '/' && basePath_.back() != '\\') basePath_ += '/';
    }
    return basePath_;
}

std::string SdlDialogs::PrefPath() {
    if (prefPathTried_) return prefPath_;
    prefPathTried_ = true;
#ifdef _WIN32
    // %APPDATA%\Kometrix\, beside the settings.
    if (char* p = SDL_GetPrefPath("", "Kometrix")) {
        prefPath_ = p;
        SDL_free(p);
    }
    return prefPath_;
#endif
    // An empty or relative XDG_DATA_HOME is to be ignored, but SDL would
    // build "/kometrix/" from it: take the default folder ourselves then.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && xdg[0] != '/') {
        if (home && home[0] == '/') {
            std::error_code ec;
            const std::filesystem::path dir = std::filesystem::path(home) / ".local" / "share" / "kometrix";
            std::filesystem::create_directories(dir, ec);
            if (!ec) prefPath_ = dir.string() + "/";
        }
        return prefPath_;
    }
    if (char* p = SDL_GetPrefPath("", "kometrix")) {
        prefPath_ = p;
        SDL_free(p);
    }
    return prefPath_;
}

}  // namespace platform
