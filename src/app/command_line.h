// The command line: --help, --version, --scale N, --fullscreen and --window,
// read before anything
// opens a window. Plain C++: the answers are texts and an exit status.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace app {

struct CommandLine {
    enum class Action : unsigned char {
        Play,     // start the game
        Help,     // print the usage on stdout, exit 0
        Version,  // print the version on stdout, exit 0
        Bad,      // Problem and the usage on stderr, exit 2
    };
    Action What = Action::Play;
    int Scale = 0;  // --scale N: 1 to 4; 0 when not given
    // --fullscreen or --window (the last one counts); neither: as the
    // player last chose with F11.
    enum class Display : unsigned char { Remembered, Fullscreen, Window };
    Display Start = Display::Remembered;
    std::string Problem;  // Bad: one line naming the argument
};

// The arguments after the program's name. Every argument is read: one that
// is not understood makes the line Bad, whatever else it holds; --help wins
// over --version; of two --scale the last counts.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The usage: the options, the keys and pad buttons, where the highscore
// lives.
std::string UsageText();
// "kometrix " and the version of the build.
std::string VersionText();

// Answers a line that is not Play on `out` or `err` and returns the exit
// status (0 or 2); returns -1 for Play, which is the game's to answer.
int AnswerCommandLine(const CommandLine& line, std::FILE* out, std::FILE* err);

}  // namespace app
