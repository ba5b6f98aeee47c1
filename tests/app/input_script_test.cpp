/*
 * Checks the input script reader at two levels. Single lines go through parseScriptLine, which
 * gives a command, no command for blank and comment lines, or a rejection with a reason. Whole
 * files go through readInputScript, which collects the commands in an array or reports the file
 * and line on stderr. The file tests write their script into a temporary folder of their own.
 */
#include "input_script.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <unistd.h>

namespace {

// A line and the command it must give. For keys and buttons, first is the virtual key code and
// second is 1 for down, 0 for up; for the mouse they are the two movements, for the wheel the
// steps and 0.
struct GoodLine {
    const char* line;
    int frame;
    ScriptAction action;
    int first;
    int second;
};

void PrintTo(const GoodLine& c, std::ostream* out) {
    *out << ::testing::PrintToString(std::string(c.line));
}

class ScriptGoodLine : public ::testing::TestWithParam<GoodLine> {};

TEST_P(ScriptGoodLine, GivesItsCommand) {
    const GoodLine& c = GetParam();
    ScriptCommand command = {};
    bool isCommand = false;
    const char* error = nullptr;
    // Asserted because the fields of command mean nothing after a rejection; the parser's reason
    // is printed with the line.
    ASSERT_TRUE(parseScriptLine(c.line, command, isCommand, error)) << c.line << ": " << error;
    ASSERT_TRUE(isCommand);
    EXPECT_EQ(command.frame, c.frame);
    EXPECT_EQ(command.action, c.action);
    EXPECT_EQ(command.first, c.first);
    EXPECT_EQ(command.second, c.second);
}

// Names ignore case, so "w" gives 'W' as well. Hexadecimal codes work beside names: 0x7b is the
// code of F12. Tabs, repeated spaces, a trailing comment and either kind of line ending make no
// difference.
INSTANTIATE_TEST_SUITE_P(
    Table, ScriptGoodLine,
    ::testing::Values(GoodLine{"1 key W down", 1, ScriptKey, 'W', 1},
                      GoodLine{"12 key w up\n", 12, ScriptKey, 'W', 0},
                      GoodLine{"3 key 7 down", 3, ScriptKey, '7', 1},
                      GoodLine{"4 key F1 down # hide the menu", 4, ScriptKey, VK_F1, 1},
                      GoodLine{"5 key F12 up", 5, ScriptKey, VK_F12, 0},
                      GoodLine{"6 key 0x7b down", 6, ScriptKey, 0x7B, 1},
                      GoodLine{"\t7  key  space   down\r\n", 7, ScriptKey, VK_SPACE, 1},
                      GoodLine{"8 key Shift down", 8, ScriptKey, VK_SHIFT, 1},
                      GoodLine{"9 key PageDown up", 9, ScriptKey, VK_NEXT, 0},
                      GoodLine{"10 button left down", 10, ScriptButton, VK_LBUTTON, 1},
                      GoodLine{"11 button right up", 11, ScriptButton, VK_RBUTTON, 0},
                      GoodLine{"12 mouse -40 15", 12, ScriptMouse, -40, 15},
                      GoodLine{"13 wheel -1", 13, ScriptWheel, -1, 0},
                      GoodLine{"14 lose-device", 14, ScriptLoseDevice, 0, 0}));

class ScriptBadLine : public ::testing::TestWithParam<const char*> {};

TEST_P(ScriptBadLine, IsRejectedWithAReason) {
    ScriptCommand command = {};
    // Starts as true, so the check below shows that a rejected line clears the flag and not just
    // that nobody touched it.
    bool isCommand = true;
    const char* error = nullptr;
    EXPECT_FALSE(parseScriptLine(GetParam(), command, isCommand, error)) << GetParam();
    EXPECT_FALSE(isCommand);
    ASSERT_NE(error, nullptr);
    EXPECT_GT(std::string(error).size(), 0u);
}

// Besides wrong words, the rows probe limits: frames start at 1 and must be whole and fit their
// integer, key codes 0x00 and 0x100 lie just outside one byte's nonzero values, and extra words
// after a complete command are refused.
INSTANTIATE_TEST_SUITE_P(Table, ScriptBadLine,
                         ::testing::Values("0 key W down", "-3 key W down", "x key W down",
                                           "2.5 key W down", "99999999999 key W down",
                                           "1 key", "1 key W", "1 key W pressed",
                                           "1 key WW down", "1 key F13 down", "1 key 0x00 down",
                                           "1 key 0x100 down", "1 key W down now",
                                           "1 button middle down", "1 mouse 5",
                                           "1 mouse 5 x", "1 mouse 20000 0", "1 wheel",
                                           "1 wheel 1000", "1 lose-device now", "1 jump",
                                           "1"));

TEST(ScriptLine, BlankAndCommentLinesAreNoCommands) {
    for (const char* line : {"", "\n", "   \t\r\n", "# a comment", "   # indented comment"}) {
        ScriptCommand command = {};
        // True beforehand, so that the parser has to clear it: such a line succeeds and yet gives
        // nothing to carry out.
        bool isCommand = true;
        const char* error = nullptr;
        EXPECT_TRUE(parseScriptLine(line, command, isCommand, error)) << line;
        EXPECT_FALSE(isCommand) << line;
    }
}

TEST(ScriptLine, AnOverlongLineIsRejected) {
    // The command is valid and the 400 extra characters are a comment, so the length alone can
    // cause the rejection.
    const std::string line = "1 key W down #" + std::string(400, 'x');
    ScriptCommand command = {};
    bool isCommand = false;
    const char* error = nullptr;
    EXPECT_FALSE(parseScriptLine(line.c_str(), command, isCommand, error));
}

class ScriptFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the folder's real name over the six X characters, so this must be a
        // writable array and not a string literal.
        char pattern[] = "/tmp/input_script_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        path = folder + "/walk.txt";
    }
    void TearDown() override {
        // The file goes first because rmdir removes only empty folders. In the test without a
        // script, remove simply fails.
        std::remove(path.c_str());
        rmdir(folder.c_str());
    }
    void write(const std::string& text) {
        std::FILE* file = std::fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }
    std::string folder, path;
};

