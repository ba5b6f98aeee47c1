// The real program on broken (not missing) data files: each row either runs to its last frame
// or ends with the failing step's message and the start-up failure message. It never crashes
// and never hangs (the runner's timeout).
#include "program_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

std::string readShipped(const std::string& name) {
    std::ifstream file(std::string(TARNWICK_SOURCE_DIR) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string junk(size_t size, bool withBraces) {
    std::string bytes;
    uint32_t state = 1234567u;
    while (bytes.size() < size) {
        state = state * 1103515245u + 12345u;
        const char c = static_cast<char>(state >> 16);
        if (withBraces || (c != '{' && c != '}')) bytes += c;
    }
    return bytes;
}

// The shipped file with the first line that starts with `prefix` (after blanks) replaced.
std::string withLine(const std::string& text, const std::string& prefix, const std::string& line) {
    const size_t at = text.find(prefix);
    if (at == std::string::npos) throw std::logic_error("no line " + prefix);
    return text.substr(0, at) + line + text.substr(text.find('\n', at));
}

struct MalformedFile {
    const char* name;
    const char* file;  // under the copied data
    std::string content;
    // null: the run goes on to its last frame; otherwise the step's own message ("" for a
    // step that has none) comes before the start-up failure message.
    const char* message;
    const char* failure = "ERROR: Couldn't initialize scene.";
};

void PrintTo(const MalformedFile& c, std::ostream* out) {
    *out << c.name;
}

const std::string room = "data/Vostdxmodel/room1.ase";

const MalformedFile malformedFiles[] = {
    {"ConfigWithJunkAppended", "data/init.txt", readShipped("data/init.txt") + junk(3000, true),
     nullptr},
    // No window has this size: the window step's message is the start-up failure.
    {"ConfigWithHugeSizes", "data/init.txt", "width = 99999999999\nheight = -5\nfullscreen = n\n",
     "", "ERROR: Window Creation Error."},
    // Junk lines open no block, so the scene is read as empty and the program walks a void.
    {"RoomOfJunkWithoutBraces", room.c_str(), junk(20000, false), nullptr},
    {"RoomCutOffInTheMiddle", room.c_str(), readShipped(room).substr(0, readShipped(room).size() / 2),
     ""},
    {"RoomWithHugeVertexCount", room.c_str(),
     withLine(readShipped(room), "*MESH_NUMVERTEX", "*MESH_NUMVERTEX 2000000000"), ""},
    {"RoomWithNanVertices", room.c_str(),
     withLine(readShipped(room), "*MESH_VERTEX ", "*MESH_VERTEX     0\tnan\tnan\tnan"), nullptr},
    {"RoomWithAnOpenBraceAtTheEnd", room.c_str(), readShipped(room) + "*GEOMOBJECT {\n", ""},
    {"DiffuseMapCutOff", "data/Vostdxmodel/bricks.bmp",
     readShipped("data/Vostdxmodel/bricks.bmp").substr(0, 100),
     "Nenájdený súbor: data/Vostdxmodel/bricks.bmp"},
    {"DiffuseJpegOfJunk", "data/Vostdxmodel/planks.jpg", "\xFF\xD8" + junk(5000, true),
     "Nenájdený súbor: data/Vostdxmodel/planks.jpg"},
    // Broken companions are passed over: the diffuse map serves as the height map.
    {"HeightMapOfJunk", "data/Vostdxmodel/stonebump.bmp", "BM" + junk(5000, true), nullptr},
    {"ReadyNormalMapCutOff", "data/Vostdxmodel/bricksdot3.bmp",
     readShipped("data/Vostdxmodel/bricksdot3.bmp").substr(0, 2000), nullptr},
    {"FontWithTheWrongSignature", "data/font.bmp", "XM" + readShipped("data/font.bmp").substr(2),
     "Nenájdený súbor: data/font.bmp"},
    {"VertexShaderOfJunk", "Shaders/Vost_Tarnwick/vs11_one_light.txt", junk(2000, true),
     "ERROR in vertex shader: Shaders/Vost_Tarnwick/vs11_one_light.txt: "
     "Shaders/Vost_Tarnwick/vs11_one_light.txt(1)"},
    {"VertexProgramAsPixelShader", "Shaders/Vost_Tarnwick/ps14_one_light.txt",
     readShipped("Shaders/Vost_Tarnwick/vs11_two_lights.txt"),
     "ERROR in pixel shader: Shaders/Vost_Tarnwick/ps14_one_light.txt"},
};

class ProgramOnMalformedData : public ::testing::TestWithParam<MalformedFile> {};

TEST_P(ProgramOnMalformedData, GoesOnOrEndsWithTheStartUpFailure) {
    const MalformedFile& c = GetParam();
    TempFolder folder;
    copyShippedData(folder);
    folder.write(c.file, c.content);
    const ProgramRun run = runProgram(folder.path(), "--frame-time 0.02 --frames 3");
    // A start that fails is not a normal end.
    EXPECT_EQ(run.exitCode, c.message ? 1 : 0) << run.errors;
    const size_t failure = run.errors.find(c.failure);
    if (!c.message) {
        EXPECT_EQ(failure, std::string::npos) << run.errors;
        return;
    }
    ASSERT_NE(failure, std::string::npos) << run.errors;
    if (*c.message == '\0') {
        // The start-up failure is the only message box.
        EXPECT_EQ(run.errors.find("  -> "), run.errors.rfind("  -> ")) << run.errors;
        return;
    }
    const size_t own = run.errors.find(c.message);
    ASSERT_NE(own, std::string::npos) << run.errors;
    EXPECT_LT(own, failure) << run.errors;
}

INSTANTIATE_TEST_SUITE_P(Table, ProgramOnMalformedData, ::testing::ValuesIn(malformedFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
