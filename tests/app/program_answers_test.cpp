// --help and --version: the program answers on stdout and ends with 0 before any window or
// file, whatever else the command line holds.
#include "program_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

struct Answered {
    int exitCode;
    std::string output;
    std::string errors;
};

// No display and no video driver: a window would fail with its own message, and the empty
// folder holds no data for a start-up to read.
Answered ask(const std::string& arguments) {
    TempFolder folder;
    const std::string command = "cd '" + folder.path() + "' && env -u SDL_VIDEODRIVER -u DISPLAY '" +
                                TARNWICK_BINARY_DIR "/vost_tarnwick' " + arguments +
                                " </dev/null 2>errors.txt";
    Answered answered{-1, "", ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return answered;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) answered.output.append(buffer, n);
    const int status = pclose(pipe);
    answered.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::stringstream errors;
    errors << std::ifstream(folder.file("errors.txt")).rdbuf();
    answered.errors = errors.str();
    return answered;
}

struct Question {
    const char* name;
    const char* arguments;
    const char* answerPattern;  // the whole of stdout
};

void PrintTo(const Question& q, std::ostream* out) {
    *out << q.name;
}

class ProgramAnswers : public ::testing::TestWithParam<Question> {};

TEST_P(ProgramAnswers, OnStdoutWithCodeZeroAndNothingElse) {
    const Question& q = GetParam();
    const Answered answered = ask(q.arguments);
    EXPECT_EQ(answered.exitCode, 0);
    EXPECT_TRUE(std::regex_match(answered.output, std::regex(q.answerPattern))) << answered.output;
    EXPECT_EQ(answered.errors, "");
}

// Every flag and a few keys by name, in any order.
constexpr const char* helpPattern =
    "(?=[^]*--frame-time)(?=[^]*--seed)(?=[^]*--script)(?=[^]*--frames)(?=[^]*--screenshot)"
    "(?=[^]*--help)(?=[^]*--version)(?=[^]*F1 )(?=[^]*F12)(?=[^]*Escape)(?=[^]*Ctrl\\+L)"
    "Usage: vost_tarnwick[^]*\n";
constexpr const char* versionPattern = "vost_tarnwick [0-9]+\\.[0-9]+\\.[0-9]+\n";

INSTANTIATE_TEST_SUITE_P(
    Table, ProgramAnswers,
    ::testing::Values(Question{"Help", "--help", helpPattern},
                      Question{"Version", "--version", versionPattern},
                      Question{"HelpAfterRunFlags", "--seed 3 --frames 1 --help", helpPattern},
                      // The first question is the one answered.
                      Question{"VersionBeforeHelp", "--version --help", versionPattern}),
    [](const ::testing::TestParamInfo<Question>& info) { return info.param.name; });

}  // namespace
