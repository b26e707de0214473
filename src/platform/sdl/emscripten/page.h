// What only the browser does, for the SDL back end: the page around the
// game (web/shell.html, web/page.js) and the game's side of it. The game's
// loops are the desktop's, blocking; every wait of theirs yields to the
// browser (ASYNCIFY), so that the page draws, hears keys and plays sound
// meanwhile. The SDL back end reaches this room through this header, and
// only in a build for the browser (__EMSCRIPTEN__).
#pragma once

#include <functional>
#include <string>

namespace platform {

// Before SDL starts: the player's folders (the home folder with the
// settings, SDL's folder for the player's data with the highscore) kept in
// the browser's IndexedDB, mounted and read back before the game reads
// them (waits for it, a few seconds at most); the program's folder, where
// the Sound folder is preloaded, read-only as an installed program's.
void StartPage();

// Blocks for ms milliseconds (zero or less: a yield only), letting the
// browser run meanwhile.
void PageSleep(int ms);
// A yield when the game has not yielded for a sixtieth of a second: a loop
// that never waits (a game past level 36 has no pause) still lets the
// browser show its pictures and hear its keys.
void PageYieldIfDue();

// The fullscreen choice is the page's: the browser's fullscreen on the
// game's stage, by F11, Alt+Return or the page's button (only in a key or
// click event of the page's own). The stored choice is taken at the start
// gate's press; TakePageFullscreen says, once per change, what the player
// chose since, for the settings file.
void PageStartsFullscreen(bool on);
bool TakePageFullscreen(bool* on);

// A message box is up (for as long as the object lives): when its text
// names the game's homepage, its OK (Return, Space, or a click where
// `okAt` says OK is, pixels of the canvas) opens the homepage, and the
// page opens it itself within the press, where no pop-up blocker stops
// it. PageOpenUrl then finds it opened and opens nothing more;
// anything else it asks the browser to open in a new tab.
class PageBox {
public:
    PageBox(const std::string& text, std::function<bool(int x, int y)> okAt);
    ~PageBox();
    PageBox(const PageBox&) = delete;
    PageBox& operator=(const PageBox&) = delete;
};
void PageOpenUrl(const std::string& address);

// The program has ended: the page says so and offers to start it again.
void EndPage();

}  // namespace platform
