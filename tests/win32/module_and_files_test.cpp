// The executable's path and a path's attributes, as the platform reports them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The build supplies the folder as a string literal, so the expected path holds only while the
// binary keeps this name and place.
const std::string testExecutable = TARNWICK_BINARY_DIR "/tests/win32_tests";

TEST(GetModuleFileName, GivesTheExecutablesFullPathForTheProgramsOwnModule) {
    char path[MAX_PATH * 4];
    for (HMODULE module : {static_cast<HMODULE>(nullptr), GetModuleHandleA(nullptr)}) {
        // The length returned leaves out the terminating NUL, which is why it equals the string's
        // size.
        const DWORD length = GetModuleFileNameA(module, path, sizeof path);
        EXPECT_EQ(std::string(path), testExecutable);
        EXPECT_EQ(length, testExecutable.size());
    }
}

TEST(GetModuleFileName, CutsThePathToTheBufferAndAnswersItsSize) {
    char path[8];
    std::memset(path, 'x', sizeof path);
    // A buffer of 5 holds four characters and the NUL, yet the answer is 5, the buffer's size and
    // not the length copied.
    EXPECT_EQ(GetModuleFileNameA(nullptr, path, 5), 5u);
    EXPECT_EQ(std::string(path), testExecutable.substr(0, 4));
    EXPECT_EQ(path[5], 'x');  // nothing written past the buffer
    EXPECT_EQ(GetModuleFileNameA(nullptr, path, 0), 0u);
}

TEST(GetModuleFileName, FailsForAModuleThatIsNotLoaded) {
    char path[MAX_PATH];
    int other;
    // A local variable's address is not null, so it cannot be taken for the program's own module,
    // and no module is loaded there.
    EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(&other), path, sizeof path), 0u);
}

TEST(GetFileAttributes, TellsFoldersFromFilesAndMissingPaths) {
    char pattern[] = "/tmp/attributes_XXXXXX";
    // mkdtemp replaces the X's in place, so the pattern must be a writable array.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;
    std::ofstream(folder / "file.txt") << "x";
    struct Case {
        std::string path;
        DWORD attributes;
    } cases[] = {
        {folder.string(), FILE_ATTRIBUTE_DIRECTORY},
        {(folder / "file.txt").string(), FILE_ATTRIBUTE_NORMAL},
        {(folder / "missing").string(), INVALID_FILE_ATTRIBUTES},
        {(folder / "file.txt" / "below").string(), INVALID_FILE_ATTRIBUTES},
    };
    // The last case treats a regular file as a folder and must fail just as a missing path does.
    for (const Case& c : cases) EXPECT_EQ(GetFileAttributesA(c.path.c_str()), c.attributes) << c.path;
    std::filesystem::remove_all(folder);
}

}  // namespace
