// The words every room of the platform shares with the game: the keys by
// their virtual-key codes, the events the window system delivers, and the
// answers of a message box. Plain values; nothing of the platform below.
#pragma once

#include <cstdint>

namespace platform {

class Form;

// Virtual-key codes the game uses.
constexpr int VK_BACK = 8;  // Backspace: "Zurueck" on a menu page
constexpr int VK_RETURN = 13;
constexpr int VK_PAUSE = 19;
constexpr int VK_ESCAPE = 27;
constexpr int VK_SPACE = 32;
constexpr int VK_LEFT = 37;
constexpr int VK_UP = 38;
constexpr int VK_RIGHT = 39;
constexpr int VK_DOWN = 40;
constexpr int VK_P = 'P';

struct Event {
    enum class Kind : uint8_t {
        KeyDown,  // Key holds the virtual-key code (auto-repeats included)
        KeyUp,
        Click,  // Target and X, Y (form pixels) name where
        Close,  // the player asked to close the game window
        Timer,  // one tick of the one-second timer (at most one pending)
    };
    Kind Type = Kind::KeyDown;
    int Key = 0;
    Form* Target = nullptr;
    int X = 0, Y = 0;
    bool Repeat = false;  // KeyDown: an auto-repeat of a key held down
};

enum class MessageBoxResult : int { Ok = 1, Cancel = 2 };

}  // namespace platform
