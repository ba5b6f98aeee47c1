// Broken shader program files through the program holders on a device: each fails the load
// with one message box naming the fault, or, where the text still assembles, loads.
#include <gtest/gtest.h>

#include <ostream>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/device_globals.h"
#include "program_device_suite.h"
#include "render/shader_programs.h"

namespace {

namespace fs = std::filesystem;

// Each row's text is written to a temporary file and loaded through the pixel or vertex program
// holder. Three results must then agree with the row: what load returns, whether the holder has a
// handle, and what reached stderr. The two complete programs here are the stock that rows cut
// short, extend or hand to the wrong holder. A row with a message expects one box; a row with
// nullptr expects none.
const std::string pixelProgram = "ps.1.1\ntex t0\ntex t1\nmul r0, t0, t1\n";
const std::string vertexProgram = "vs.1.1\nm4x4 oPos, v0, c0\nmov oT0.xy, v2\n";

// A linear congruential generator with a fixed seed gives the same bytes on every run. The 32-bit
// state wraps on overflow, and the top byte is taken because the low bits of such a generator
// repeat after short periods.
std::string junk(size_t size) {
    std::string bytes;
    uint32_t state = 88172645u;
    for (size_t i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes += static_cast<char>(state >> 24);
    }
    return bytes;
}

struct ShaderFileCase {
    const char* name;
    bool pixel;
    std::string text;
    bool loads;
    const char* message;  // caption and text as written to stderr; %s is the file's path
};

void PrintTo(const ShaderFileCase& c, std::ostream* out) { *out << c.name; }

const ShaderFileCase shaderFileCases[] = {
    {"EmptyPixelFile", true, "", false, "ERROR in pixel shader: %s: %s(1): missing shader version"},
    {"BinaryJunk", true, junk(3000), false, "ERROR in pixel shader: %s: %s("},
    {"NulByteInsideAnInstruction", true, std::string("ps.1.1\ntex t0\nmul r0,") + '\0' + " t0, t0\n",
     false, "ERROR in pixel shader: %s: %s(3):"},
    {"CutOffInsideAnInstruction", true, pixelProgram.substr(0, pixelProgram.size() - 5), false,
     "ERROR in pixel shader: %s: %s(4):"},
    {"HugeRegisterNumber", true, "ps.1.1\nmov r0, c4294967296\n", false,
     "ERROR in pixel shader: %s: %s(2): register"},
    {"HugeDefinitionValue", true, "ps.1.1\ndef c0, 1e99, 0, 0, 0\nmov r0, c0\n", false,
     "ERROR in pixel shader: %s: %s(2):"},
    // Values that are not finite numbers are refused like any other bad literal.
    {"NanDefinitionValues", true, "ps.1.1\ndef c0, nan, inf, -inf, 0\nmov r0, c0\n", false,
     "ERROR in pixel shader: %s: %s(2):"},
    {"VertexProgramInAPixelFile", true, vertexProgram, false, "ERROR in pixel shader: %s"},
    {"PixelProgramInAVertexFile", false, pixelProgram, false, "ERROR in vertex shader: %s"},
    {"VertexFileOfJunk", false, "vs.1.1\n" + junk(500), false, "ERROR in vertex shader: %s: %s(2"},
    {"VeryLongCommentLine", false, "; " + std::string(200000, 'x') + "\n" + vertexProgram, true,
     nullptr},
};

class MalformedShaderFile
    : public ProgramDeviceSuite<::testing::TestWithParam<ShaderFileCase>> {};

// The search starts again at the front after each replacement, so path must not contain %s itself
// or the loop would not end. A message with two %s gets the path twice.
std::string withPath(std::string message, const std::string& path) {
    for (size_t at; (at = message.find("%s")) != std::string::npos;) message.replace(at, 2, path);
    return message;
}

TEST_P(MalformedShaderFile, FailsWithOneMessageOrLoads) {
    const ShaderFileCase& c = GetParam();
    // The process id keeps test processes that run at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("shader-files-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "program.txt").string();
    // The unnamed stream closes at the end of this statement, so the text is written out before
    // load opens the file. Binary mode keeps line ends as they are in the row.
    std::ofstream(path, std::ios::binary) << c.text;

    ::testing::internal::CaptureStderr();
    bool loaded;
    if (c.pixel) {
        PixelShaderProgram program;
        loaded = program.load(path.c_str());
        EXPECT_EQ(program.handle != 0, loaded);
    } else {
        VertexShaderProgram program;
        loaded = program.load(path.c_str(), litVertexDeclaration);
        EXPECT_EQ(program.handle != 0, loaded);
    }
    const std::string messages = ::testing::internal::GetCapturedStderr();
    fs::remove_all(folder);

    EXPECT_EQ(loaded, c.loads) << messages;
    size_t boxes = 0;
    for (size_t at = 0; (at = messages.find("  -> OK", at)) != std::string::npos; ++at) ++boxes;
    EXPECT_EQ(boxes, c.message ? 1u : 0u) << messages;
    if (c.message) {
        EXPECT_NE(messages.find(withPath(c.message, path)), std::string::npos) << messages;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, MalformedShaderFile, ::testing::ValuesIn(shaderFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
