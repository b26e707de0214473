#include "platform/sdl/emscripten/page.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <utility>

namespace platform {

namespace {

constexpr const char* kHomepage = KOMETRIX_HOMEPAGE;
// The folders IndexedDB keeps: the home folder (the settings file under
// .config/kometrix/) and SDL's folder for the player's data
// (SDL_GetPrefPath: /libsdl/kometrix/, the highscore).
constexpr const char* kHome = "/home/web_user";
constexpr const char* kPlayerData = "/libsdl";
// Reading the stored files back takes milliseconds; a browser that never
// answers leaves the game to start with nothing stored.
constexpr int kSyncWaitMs = 5000;

std::chrono::steady_clock::time_point g_lastYield = std::chrono::steady_clock::now();
std::function<bool(int, int)> g_okAt;  // while a box with the homepage is up

void Yield(int ms) {
    emscripten_sleep(static_cast<unsigned>(ms > 0 ? ms : 0));
    g_lastYield = std::chrono::steady_clock::now();
}

}  // namespace

// Called by the page (web/page.js) within a click on the canvas while a
// box is up: whether (x, y), pixels of the canvas, is its OK. The game
// stands in a wait meanwhile, so the box is as the page shows it.
extern "C" EMSCRIPTEN_KEEPALIVE int kometrix_ok_at(int x, int y) { return g_okAt && g_okAt(x, y) ? 1 : 0; }

// The folders mounted where the files are looked for, and read back from
// IndexedDB; Module.kometrixStorage says when that is done.
EM_JS(void, MountStoredFolders, (const char* home, const char* playerData), {
    var folders = [ UTF8ToString(home), UTF8ToString(playerData) ];
    Module['kometrixStorage'] = 'reading';
    try {
        folders.forEach(function(f) { FS.mount(IDBFS, {}, f); });
        FS.syncfs(
            true, function(err) { Module['kometrixStorage'] = err ? 'failed' : 'ready'; });
    } catch (e) {
        Module['kometrixStorage'] = 'failed';
    }
});

// 0 while reading, 1 read, 2 failed.
EM_JS(int, StoredFoldersState, (), {
    var s = Module['kometrixStorage'];
    return s == 'ready' ? 1 : s == 'failed' ? 2 : 0;
});

void StartPage() {
    ::mkdir(kPlayerData, 0777);
    MountStoredFolders(kHome, kPlayerData);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSyncWaitMs);
    int state = 0;
    while ((state = StoredFoldersState()) == 0 && std::chrono::steady_clock::now() < until) Yield(5);
    if (state != 1) std::fprintf(stderr, "kometrix: the browser keeps no files for the game (IndexedDB)\n");
    // The program's folder, with the preloaded Sound folder, is not the
    // player's: the highscore goes to the player's folder, which is kept.
    ::chmod("/", 0555);
}

void PageSleep(int ms) { Yield(ms); }

void PageYieldIfDue() {
    if (std::chrono::steady_clock::now() - g_lastYield >= std::chrono::milliseconds(16)) Yield(0);
}

EM_JS(void, JsStartsFullscreen, (int on), { Module['kometrixPage'].startsFullscreen(on != 0); });
EM_JS(int, JsTakeFullscreenChange, (), { return Module['kometrixPage'].takeFullscreenChange(); });
EM_JS(void, JsBoxShown, (const char* address), { Module['kometrixPage'].boxShown(UTF8ToString(address)); });
EM_JS(void, JsBoxGone, (), { Module['kometrixPage'].boxGone(); });
EM_JS(void, JsOpenUrl, (const char* address), { Module['kometrixPage'].openUrl(UTF8ToString(address)); });
EM_JS(void, JsEnded, (), { Module['kometrixPage'].ended(); });

void PageStartsFullscreen(bool on) { JsStartsFullscreen(on ? 1 : 0); }

bool TakePageFullscreen(bool* on) {
    const int change = JsTakeFullscreenChange();
    if (change < 0) return false;
    *on = change != 0;
    return true;
}

PageBox::PageBox(const std::string& text, std::function<bool(int, int)> okAt) {
    if (text.find(kHomepage) == std::string::npos) return;
    g_okAt = std::move(okAt);
    JsBoxShown(kHomepage);
}

PageBox::~PageBox() {
    g_okAt = nullptr;
    JsBoxGone();
}

void PageOpenUrl(const std::string& address) { JsOpenUrl(address.c_str()); }

void EndPage() { JsEnded(); }

}  // namespace platform
