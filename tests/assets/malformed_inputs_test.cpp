// Broken scene files, pictures and font files through the loads the program calls: the scene
// load with its geometry work, the scene textures on a device, and the font. Each row names
// the outcome: the load goes on, or it fails cleanly, with the message where there is one.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "asset_fixtures.h"
#include "assets/text_writer.h"
#include "core/device_globals.h"
#include "jpeg_frame_size.h"
#include "program_device_suite.h"

namespace {

// Replaces the first match only. A missing `from` throws, so a row cannot quietly run on unchanged
// text when a fixture is edited. The tables call this while globals are initialised, where an
// uncaught throw ends the program before any test runs.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at == std::string::npos) throw std::logic_error("fixture text lacks " + from);
    return text.replace(at, from.size(), to);
}

// Bytes from a fixed generator; `withBraces` false leaves out '{' and '}'.
std::string junk(size_t size, bool withBraces) {
    std::string bytes;
    // The seed is a constant, so each call starts the same sequence: junk(500, false) equals the
    // first 500 bytes of junk(3000, false). It must not be zero, because the shifts and xors below
    // would then yield zero forever.
    uint32_t state = 2463534242u;
    while (bytes.size() < size) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const char c = static_cast<char>(state & 0xFF);
        // Dropped braces do not count towards `size`; the loop goes on until that many bytes are
        // kept. Newlines, quotes and NUL bytes stay in, so the junk can span many lines.
        if (withBraces || (c != '{' && c != '}')) bytes += c;
    }
    return bytes;
}

// The rows below edit this text by exact match, tabs included: vertex lines separate their numbers
// with tabs, while the texture and normal lines use spaces. It must stay above the tables, since
// globals in one file are initialised from top to bottom.
const std::string triangle =
    "*GEOMOBJECT {\n*NODE_NAME \"t\"\n*NODE_TM {\n*TM_ROW0 1 0 0\n*TM_ROW1 0 1 0\n"
    "*TM_ROW2 0 0 1\n}\n*MESH {\n*MESH_NUMVERTEX 3\n*MESH_NUMFACES 1\n*MESH_VERTEX_LIST {\n"
    "*MESH_VERTEX 0\t0\t0\t0\n*MESH_VERTEX 1\t10\t0\t0\n*MESH_VERTEX 2\t0\t10\t0\n}\n"
    "*MESH_FACE_LIST {\n*MESH_FACE 0: A: 0 B: 1 C: 2\n}\n*MESH_NUMTVERTEX 3\n"
    "*MESH_TVERTLIST {\n*MESH_TVERT 0 0 0 0\n*MESH_TVERT 1 1 0 0\n*MESH_TVERT 2 0 1 0\n}\n"
    "*MESH_TFACELIST {\n*MESH_TFACE 0 0 1 2\n}\n*MESH_NORMALS {\n*MESH_FACENORMAL 0 0 0 1\n"
    "*MESH_VERTEXNORMAL 0 0 0 1\n}\n}\n*MATERIAL_REF 0\n}\n";

const std::string omniLight =
    "*LIGHTOBJECT {\n*LIGHT_TYPE Omni\n*NODE_TM {\n*TM_POS 1 2 3\n}\n"
    "*LIGHT_SETTINGS {\n*LIGHT_COLOR 1 1 1\n*LIGHT_ATTNEND 50\n}\n}\n";

// All openings come before all closings, so the blocks lie inside one another rather than side by
// side. A depth of 200000 gives 3,000,000 bytes of openings, deep enough to strain the stack of a
// reader that recursed once per level.
std::string nested(int depth, bool closed) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "*SHAPEOBJECT {\n";
    if (closed)
        for (int i = 0; i < depth; ++i) text += "}\n";
    return text;
}

// The two counts hold for failed loads as well. DeeplyNestedBlocksCutOff fails yet expects 1
// object, the one read before the cut, while TruncatedInsideTheFaceList expects 0.
struct SceneCase {
    const char* name;
    std::string text;
    bool loads;
    int objects;
    int lights;
};

