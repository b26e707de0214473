// The command line as a table of argument lists: what each asks for, the
// scale it sets, and the words its complaint must name.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

using Action = app::CommandLine::Action;

struct Case {
    const char* Name;
    std::vector<std::string> Args;
    Action What;
    int Scale;
    const char* Named;  // a Bad line names this (the argument at fault)
};

// The rows pin how arguments combine: a later --scale replaces an earlier one (1 then 4 gives 4),
// --help wins over --version in either order, and a scale given beside --version is kept (2). One
// bad argument makes the whole line Bad, even after --help. Every Bad row expects Scale 0.
const Case kCases[] = {
    {"Nothing", {}, Action::Play, 0, ""},
    {"Help", {"--help"}, Action::Help, 0, ""},
    {"ShortHelp", {"-h"}, Action::Help, 0, ""},
    {"Version", {"--version"}, Action::Version, 0, ""},
    {"HelpWinsOverVersion", {"--version", "--help"}, Action::Help, 0, ""},
    {"ScaleApart", {"--scale", "2"}, Action::Play, 2, ""},
    {"ScaleJoined", {"--scale=3"}, Action::Play, 3, ""},
    {"ScaleOneAndFour", {"--scale", "1", "--scale=4"}, Action::Play, 4, ""},
    {"ScaleWithVersion", {"--scale", "2", "--version"}, Action::Version, 2, ""},
    {"ScaleZero", {"--scale", "0"}, Action::Bad, 0, "\"0\""},
    {"ScaleFive", {"--scale=5"}, Action::Bad, 0, "\"5\""},
    {"ScaleWord", {"--scale", "zwei"}, Action::Bad, 0, "\"zwei\""},
    {"ScaleLeadingZero", {"--scale", "02"}, Action::Bad, 0, "\"02\""},
    {"ScaleFraction", {"--scale", "2.0"}, Action::Bad, 0, "\"2.0\""},
    {"ScaleNegative", {"--scale", "-1"}, Action::Bad, 0, "\"-1\""},
    {"ScaleEmpty", {"--scale="}, Action::Bad, 0, "\"\""},
    {"ScaleMissing", {"--scale"}, Action::Bad, 0, "--scale"},
    {"UnknownOption", {"--vollbild"}, Action::Bad, 0, "\"--vollbild\""},
    {"MisspeltOption", {"--hepl"}, Action::Bad, 0, "\"--hepl\""},
    {"SingleDash", {"-x"}, Action::Bad, 0, "\"-x\""},
    {"PlainWord", {"spielen"}, Action::Bad, 0, "\"spielen\""},
    {"LoneDash", {"-"}, Action::Bad, 0, "\"-\""},
    {"EmptyArgument", {""}, Action::Bad, 0, "\"\""},
    {"BadAfterHelp", {"--help", "--bogus"}, Action::Bad, 0, "\"--bogus\""},
    {"BadBeforeVersion", {"x", "--version"}, Action::Bad, 0, "\"x\""},
};

class CommandLineCase : public ::testing::TestWithParam<Case> {};

// Runs each row of kCases through ParseCommandLine and checks the action and the scale it returns.
TEST_P(CommandLineCase, ReadsAsExpected) {
    const Case& c = GetParam();
    const app::CommandLine line = app::ParseCommandLine(c.Args);
    EXPECT_EQ(line.What, c.What);
    EXPECT_EQ(line.Scale, c.Scale);
    if (c.What == Action::Bad) {
        // A Bad line's Problem must contain the named piece, begin with "kometrix: " (rfind at
        // position 0 tests only the prefix), and stay on one line.
        EXPECT_NE(line.Problem.find(c.Named), std::string::npos) << line.Problem;
        EXPECT_EQ(line.Problem.rfind("kometrix: ", 0), 0u) << line.Problem;
        EXPECT_EQ(line.Problem.find('\n'), std::string::npos) << "one line: " << line.Problem;
    } else {
        // Any action other than Bad must leave Problem empty.
        EXPECT_TRUE(line.Problem.empty());
    }
}

// The lambda names each instance after the row's Name, so every Name must be unique and usable as
// a test name.
INSTANTIATE_TEST_SUITE_P(Arguments, CommandLineCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.Name; });

// What AnswerCommandLine writes where, read back from two temporary files.
struct Answer {
    int Status = 0;
    std::string Out, Err;
};

