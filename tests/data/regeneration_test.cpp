// The committed data is exactly what the generator writes today.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// Runs the data generator once into a temporary folder and compares its output with the
// repository, byte by byte for each generated file and by name for the scene folder. Paths are
// kept relative to their root, so that sets from both trees can be compared.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> filesUnder(const fs::path& root, const fs::path& folder) {
    std::set<std::string> files;
    // The directory iterator would throw on a missing folder; an empty set lets the comparison
    // fail instead.
    if (!fs::exists(root / folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder))
        if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), root).string());
    return files;
}

// One run of the generator into a fresh folder serves every test.
class Regeneration : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/tarnwick-data-XXXXXX";
        // Leaves generated false, so SetUp fails every test.
        if (!mkdtemp(pattern)) return;
        output = pattern;
        const std::string command = std::string("\"") + TARNWICK_BINARY_DIR +
                                    "/tools/data_gen/data_gen\" \"" + output.string() + "\" >/dev/null";
        generated = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite() {
        // output stays empty when no folder was made, and then there is nothing to remove.
        if (!output.empty()) fs::remove_all(output);
    }
    void SetUp() override { ASSERT_TRUE(generated) << "the generator failed"; }

    static inline fs::path output;
    static inline bool generated = false;
    const fs::path repository{TARNWICK_SOURCE_DIR};
};

TEST_F(Regeneration, WritesEveryShippedFile) {
    // Needed beside the comparison below, which loops over the generated files and would pass if
    // there were none.
    for (const char* file : {"data/init.txt", "data/font.bmp", "data/Vostdxmodel/room1.ase",
                             "docs/room_plan.png"})
        EXPECT_TRUE(fs::is_regular_file(output / file)) << file;
}

TEST_F(Regeneration, CommittedFilesAreByteIdentical) {
    for (const std::string& file : filesUnder(output, "")) {
        ASSERT_TRUE(fs::is_regular_file(repository / file)) << file << " is not committed";
        // EXPECT_EQ would print both files' contents on a mismatch.
        EXPECT_TRUE(readAll(output / file) == readAll(repository / file)) << file << " differs";
    }
}

// A stray picture in the scene folder would be picked up as a companion map.
TEST_F(Regeneration, SceneFolderHoldsOnlyGeneratedFiles) {
    EXPECT_EQ(filesUnder(repository, "data/Vostdxmodel"), filesUnder(output, "data/Vostdxmodel"));
}

// A file that cannot be written (here one whose data the device refuses) fails the run, so the
// data script stops instead of committing half the files.
TEST(Generator, AFailedWriteEndsWithAnError) {
    char pattern[] = "/tmp/tarnwick-data-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path output = pattern;
    fs::create_directories(output / "data");
    fs::create_symlink("/dev/full", output / "data" / "init.txt");
    const std::string command = std::string("\"") + TARNWICK_BINARY_DIR + "/tools/data_gen/data_gen\" \"" +
                                output.string() + "\" >/dev/null 2>\"" + output.string() + "/errors\"";
    const int status = std::system(command.c_str());
    const std::string errors = readAll(output / "errors");
    fs::remove_all(output);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_NE(errors.find("cannot write"), std::string::npos) << errors;
}

}  // namespace
