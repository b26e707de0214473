/*
 * Turns the arguments into a CommandLine and answers the lines that are not a game.
 * ParseCommandLine reads the arguments once, left to right. It gathers the help, version, scale
 * and display choices, and returns Bad at the first argument it cannot take, dropping whatever
 * came before. AnswerCommandLine then prints UsageText or VersionText, or the problem, and gives
 * the exit status; for Play it leaves the start to the caller.
 */
#include "app/command_line.h"

#include <string_view>
#include <utility>

namespace app {

namespace {

constexpr std::string_view kScaleOption = "--scale";

// "1" to "4" and nothing else (no sign, no blank, no leading zero), as
// KOMETRIX_SCALE takes it.
int ScaleOf(std::string_view text) {
    // Only a single digit 1 to 4 passes: "3" gives '3' - '0' = 3, while "12", "0", "+2" and ""
    // give 0, which ParseCommandLine reports as Bad.
    if (text.size() == 1 && text[0] >= '1' && text[0] <= '4') return text[0] - '0';
    return 0;
}

CommandLine Bad(std::string problem) {
    CommandLine line;
    line.What = CommandLine::Action::Bad;
    line.Problem = std::move(problem);
    return line;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    bool help = false, version = false;
    int scale = 0;
    CommandLine::Display start = CommandLine::Display::Remembered;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--version") {
            version = true;
        } else if (arg == kScaleOption || arg.starts_with("--scale=")) {
            std::string_view value;
            if (arg == kScaleOption) {
                // A bare "--scale" as the last argument has no value to take.
                if (i + 1 == args.size()) return Bad("kometrix: --scale needs a number: 1, 2, 3 or 4");
                // The pre-increment takes the next argument as the value, so the loop does not
                // read it again as an option: "--scale 2" gives 2.
                value = args[++i];
            } else {
                // Skips the seven letters of "--scale" and the "=": "--scale=3" leaves "3", and
                // "--scale=" leaves "", which fails.
                value = arg.substr(kScaleOption.size() + 1);
            }
            scale = ScaleOf(value);
            if (scale == 0)
                return Bad("kometrix: --scale must be 1, 2, 3 or 4, not \"" + std::string(value) + "\"");
        } else if (arg == "--fullscreen") {
            start = CommandLine::Display::Fullscreen;
        } else if (arg == "--window") {
            start = CommandLine::Display::Window;
        } else if (arg.starts_with("-") && arg.size() > 1) {
            return Bad("kometrix: unknown option \"" + std::string(arg) + "\"");
        } else {
            return Bad("kometrix: unexpected argument \"" + std::string(arg) + "\"");
        }
    }
    CommandLine line;
    // Help is checked first, so "--version --help" answers Help; with neither flag, What keeps its
    // default, Play.
    if (help)
        line.What = CommandLine::Action::Help;
    else if (version)
        line.What = CommandLine::Action::Version;
    // Scale and Start are set even for Help and Version, where AnswerCommandLine does not use
    // them.
    line.Scale = scale;
    line.Start = start;
    return line;
}

std::string UsageText() {
    return "Usage: kometrix [--scale N] [--fullscreen | --window]\n"
           "       kometrix --help | --version\n"
           "\n"
           "Kometrix, a horizontally scrolling space shooter (its texts are German).\n"
           "\n"
           "Options:\n"
           "  --scale N      show everything N times as large, N = 1, 2, 3 or 4\n"
           "                 (wins over KOMETRIX_SCALE; without either the scale\n"
           "                 follows the desktop's resolution)\n"
           "  --fullscreen   start in fullscreen: the whole scene, as large as it fits\n"
           "  --window       start in windows (F11 or Alt+Return switch at any time;\n"
           "                 without either option the last choice holds)\n"
           "  -h, --help     print this help and exit\n"
           "  --version      print the version and exit\n"
           "\n"
           "Keys (gamepad):\n"
           "  arrow keys (d-pad, left stick)  fly the ship; in the menus, move the focus\n"
           "  Space (A)                       fire; in the menus, choose the focused entry\n"
           "  Backspace (B)                   in a menu page, back (\"Zurueck\")\n"
           "  Return (Start)                  start a game; after a game, back to the title\n"
           "  Escape (Back)                   end the game; on the title, leave\n"
           "  F11, Alt+Return                 fullscreen on and off\n"
           "  P, Pause (Start)                hold a game, and let it go on\n"
           "  The mouse works the menus as well.\n"
           "\n"
           "Files:\n"
           "  The highscore is kept in the file Highscore beside the program when that\n"
           "  folder may be written, else in ~/.local/share/kometrix/Highscore\n"
           "  ($XDG_DATA_HOME/kometrix/Highscore when XDG_DATA_HOME is set).\n"
           "  The fullscreen choice is kept in ~/.config/kometrix/settings\n"
           "  ($XDG_CONFIG_HOME/kometrix/settings when XDG_CONFIG_HOME is set).\n";
}

std::string VersionText() { return std::string("kometrix ") + KOMETRIX_VERSION + "\n"; }

int AnswerCommandLine(const CommandLine& line, std::FILE* out, std::FILE* err) {
    switch (line.What) {
        case CommandLine::Action::Play: return -1;
        case CommandLine::Action::Help: std::fputs(UsageText().c_str(), out); return 0;
        case CommandLine::Action::Version: std::fputs(VersionText().c_str(), out); return 0;
        case CommandLine::Action::Bad:
            // The problem line, one blank line, then the whole usage.
            std::fprintf(err, "%s\n\n%s", line.Problem.c_str(), UsageText().c_str());
            return 2;
    }
    // Reached only when What holds a value the switch does not name; it is answered as a bad line.
    return 2;
}

}  // namespace app
