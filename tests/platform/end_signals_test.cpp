// The signals that ask the program to end: each is caught and handed to the
// loops as EndSignal; the program then ends by that same signal; while a
// modal box blocks the loops, a signal makes the last save and ends the
// program while the box is up; and a signal its starter ignores (nohup)
// stays ignored. Each case runs in a child process of its own.

#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "platform/os/end_signals.h"

namespace {

class EndSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(EndSignalTest, IsCaughtAndThrownToTheLoops) {
    const int sig = GetParam();
    EXPECT_EXIT(
        {
            platform::CatchEndSignals();
            platform::ThrowIfEndSignal();  // nothing yet
            std::raise(sig);
            try {
                platform::ThrowIfEndSignal();
            } catch (const platform::EndSignal& e) {
                ::_exit(e.Signal == sig ? 0 : 2);
            }
            ::_exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_P(EndSignalTest, TheProgramEndsByTheSignal) {
    const int sig = GetParam();
    EXPECT_EXIT(
        {
            platform::CatchEndSignals();
            platform::EndBySignal(sig);
        },
        ::testing::KilledBySignal(sig), "");
}

// The box holds the game's thread (here: a long sleep); the signal makes
// the last save and ends the program by the signal while the box is up.
TEST_P(EndSignalTest, DuringAModalBoxTheLastSaveRunsAndTheSignalEndsTheProgram) {
    const int sig = GetParam();
    EXPECT_EXIT(
        {
            platform::CatchEndSignals();
            const platform::LastSave save([] { std::fputs("last save\n", stderr); });
            const platform::ModalScope modal;
            std::raise(sig);
            std::this_thread::sleep_for(std::chrono::seconds(20));
            ::_exit(0);
        },
        ::testing::KilledBySignal(sig), "^last save\n$");
}

TEST_P(EndSignalTest, OneThatCameJustBeforeTheBoxEndsTheProgramAsTheBoxOpens) {
    const int sig = GetParam();
    EXPECT_EXIT(
        {
            platform::CatchEndSignals();
            const platform::LastSave save([] { std::fputs("last save\n", stderr); });
            std::raise(sig);
            const platform::ModalScope modal;
            ::_exit(0);
        },
        ::testing::KilledBySignal(sig), "^last save\n$");
}

// A box that closes before any signal leaves nothing behind: a signal after
// it reaches the loops, and the last save is main()'s to make.
TEST_P(EndSignalTest, AfterTheBoxTheSignalGoesToTheLoopsAgain) {
    const int sig = GetParam();
    EXPECT_EXIT(
        {
            platform::CatchEndSignals();
            const platform::LastSave save([] { std::fputs("last save\n", stderr); });
            { const platform::ModalScope modal; }
            std::raise(sig);
            try {
                platform::ThrowIfEndSignal();
            } catch (const platform::EndSignal& e) {
                ::_exit(e.Signal == sig ? 0 : 2);
            }
            ::_exit(3);
        },
        ::testing::ExitedWithCode(0), "^$");
}

// The kernel hands a signal for the process to any thread that does not
// block it: SDL's audio thread, the music worker. The loops on the game
// thread must see it all the same (and, under ThreadSanitizer, without a
// race between the handler on that thread and the game thread).
TEST_P(EndSignalTest, OneCaughtOnAnotherThreadReachesTheLoops) {
    const int sig = GetParam();
    EXPECT_EXIT(
        {
            platform::CatchEndSignals();
            // The other thread waits as the game's other threads do (the music
            // worker on its condition, SDL's audio thread in the device's
            // calls): blocked, not busy.
            std::mutex mutex;
            std::condition_variable wake;
            bool done = false;
            std::thread other([&] {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return done; });
            });
            ::pthread_kill(other.native_handle(), sig);
            int code = 3;
            for (int i = 0; i < 5000 && code == 3; ++i) {
                try {
                    platform::ThrowIfEndSignal();
                } catch (const platform::EndSignal& e) {
                    code = e.Signal == sig ? 0 : 2;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            {
                const std::lock_guard lock(mutex);
                done = true;
            }
            wake.notify_one();
            other.join();
            ::_exit(code);
        },
        ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignalTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             switch (info.param) {
                                 case SIGTERM: return std::string("SIGTERM");
                                 case SIGINT: return std::string("SIGINT");
                                 case SIGHUP: return std::string("SIGHUP");
                                 default: return "Signal" + std::to_string(info.param);
                             }
                         });

TEST(EndSignals, ASignalIgnoredByTheStarterStaysIgnored) {
    EXPECT_EXIT(
        {
            std::signal(SIGHUP, SIG_IGN);
            platform::CatchEndSignals();
            std::raise(SIGHUP);
            platform::ThrowIfEndSignal();
            ::_exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
