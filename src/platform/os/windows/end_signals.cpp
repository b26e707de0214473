#include "platform/os/end_signals.h"

#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace platform {

namespace {

// Windows has no SIGTERM or SIGHUP for a program: a console's Ctrl+C and
// Ctrl+Break, its window closed, the user logging off or the machine
// shutting down reach the console's control handler instead, on a thread
// of their own. They keep a better score and end the program, as the
// signals do on Linux: Ctrl+C and Ctrl+Break as SIGINT, the rest as SIGTERM.
// The game's windows get WM_ENDSESSION for the last two (the SDL back end's
// Windows room hands that here by EndBySignal).
std::atomic<int> g_pending{0};
std::atomic<int> g_modal{0};

BOOL WINAPI OnControl(DWORD kind) {
    const bool interrupt = kind == CTRL_C_EVENT || kind == CTRL_BREAK_EVENT;
    const int signal = interrupt ? SIGINT : SIGTERM;
    g_pending = signal;
    // A modal box holds the game's thread: this thread saves and ends.
    if (g_modal != 0) {
        RunLastSave();
        EndBySignal(signal);
    }
    // Ctrl+C: the game's loop sees it at its next pass and ends the program.
    if (interrupt) return TRUE;
    // The console closing, a log-off, a shutdown: the process ends as soon
    // as this returns, and the system allows five seconds. The game's loop
    // gets them to save and end; what it has not done by then is done here.
    for (int waited = 0; waited < 4000 && g_modal == 0; waited += 10) Sleep(10);
    RunLastSave();
    EndBySignal(signal);
}

}  // namespace

void CatchEndSignals() { SetConsoleCtrlHandler(OnControl, TRUE); }

void ThrowIfEndSignal() {
    if (const int s = g_pending; s != 0) throw EndSignal{s};
}

void EndBySignal(int signal) {
    // What a console shows for a program ended by Ctrl+C; else the POSIX
    // shells' 128 + the signal.
    ExitProcess(signal == SIGINT ? STATUS_CONTROL_C_EXIT : static_cast<UINT>(128 + signal));
}

ModalScope::ModalScope() {
    g_modal = 1;
    // A signal that came just before the box ends the program now.
    if (const int s = g_pending; s != 0) {
        RunLastSave();
        EndBySignal(s);
    }
}

ModalScope::~ModalScope() { g_modal = 0; }

}  // namespace platform
