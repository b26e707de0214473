// The ways the program is asked to end from outside, and what it keeps then.
//
// The signals SIGTERM (kill, timeout, a service manager), SIGINT (Ctrl+C in
// the terminal) and SIGHUP (the terminal went away): none of them is the
// player closing the window. The game saves a better score and ends at
// once, without the farewell box, by that same signal.
//
// The display gone (the X server killed, crashed or restarted, a remote
// display dropped): the window system cannot be used any more, and the
// program cannot unwind either (Xlib's handler for it must not return). It
// saves a better score and ends with status 1.
#pragma once

#include <functional>

namespace platform {

// Thrown out of the event loop when one of the signals has arrived; main()
// saves and ends the program by the same signal.
struct EndSignal {
    int Signal = 0;
};

// Install the handlers (once, before anything else listens for signals).
void CatchEndSignals();
// Throws EndSignal when one of the signals has arrived.
void ThrowIfEndSignal();
// Restores the default action of the signal and raises it, so that the
// caller (a shell, timeout, a service manager) sees the program ended by it.
[[noreturn]] void EndBySignal(int signal);

// The save the program makes when it must end at once, where the loops
// cannot be returned to (a signal while a modal box blocks them, the
// display gone): main() keeps one for as long as the game runs. It is the
// save of the exit sequence, and it runs at most once, whichever way comes
// first; it may need no display.
class LastSave {
public:
    explicit LastSave(std::function<void()> save);
    ~LastSave();
    LastSave(const LastSave&) = delete;
    LastSave& operator=(const LastSave&) = delete;
};
// Runs the last save, once (nothing when none is kept).
void RunLastSave();

// While a modal box blocks the one thread of the game, a signal cannot be
// seen by the loops: for that time a signal makes the last save and ends
// the program by the signal, while the box is still up.
class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

}  // namespace platform
