/*
 * Checks how the lines of data/init.txt become the configuration globals, on two levels. The
 * configCases table is written file by file into a temporary folder, read with readStartupConfig
 * and compared with the built-in values as changed by the case. The SplitConfigLine tests hand
 * splitConfigLine a stream in memory and look at the key and value of a single piece. The globals
 * and the working folder belong to the whole process, so the fixture sets both before a read and
 * leaves the folder again afterwards.
 */
#include "startup_config_reader.h"

#include "built_in_config.h"
#include "core/startup_config.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The last field, askUser, is the return value of readStartupConfig; the others are globals the
// reader sets.
struct Expected {
    int width, height, colorBits;
    bool fullscreen;
    Language language;
    bool synchronization;
    int multisample;
    bool askUser;
};

// Has to match what restoreBuiltInConfig sets, as lines that change nothing are expected to leave
// exactly these values.
constexpr Expected builtIn = {800, 600, 16, true, LanguageEnglish, false, 0, false};

// Takes its own copy of e, so the shared builtIn stays as it is. A lambda passed here may not
// capture anything, or it would not convert to the function pointer.
Expected with(Expected e, void (*change)(Expected&)) {
    change(e);
    return e;
}

// A std::string made from a plain pointer would stop at the first NUL; the array's size keeps the
// bytes after it, and n - 1 drops only the literal's own terminator.
template <size_t n>
std::string withNul(const char (&bytes)[n]) {
    return std::string(bytes, n - 1);
}

struct ConfigCase {
    const char* name;
    std::string content;
    Expected expected;
};

void PrintTo(const ConfigCase& c, std::ostream* out) {
    *out << c.name;
}

std::string junk() {
    std::string bytes;
    unsigned state = 12345;
    for (int i = 0; i < 3000; ++i) {
        state = state * 1103515245u + 12345u;
        bytes += static_cast<char>((state >> 16) & 0xFF);
    }
    return bytes;
}

const ConfigCase configCases[] = {
    {"BlanksInsideTheNumber", "width = 1 024\n",
     with(builtIn, [](Expected& e) { e.width = 1024; })},
    {"KeyBlanksAndCase", "Color Bit=32\n", with(builtIn, [](Expected& e) { e.colorBits = 32; })},
    {"TabsAnywhere", "\twidth\t=\t1\t024\t\n", with(builtIn, [](Expected& e) { e.width = 1024; })},
    {"CommentAfterValue", "width=1024 / full HD later\n",
     with(builtIn, [](Expected& e) { e.width = 1024; })},
    {"SlashCutsTheNumber", "width=10/24\n", with(builtIn, [](Expected& e) { e.width = 10; })},
    {"CommentLinesAndLinesWithoutEquals", "// width=1\nwidth 640\n\n=\n", builtIn},
    {"WindowsLineEnds", "width=1024\r\nfullscreen=no\r\nlanguage=1\r\nsynchronization=y\r\n",
     with(builtIn,
          [](Expected& e) {
              // The carriage return stays in the value without changing the result: a number ends
              // at the first other character, and words are judged by their first letter.
              e.width = 1024;
              e.fullscreen = false;
              e.language = LanguageSlovak;
              e.synchronization = true;
          })},
    {"FurtherEqualsAreSkipped", "height==7=68\n", with(builtIn, [](Expected& e) { e.height = 768; })},
    {"LaterLinesOverride", "Width=640\nwidth=1280\n",
     with(builtIn, [](Expected& e) { e.width = 1280; })},
    {"FullscreenByFirstLetter", "fullscreen=n\nfullscreen=ano\n", builtIn},
    {"FullscreenNoKeepsCaseOfValue", "fullscreen=No\n",
     with(builtIn, [](Expected& e) { e.fullscreen = false; })},
    {"FullscreenMaybeAsks", "fullscreen=maybe\n",
     with(builtIn, [](Expected& e) { e.askUser = true; })},
    {"MaybeStaysAfterLaterAnswers", "fullscreen=n\nfullscreen=M\nfullscreen=y\n",
     with(builtIn, [](Expected& e) { e.askUser = true; })},
    {"MaybeAfterNoKeepsNo", "fullscreen=n\nfullscreen=m\n",
     with(builtIn,
          [](Expected& e) {
              e.fullscreen = false;
              e.askUser = true;
          })},
    {"FullscreenOtherLetterOrEmpty", "fullscreen=n\nfullscreen=x\nfullscreen=\n",
     with(builtIn, [](Expected& e) { e.fullscreen = false; })},
    {"LanguageTwoChangesNothing", "language=1\nlanguage=2\n",
     with(builtIn, [](Expected& e) { e.language = LanguageSlovak; })},
    {"LanguageNotANumberIsZero", "language=1\nlanguage=sk\n", builtIn},
    {"SynchronizationOtherLetter", "synchronization=a\nsynchronization=q\n",
     with(builtIn, [](Expected& e) { e.synchronization = true; })},
    {"ZeroAndMalformedSizesFallBack", "width=0\nheight=abc\ncolorbit=\n", builtIn},
    {"NegativeAndOddValuesStay", "height=-5\ncolorbit=15\nmultisample=4\n",
     with(builtIn,
          [](Expected& e) {
              e.height = -5;
              e.colorBits = 15;
              e.multisample = 4;
          })},
    {"DigitsUpToTheFirstOtherCharacter", "width=+640px\n",
     with(builtIn, [](Expected& e) { e.width = 640; })},
    {"NoNewlineAtTheEnd", "height=480", with(builtIn, [](Expected& e) { e.height = 480; })},
    // A piece holds 99 characters: the rest of a long comment line is a line of its own.
    {"LongLineContinuesAsItsOwnLine", "/" + std::string(98, '-') + "width=777\n",
     with(builtIn, [](Expected& e) { e.width = 777; })},
    {"LongKeyNeverMatches", std::string(150, 'w') + "=5\nheight=9\n",
     with(builtIn, [](Expected& e) { e.height = 9; })},
    {"HugeNumberIsClampedNotOverflowed", "width=" + std::string(200, '9') + "\n",
     with(builtIn, [](Expected& e) { e.width = INT_MAX; })},
    {"HugeNegativeNumberIsClamped", "height=-" + std::string(40, '9') + "\n",
     with(builtIn, [](Expected& e) { e.height = INT_MIN; })},
    // A NUL byte ends what is read of its piece.
    {"NulByteEndsThePiece", withNul("width=6\0" "40\nheight=5\0" "00\n"),
     with(builtIn,
          [](Expected& e) {
              // The content's literals are broken after each \0 because \040 in one literal would
              // be a single octal escape, a space. The 40 behind the NUL is dropped, and reading
              // goes on with the height line.
              e.width = 6;
              e.height = 5;
          })},
    {"BinaryJunkAroundAGoodLine", junk() + "\nwidth=1234\n" + junk(),
     with(builtIn, [](Expected& e) { e.width = 1234; })},
};

