// The signals that ask a program to end: SIGTERM (kill, timeout, a service
// manager), SIGINT (Ctrl+C in the terminal) and SIGHUP (the terminal went
// away). None of them is the player closing the window: the game saves a
// better score and ends at once, without the farewell box.
#pragma once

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

// While a modal box blocks the one thread of the game, a signal cannot be
// seen by the loops; for that time it ends the program at once. Every box is
// shown after the highscore was saved, so nothing is lost.
class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

}  // namespace platform
