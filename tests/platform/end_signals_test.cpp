// The signals that ask the program to end: each is caught and handed to the
// loops as EndSignal; the program then ends by that same signal; while a
// modal box blocks the loops, a signal ends the program at once; and a
// signal its starter ignores (nohup) stays ignored. Each case runs in a
// child process of its own.

#include <gtest/gtest.h>

#include <unistd.h>
#include <csignal>
#include <string>

#include "platform/end_signals.h"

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

TEST_P(EndSignalTest, DuringAModalBoxItEndsTheProgramAtOnce) {
    const int sig = GetParam();
    EXPECT_EXIT(
        {
            platform::CatchEndSignals();
            const platform::ModalScope modal;
            std::raise(sig);
            ::_exit(0);
        },
        ::testing::KilledBySignal(sig), "");
}

TEST_P(EndSignalTest, OneThatCameJustBeforeTheBoxEndsTheProgramAsTheBoxOpens) {
    const int sig = GetParam();
    EXPECT_EXIT(
        {
            platform::CatchEndSignals();
            std::raise(sig);
            const platform::ModalScope modal;
            ::_exit(0);
        },
        ::testing::KilledBySignal(sig), "");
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
