#include "platform/end_signals.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace platform {

namespace {

volatile std::sig_atomic_t g_pending = 0;
volatile std::sig_atomic_t g_modal = 0;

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
