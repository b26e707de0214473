#include "platform/os/end_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

namespace platform {

namespace {

// Written by the handler, which runs on whichever thread the kernel picked
// (SDL's audio thread, the music worker), and read by the game thread: so
// atomics, not a volatile sig_atomic_t (which orders nothing between
// threads). Lock-free, and so safe in a handler.
std::atomic<int> g_pending{0};
std::atomic<int> g_modal{0};
static_assert(std::atomic<int>::is_always_lock_free);
// While a modal box is up, the handler hands the signal to the box's
// watcher through this pipe (writing is async-signal-safe); a 0 tells the
// watcher the box is gone.
int g_wake[2] = {-1, -1};

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void OnEndSignal(int signal) {
    g_pending = signal;
    if (g_modal != 0 && g_wake[1] >= 0) {
        const auto byte = static_cast<unsigned char>(signal);
        const int saved = errno;
        [[maybe_unused]] const ssize_t n = ::write(g_wake[1], &byte, 1);
        errno = saved;
    }
}

}  // namespace

void CatchEndSignals() {
#ifdef __EMSCRIPTEN__
    // A page gets no signals, and has no thread to watch beside a box.
    return;
#endif
    if (g_wake[0] < 0 && ::pipe2(g_wake, O_CLOEXEC) != 0) g_wake[0] = g_wake[1] = -1;
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    for (int s : kSignals) sigaddset(&action.sa_mask, s);
    action.sa_flags = SA_RESTART;
    for (int s : kSignals) {
        // A signal ignored by whoever started us (nohup) stays ignored.
        struct sigaction old {};
        if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        ::sigaction(s, &action, nullptr);
    }
}

void ThrowIfEndSignal() {
    if (const int s = g_pending; s != 0) throw EndSignal{s};
}

void EndBySignal(int signal) {
    ::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    std::_Exit(128 + signal);  // not reached
}

namespace {

// Waits beside the box for a signal: the last save, and the end by the
// signal, while the game's thread is still held by the box.
void WatchBeside() {
    for (;;) {
        unsigned char byte = 0;
        const ssize_t n = ::read(g_wake[0], &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || byte == 0) return;
        RunLastSave();
        EndBySignal(byte);
    }
}

std::thread g_watcher;  // one box at a time

}  // namespace

ModalScope::ModalScope() {
    g_modal = 1;
    // A signal that came just before the box ends the program now.
    if (const int s = g_pending; s != 0) {
        RunLastSave();
        EndBySignal(s);
    }
    if (g_wake[0] >= 0) g_watcher = std::thread(WatchBeside);
}

ModalScope::~ModalScope() {
    g_modal = 0;
    if (!g_watcher.joinable()) return;
    const unsigned char stop = 0;
    if (::write(g_wake[1], &stop, 1) == 1)
        g_watcher.join();
    else
        g_watcher.detach();
}

}  // namespace platform