// Reads back what the code under test wrote: rewind returns to the file's start, then fread runs
// in 512-byte chunks until it returns 0 at the end.
std::string ReadAll(std::FILE* f) {
    std::rewind(f);
    std::string text;
    char buf[512];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    return text;
}

// Parses and answers in one step, with two anonymous temporary files standing in for stdout and
// stderr, so a test sees exactly what went to each stream. Both files are closed once they have
// been read.
Answer AnswerFor(const std::vector<std::string>& args) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Answer a;
    a.Status = app::AnswerCommandLine(app::ParseCommandLine(args), out, err);
    a.Out = ReadAll(out);
    a.Err = ReadAll(err);
    std::fclose(out);
    std::fclose(err);
    return a;
}

TEST(CommandLineAnswer, HelpPrintsTheUsageOnStdout) {
    const Answer a = AnswerFor({"--help"});
    EXPECT_EQ(a.Status, 0);
    EXPECT_EQ(a.Out, app::UsageText());
    EXPECT_TRUE(a.Err.empty());
}

TEST(CommandLineAnswer, UsageNamesTheOptionsKeysAndTheHighscoreFile) {
    const std::string usage = app::UsageText();
    for (const char* word :
         {"--scale N", "--help", "--version", "KOMETRIX_SCALE", "Space", "Return", "Escape", "arrow keys",
          "d-pad", "Start", "Back", "Highscore", "~/.local/share/kometrix/Highscore"})
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    // No line wider than a terminal.
    size_t start = 0;
    // Measures each line from start to the next '\n'; text after the last newline is not checked.
    for (size_t end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 80u) << usage.substr(start, end - start);
}

TEST(CommandLineAnswer, VersionIsTheBuildsOnStdout) {
    const Answer a = AnswerFor({"--version"});
    EXPECT_EQ(a.Status, 0);
    // The expected version is joined at compile time from the KOMETRIX_EXPECTED_VERSION string
    // literal, which must be defined for this file to build.
    EXPECT_EQ(a.Out, "kometrix " KOMETRIX_EXPECTED_VERSION "\n");
    EXPECT_TRUE(a.Err.empty());
}

TEST(CommandLineAnswer, BadArgumentIsOneLineAndTheUsageOnStderr) {
    const Answer a = AnswerFor({"--fulscreen"});
    // A bad argument exits with status 2, prints nothing on stdout, and writes its one-line
    // complaint first on stderr, with the usage text after it.
    EXPECT_EQ(a.Status, 2);
    EXPECT_TRUE(a.Out.empty());
    const std::string first = a.Err.substr(0, a.Err.find('\n'));
    EXPECT_EQ(first, "kometrix: unknown option \"--fulscreen\"");
    EXPECT_NE(a.Err.find(app::UsageText()), std::string::npos);
}

TEST(CommandLineAnswer, PlayIsLeftToTheGame) {
    const Answer a = AnswerFor({"--scale", "2"});
    // For Play, AnswerCommandLine returns -1 and prints nothing, so the caller goes on to run the
    // game.
    EXPECT_EQ(a.Status, -1);
    EXPECT_TRUE(a.Out.empty());
    EXPECT_TRUE(a.Err.empty());
}

struct StartCase {
    const char* Name;
    std::vector<std::string> Args;
    app::CommandLine::Display Start;
};

class DisplayStartCase : public ::testing::TestWithParam<StartCase> {};

// Each argument list must still parse as Play, and its Start must match the expected display
// choice.
TEST_P(DisplayStartCase, ChoosesFullscreenOrTheWindows) {
    const app::CommandLine line = app::ParseCommandLine(GetParam().Args);
    EXPECT_EQ(line.What, Action::Play);
    EXPECT_EQ(line.Start, GetParam().Start);
}

using D = app::CommandLine::Display;
// With neither flag the choice is Remembered; otherwise the last of --fullscreen and --window
// counts, even with --scale between them.
INSTANTIATE_TEST_SUITE_P(
    Display, DisplayStartCase,
    ::testing::Values(StartCase{"NeitherTakesTheRememberedChoice", {}, D::Remembered},
                      StartCase{"Fullscreen", {"--fullscreen"}, D::Fullscreen},
                      StartCase{"Window", {"--window"}, D::Window},
                      StartCase{"TheLastOneCounts", {"--fullscreen", "--window"}, D::Window},
                      StartCase{"WithAScale", {"--window", "--scale", "2", "--fullscreen"}, D::Fullscreen}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.Name); });

}  // namespace