TEST_F(ScriptFile, KeepsTheCommandsInFileOrder) {
    // The last line ends without a line break and must still be read.
    write("# walk and turn\n2 key W down\n\n2 mouse 10 0\n1 key F1 down\n30 key W up");
    GrowableArray<ScriptCommand> commands;
    ASSERT_TRUE(readInputScript(path.c_str(), commands));
    ASSERT_EQ(commands.size(), 4);
    // Frame 2 stands before frame 1: the reader doesn't sort by frame.
    EXPECT_EQ(commands[0].frame, 2);
    EXPECT_EQ(commands[1].action, ScriptMouse);
    EXPECT_EQ(commands[2].first, VK_F1);
    EXPECT_EQ(commands[3].frame, 30);
}

TEST_F(ScriptFile, NamesTheFirstBadLineByItsNumber) {
    write("1 key F1 down\n# fine so far\n3 key W sideways\n4 key Q bad\n");
    GrowableArray<ScriptCommand> commands;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(readInputScript(path.c_str(), commands));
    const std::string written = ::testing::internal::GetCapturedStderr();
    // Comment lines count, so the bad line is number 3 although it is the second command.
    EXPECT_NE(written.find(path + ":3: "), std::string::npos) << written;
    EXPECT_EQ(written.find(":4:"), std::string::npos) << written;
}

TEST_F(ScriptFile, AMissingFileIsReported) {
    GrowableArray<ScriptCommand> commands;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(readInputScript(path.c_str(), commands));
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find(path), std::string::npos) << written;
}

}  // namespace