// In InfiniteVertexCoordinates, 1e39 is a finite double but lies above the largest float, about
// 3.4e38. NulBytesInsideLines passes the length 24 (21 visible characters, two NUL bytes and the
// brace) because a string built from the bare literal would stop at the first NUL.
const SceneCase sceneCases[] = {
    // Numbers that are not finite go through the geometry work like any other.
    {"NanVertexCoordinates",
     replaced(triangle, "*MESH_VERTEX 1\t10\t0\t0", "*MESH_VERTEX 1\tnan\tnan\tnan"), true, 1, 0},
    {"InfiniteVertexCoordinates",
     replaced(triangle, "*MESH_VERTEX 2\t0\t10\t0", "*MESH_VERTEX 2\tinf\t-inf\t1e39"), true, 1, 0},
    {"NanNodeMatrixAndNormals",
     replaced(replaced(triangle, "*TM_ROW0 1 0 0", "*TM_ROW0 nan nan nan"),
              "*MESH_FACENORMAL 0 0 0 1", "*MESH_FACENORMAL 0 nan nan nan"),
     true, 1, 0},
    {"NanTextureCoordinates", replaced(triangle, "*MESH_TVERT 1 1 0 0", "*MESH_TVERT 1 nan nan 0"),
     true, 1, 0},
    {"NanLightPositionAndRange",
     replaced(replaced(omniLight, "*TM_POS 1 2 3", "*TM_POS nan nan nan"), "*LIGHT_ATTNEND 50",
              "*LIGHT_ATTNEND nan"),
     true, 0, 1},
    {"AllCornersOnOnePoint",
     replaced(replaced(triangle, "*MESH_VERTEX 1\t10\t0\t0", "*MESH_VERTEX 1\t0\t0\t0"),
              "*MESH_VERTEX 2\t0\t10\t0", "*MESH_VERTEX 2\t0\t0\t0"),
     true, 1, 0},
    {"FaceLineWithMissingCorners",
     replaced(triangle, "*MESH_FACE 0: A: 0 B: 1 C: 2", "*MESH_FACE 0: A: 2"), true, 1, 0},
    {"FewerVerticesListedThanCounted", replaced(triangle, "*MESH_VERTEX 2\t0\t10\t0\n", ""), true,
     1, 0},
    {"NegativeMaterialReference", replaced(triangle, "*MATERIAL_REF 0", "*MATERIAL_REF -5"), true,
     1, 0},
    // Junk lines match no keyword; at the top level they are skipped as blocks they do not open.
    {"BinaryJunkWithoutBracesAroundAnObject",
     junk(3000, false) + "\n" + triangle + junk(3000, false) + "\n", true, 1, 0},
    {"BinaryJunkInsideAVertexList",
     replaced(triangle, "*MESH_VERTEX 1\t10", junk(500, false) + "\n*MESH_VERTEX 1\t10"), true, 1,
     0},
    {"NulBytesInsideLines",
     replaced(triangle, "*MESH_VERTEX 1\t10\t0\t0", std::string("*MESH_VERTEX 1\t10\t0\t0\0\0}", 24)),
     true, 1, 0},
    {"StrayClosingBracesAtTheTopLevel", "}\n}\n}\n" + triangle + omniLight, true, 1, 1},
    {"DeeplyNestedSkippedBlocks", nested(200000, true) + triangle, true, 1, 0},
    {"DeeplyNestedBlocksCutOff", triangle + nested(200000, false), false, 1, 0},
    {"BinaryJunkWithAnOpenBrace", triangle + junk(3000, true) + "\n{\n", false, 1, 0},
    {"TruncatedInsideTheFaceList", triangle.substr(0, triangle.find("*MESH_FACE 0")), false, 0, 0},
    // Vertices counted but neither listed nor used by a face: an object without vertices.
    {"VerticesCountedWithoutListOrFaces",
     "*GEOMOBJECT {\n*NODE_NAME \"v\"\n*MESH {\n*MESH_NUMVERTEX 3\n*MESH_NORMALS {\n"
     "*MESH_VERTEXNORMAL 0 0 0 1\n}\n}\n}\n",
     true, 1, 0},
    {"CountWithoutANumberLeavesFacesWithoutVertices",
     replaced(triangle, "*MESH_NUMVERTEX 3", "*MESH_NUMVERTEX "), false, 0, 0},
};

// Table cases print as their names.
void PrintTo(const SceneCase& c, std::ostream* out) { *out << c.name; }

// No device is set up here, and the scenes in this table name no bitmap. A row with a picture
// belongs in the scene texture table further down.
class MalformedScene : public ::testing::TestWithParam<SceneCase> {};

// The checks are EXPECT, not ASSERT, so a wrong result of the load still lets both counts be
// reported.
TEST_P(MalformedScene, LoadsOrFailsCleanly) {
    const SceneCase& c = GetParam();
    TempFolder folder;
    const std::string path = folder.write("scene.ase", c.text);
    SceneModel model;
    EXPECT_EQ(model.load(path.c_str(), 0, true, 0.1f, true, false), c.loads);
    EXPECT_EQ(model.objects.size(), c.objects);
    EXPECT_EQ(model.lights.size(), c.lights);
}

