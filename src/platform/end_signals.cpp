#include "platform/end_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>

namespace platform {

namespace {

// Written by the handler, which runs on whichever thread the kernel picked
// (SDL's audio thread, the music worker), and read by the game thread: so
// atomics, not a volatile sig_atomic_t (which orders nothing between
// threads). Lock-free, and so safe in a handler.
std::atomic<int> g_pending{0};
std::atomic<int> g_modal{0};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void OnEndSignal(int signal) {
    if (g_modal != 0) {
        // Only async-signal-safe calls here: back to the default action and
        // end by the signal.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    g_pending = signal;
}

}  // namespace

void CatchEndSignals() {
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

ModalScope::ModalScope() {
    g_modal = 1;
    // A signal that came just before the box ends the program now.
    if (const int s = g_pending; s != 0) {
        ::signal(s, SIG_DFL);
        ::raise(s);
    }
}

ModalScope::~ModalScope() { g_modal = 0; }

}  // namespace platform