class StartupConfigFile : public ::testing::TestWithParam<ConfigCase> {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("tarnwick-config-" + std::to_string(getpid()) + "-" +
                  std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::create_directories(folder / "data");
        previous = fs::current_path();
        fs::current_path(folder);
        restoreBuiltInConfig();
    }

    // The working folder is left before it is removed. A case may have set language to Slovak, so
    // it is put back for tests that run later.
    void TearDown() override {
        fs::current_path(previous);
        fs::remove_all(folder);
        language = LanguageEnglish;
    }

    // Binary mode keeps \r\n and NUL bytes as given. The unnamed stream closes at the end of the
    // statement, so the content is in the file before the reader opens it.
    void write(const std::string& content) {
        std::ofstream(folder / "data" / "init.txt", std::ios::binary) << content;
    }

    fs::path folder, previous;
};

void expectValues(const Expected& e, bool askUser) {
    EXPECT_EQ(configWidth, e.width);
    EXPECT_EQ(configHeight, e.height);
    EXPECT_EQ(configColorBits, e.colorBits);
    EXPECT_EQ(fullscreen, e.fullscreen);
    EXPECT_EQ(language, e.language);
    EXPECT_EQ(synchronization, e.synchronization);
    EXPECT_EQ(multisample, e.multisample);
    EXPECT_EQ(askUser, e.askUser);
}

TEST_P(StartupConfigFile, GivesTheValuesOfItsLines) {
    write(GetParam().content);
    bool askUser = readStartupConfig();
    expectValues(GetParam().expected, askUser);
}

INSTANTIATE_TEST_SUITE_P(Table, StartupConfigFile, ::testing::ValuesIn(configCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupConfigFile, MissingFileKeepsTheBuiltInValuesAndAsks) {
    bool askUser = readStartupConfig();
    expectValues(with(builtIn, [](Expected& e) { e.askUser = true; }), askUser);
}

struct SplitCase {
    const char* line;
    const char* key;
    const char* value;
};

void PrintTo(const SplitCase& c, std::ostream* out) {
    *out << ::testing::PrintToString(std::string(c.line));
}

class SplitConfigLine : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitConfigLine, RemovesBlanksCutsCommentsAndLowersTheKey) {
    const SplitCase& c = GetParam();
    // The size leaves out the terminator, which would otherwise be read as a NUL byte. The stream
    // is read-only, so the literal behind the const_cast is not written to.
    std::FILE* file = fmemopen(const_cast<char*>(c.line), std::string(c.line).size(), "rb");
    ASSERT_NE(file, nullptr);
    char key[configLineSize], value[configLineSize];
    ASSERT_TRUE(splitConfigLine(file, key, value));
    EXPECT_STREQ(key, c.key);
    EXPECT_STREQ(value, c.value);
    EXPECT_FALSE(splitConfigLine(file, key, value));
    std::fclose(file);
}

// In the first case the slash removes the second equals sign along with the comment; the blanks go
// too, and only the key is lowered, so Ye s keeps its capital. In a=b=c=d the later equals signs
// vanish and bcd remains, just as height==7=68 gives 768 above.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitConfigLine,
    ::testing::Values(SplitCase{"  Full Screen = Ye s / comment = x\n", "fullscreen", "Yes"},
                      SplitCase{"KEY=Value\r\n", "key", "Value\r"},
                      SplitCase{"no equals sign\n", "noequalssign", ""},
                      SplitCase{"=only value", "", "onlyvalue"},
                      SplitCase{"a=b=c=d", "a", "bcd"}, SplitCase{"\n", "", ""},
                      SplitCase{"/=/\n", "", ""}));

TEST(SplitConfigLineFile, ReadsALongLineInPiecesOf99Characters) {
    // The first piece is exactly the 99 k's and has no equals sign, so it is a key alone; the v's
    // start the next piece. The stream reads line's own storage, so line must outlive it.
    std::string line = std::string(99, 'k') + std::string(60, 'v') + "=1\n";
    std::FILE* file = fmemopen(line.data(), line.size(), "rb");
    ASSERT_NE(file, nullptr);
    char key[configLineSize], value[configLineSize];
    ASSERT_TRUE(splitConfigLine(file, key, value));
    EXPECT_EQ(std::string(key), std::string(99, 'k'));
    ASSERT_TRUE(splitConfigLine(file, key, value));
    EXPECT_EQ(std::string(key), std::string(60, 'v'));
    EXPECT_STREQ(value, "1");
    EXPECT_FALSE(splitConfigLine(file, key, value));
    std::fclose(file);
}

}  // namespace