// The row name becomes the last part of the test name, so googletest needs it to be unique and
// made of ASCII letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Table, MalformedScene, ::testing::ValuesIn(sceneCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- pictures and the font on a device -----------------------------------------------------

Bytes plainBmp(int32_t width, int32_t height) {
    // The sign is removed before the conversion to size_t, where -4 would turn into a huge count.
    // Thus 4 x -4 gets 4 * 3 * 4 = 48 bytes, while the header is still given the negative height.
    // No row padding is added, so widths should be multiples of four.
    return bmpFile(width, height, 24, Bytes(size_t(width < 0 ? -width : width) * 3 *
                                                size_t(height < 0 ? -height : height),
                                            0x80));
}

// Only the tail goes; the header still claims the full picture. A `size` above the present length
// would append zeros instead of cutting.
Bytes truncated(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

// `at` is not checked and must lie inside `bytes`.
Bytes withByte(Bytes bytes, size_t at, uint8_t value) {
    bytes[at] = value;
    return bytes;
}

// The signature comes on top of `size`: 2000 bytes after "\xFF\xD8" make 2002. It is read as a C
// string, so it cannot contain a NUL byte.
Bytes junkBytes(size_t size, const char* signature = "") {
    const std::string text = signature + junk(size, true);
    return Bytes(text.begin(), text.end());
}

// Built on the plain Test class so that the two fixtures below can each add WithParamInterface
// with their own row type.
class OnADevice : public ProgramDeviceSuite<::testing::Test> {};

struct PictureFile {
    const char* name;
    Bytes bytes;
};

// `message` is null in the rows that load and set in those that fail. Its "%s" is replaced as
// text, not by printf, and a message without it makes withFolder throw.
struct SceneTextureCase {
    const char* name;
    const char* diffuseMap;  // as the scene names it, in the scene's folder
    std::vector<PictureFile> files;
    bool loads;
    const char* message;  // caption and text as written to stderr, the folder in place of %s
};

// Top-down rows: the texture loader takes them, the height-map reader does not.
const Bytes topDownBmp = plainBmp(4, -4);
// One byte a pixel, 4 * 4 = 16. Like topDownBmp it must be defined before the table, which copies
// it during initialisation.
const Bytes greyTga = tgaFile(3, 4, 4, 8, Bytes(16, 0x80));

// The rows fail at different stages. When the diffuse map itself cannot be loaded, the
// missing-file message is due; in the last two rows the diffuse texture loads but nothing serves
// as a height map, so the normal map message is due. In NoHeightMapReadable, byte 16 of the TGA
// header is the bits per pixel, changed from 24 to 7. DiffuseMapOfHugeSize claims rows of over 6
// GB, more than 32 bits can count.
const SceneTextureCase sceneTextureCases[] = {
    {"TruncatedDiffuseMap", "wall.bmp", {{"wall.bmp", truncated(plainBmp(4, 4), 40)}}, false,
     "Nenájdený súbor: %swall.bmp"},
    {"DiffuseMapWithTheWrongSignature", "wall.bmp", {{"wall.bmp", withByte(plainBmp(4, 4), 0, 'X')}},
     false, "Nenájdený súbor: %swall.bmp"},
    {"DiffuseMapOfHugeSize", "wall.bmp", {{"wall.bmp", bmpFile(0x7FFFFFFF, 0x7FFFFFFF, 24, {})}},
     false, "Nenájdený súbor: %swall.bmp"},
    {"DiffuseMapOfNegativeWidth", "wall.bmp", {{"wall.bmp", plainBmp(-4, 4)}}, false,
     "Nenájdený súbor: %swall.bmp"},
    {"DiffuseJpegOfJunk", "wall.jpg", {{"wall.jpg", junkBytes(2000, "\xFF\xD8")}}, false,
     "Nenájdený súbor: %swall.jpg"},
    // 57 megapixels claimed by a few hundred bytes, which the JPEG library would fill in.
    {"DiffuseJpegBeyondWhatATextureMayCost", "wall.jpg",
     {{"wall.jpg", withJpegFrameSize(jpegFile(8, 8, 3, Bytes(192, 9)), 10074, 5633)}}, false,
     "Nenájdený súbor: %swall.jpg"},
    {"EmptyDiffuseTga", "wall.tga", {{"wall.tga", {}}}, false, "Nenájdený súbor: %swall.tga"},
    // A broken companion is passed over like a missing one.
    {"JunkReadyNormalMapFallsBackToTheDiffuseMap", "wall.bmp",
     {{"wall.bmp", plainBmp(4, 4)}, {"walldot3.bmp", junkBytes(500, "BM")}}, true, nullptr},
    {"TruncatedHeightMapFallsBackToTheDiffuseMap", "wall.bmp",
     {{"wall.bmp", plainBmp(4, 4)}, {"wallbump.jpg", truncated(jpegFile(8, 8, 3, Bytes(192, 9)), 100)}},
     true, nullptr},
    {"NoHeightMapReadable", "wall.bmp",
     {{"wall.bmp", topDownBmp}, {"wallbump.tga", withByte(tgaFile(2, 4, 4, 24, Bytes(48)), 16, 7)}},
     false, "ERROR: Couldn't create normal map to %swall.bmp"},
    {"GreyTgaTheHeightReaderRefuses", "wall.tga", {{"wall.tga", greyTga}}, false,
     "ERROR: Couldn't create normal map to %swall.tga"},
};

// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// row type.
void PrintTo(const SceneTextureCase& c, std::ostream* out) { *out << c.name; }

class MalformedSceneTexture : public OnADevice,
                              public ::testing::WithParamInterface<SceneTextureCase> {};

std::string withFolder(const char* message, const std::string& folder) {
    return replaced(message, "%s", folder);
}

TEST_P(MalformedSceneTexture, LoadsOrFailsWithItsMessage) {
    const SceneTextureCase& c = GetParam();
    TempFolder folder;
    for (const PictureFile& file : c.files) folder.write(file.name, file.bytes);
    // The triangle's material reference 0 points at the one material listed here.
    const std::string scene = std::string("*MATERIAL_LIST {\n*MATERIAL 0 {\n*MAP_DIFFUSE {\n") +
                              "*BITMAP \"" + c.diffuseMap + "\"\n}\n}\n}\n" + triangle;
    const std::string path = folder.write("scene.ase", scene);
    SceneModel model;
    ::testing::internal::CaptureStderr();
    // Normal maps are requested and height map textures are not, which is why a picture unusable
    // as a height map can fail the load.
    const bool loaded = model.load(path.c_str(), 0, true, 0.1f, true, false);
    // The capture ends before the first check, so that failure reports reach the real stderr and
    // can include the captured text.
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(loaded, c.loads) << messages;
    // A message may stand anywhere among the other output. Rows without one still check stderr: a
    // broken companion must not leave a "  -> OK" there.
    if (c.message) {
        // The slash is added here because the file name follows "%s" directly in the table.
        EXPECT_NE(messages.find(withFolder(c.message, folder.path() + "/")), std::string::npos) << messages;
    } else {
        EXPECT_EQ(messages.find("  -> OK"), std::string::npos) << messages;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, MalformedSceneTexture, ::testing::ValuesIn(sceneTextureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// There is no expected result in the row, since every font case must fail in the same way.
struct FontCase {
    const char* name;
    Bytes bytes;
};

// TruncatedRows keeps 54 header bytes and 8 of the 16 rows of 48 bytes: 438 of 822. HugeSize
// claims 3 * 2^60 pixel bytes, a product whose low 32 bits are all zero, so a size computed in 32
// bits would come out as 0.
const FontCase fontCases[] = {
    {"Empty", {}},
    {"WrongSignature", withByte(plainBmp(16, 16), 1, 'A')},
    {"TruncatedHeader", truncated(plainBmp(16, 16), 30)},
    {"TruncatedRows", truncated(plainBmp(16, 16), 54 + 16 * 3 * 8)},
    {"HugeSize", bmpFile(1 << 30, 1 << 30, 24, Bytes(64))},
    {"ZeroHeight", plainBmp(16, 0)},
    {"BinaryJunk", junkBytes(4000)},
};

void PrintTo(const FontCase& c, std::ostream* out) { *out << c.name; }

class MalformedFont : public OnADevice, public ::testing::WithParamInterface<FontCase> {};

// Damaged contents must give the same message as an absent file, naming the full path passed to
// load.
TEST_P(MalformedFont, FailsWithTheMissingFileMessage) {
    TempFolder folder;
    const std::string path = folder.write("font.bmp", GetParam().bytes);
    TextWriter writer;
    ::testing::internal::CaptureStderr();
    const bool loaded = writer.load(path.c_str());
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(loaded);
    EXPECT_NE(messages.find("Nenájdený súbor: " + path), std::string::npos) << messages;
}

INSTANTIATE_TEST_SUITE_P(Table, MalformedFont, ::testing::ValuesIn(fontCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
