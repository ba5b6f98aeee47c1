// Generated programs: every instruction of every version, with the modifiers, masks and
// selectors of its version drawn at random (fixed seed). Each program the assembler accepts must
// carry the documented opcode on every instruction and translate to GLSL that compiles and links.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "shader_assembler.h"
#include "translator_gl.h"

namespace {

// The reference's opcode of each mnemonic, and the parameter tokens that follow it.
struct Opcode {
  // Compared with the low 16 bits of an instruction token only, so 0xFFFD for phase fits although
  // the token itself is 32 bits wide.
  uint32_t value;
  // Tokens to step over after the opcode token. For def it is 5: the destination and four float
  // values. A wrong count here makes every later instruction of the program be looked up at the
  // wrong token.
  int parameters;
};

// A vertex shape may only use mnemonics listed here, helper lines included, because the token walk
// fails on a name it cannot find. exp and expp, like log and logp, are separate entries with
// opcodes of their own.
const std::map<std::string, Opcode> vertexOpcodes = {
    {"nop", {0, 0}},    {"mov", {1, 2}},    {"add", {2, 3}},   {"sub", {3, 3}},
    {"mad", {4, 4}},    {"mul", {5, 3}},    {"rcp", {6, 2}},   {"rsq", {7, 2}},
    {"dp3", {8, 3}},    {"dp4", {9, 3}},    {"min", {10, 3}},  {"max", {11, 3}},
    {"slt", {12, 3}},   {"sge", {13, 3}},   {"exp", {14, 2}},  {"log", {15, 2}},
    {"lit", {16, 2}},   {"dst", {17, 3}},   {"frc", {19, 2}},  {"m4x4", {20, 3}},
    {"m4x3", {21, 3}},  {"m3x4", {22, 3}},  {"m3x3", {23, 3}}, {"m3x2", {24, 3}},
    {"expp", {78, 2}},  {"logp", {79, 2}},  {"def", {81, 5}},
};

// One opcode can serve two mnemonics with different lengths: texcoord and texcrd are both 64, but
// the first is followed by one parameter token and the second by two. The same holds for tex and
// texld at 66. That is why the walk looks up the name from the text and not the opcode from the
// token.
const std::map<std::string, Opcode> pixelOpcodes = {
    {"nop", {0, 0}},           {"mov", {1, 2}},           {"add", {2, 3}},
    {"sub", {3, 3}},           {"mad", {4, 4}},           {"mul", {5, 3}},
    {"dp3", {8, 3}},           {"dp4", {9, 3}},           {"lrp", {18, 4}},
    {"texcoord", {64, 1}},     {"texcrd", {64, 2}},       {"texkill", {65, 1}},
    {"tex", {66, 1}},          {"texld", {66, 2}},        {"texbem", {67, 2}},
    {"texbeml", {68, 2}},      {"texreg2ar", {69, 2}},    {"texreg2gb", {70, 2}},
    {"texm3x2pad", {71, 2}},   {"texm3x2tex", {72, 2}},   {"texm3x3pad", {73, 2}},
    {"texm3x3tex", {74, 2}},   {"texm3x3spec", {76, 3}},  {"texm3x3vspec", {77, 2}},
    {"cnd", {80, 4}},          {"def", {81, 5}},          {"texreg2rgb", {82, 2}},
    {"texdp3tex", {83, 2}},    {"texm3x2depth", {84, 2}}, {"texdp3", {85, 2}},
    {"texm3x3", {86, 2}},      {"texdepth", {87, 1}},     {"cmp", {88, 4}},
    {"bem", {89, 3}},          {"phase", {0xFFFD, 0}},
};

// A program shape: the instruction it is about, and its text in which {i} stands for an
// instruction modifier, {d} for a destination and {s} for a source, each drawn per use.
struct Shape {
  // Key under which accepted programs are counted. Several shapes may share it, as the plain and
  // the co-issued mov do; their counts are added together, so one accepted program among them is
  // enough.
  const char* instruction;
  std::string text;
};

// All that sets one version's programs apart. A pool that a placeholder draws from must not be
// empty, and an entry listed twice is drawn twice as often.
struct VersionPools {
  // Serves three purposes: first line of each program, choice of pixel or vertex handling by its
  // first letter, and, with dots replaced, the name of the test case.
  const char* version;
  std::vector<Shape> shapes;
  std::vector<std::string> instructionModifiers;
  std::vector<std::string> destinations;
  std::vector<std::string> sources;
};

std::vector<Shape> vertexShapes() {
  // Each shape writes oPos itself, since the destination drawn for {d} may be some other register.
  // The matrix shapes take their rows from separate constant ranges; m4x4 with c4, for example,
  // reads c4 to c7.
  std::vector<Shape> shapes = {
        {"nop", "nop\nmov oPos, v0"},
        {"mov", "mov {d}, {s}\nmov oPos, v0"},
        {"mov", "mov a0.x, {s}\nmov oPos, c[a0.x + 4]"},
        {"add", "mov r1, v1\nadd {d}, {s}, {s}\nmov oPos, v0"},
        {"sub", "mov r1, v1\nsub {d}, {s}, {s}\nmov oPos, v0"},
        {"mad", "mov r1, v1\nmad {d}, {s}, {s}, {s}\nmov oPos, v0"},
        {"mul", "mul {d}, {s}, {s}\nmov oPos, v0"},
        {"rcp", "rcp {d}, {s}\nmov oPos, v0"},
        {"rsq", "rsq {d}, {s}\nmov oPos, v0"},
        {"dp3", "dp3 {d}, {s}, {s}\nmov oPos, v0"},
        {"dp4", "dp4 {d}, {s}, {s}\nmov oPos, v0"},
        {"min", "min {d}, {s}, {s}\nmov oPos, v0"},
        {"max", "max {d}, {s}, {s}\nmov oPos, v0"},
        {"slt", "slt {d}, {s}, {s}\nmov oPos, v0"},
        {"sge", "sge {d}, {s}, {s}\nmov oPos, v0"},
        {"exp", "exp {d}, {s}\nmov oPos, v0"},
        {"log", "log {d}, {s}\nmov oPos, v0"},
        {"expp", "expp {d}, {s}\nmov oPos, v0"},
        {"logp", "logp {d}, {s}\nmov oPos, v0"},
        {"lit", "lit {d}, {s}\nmov oPos, v0"},
        {"dst", "dst {d}, {s}, {s}\nmov oPos, v0"},
        {"frc", "frc {d}, {s}\nmov oPos, v0"},
        {"m4x4", "m4x4 oPos, v0, c0\nm4x4 {d}, {s}, c4"},
        {"m4x3", "m4x3 r2.xyz, {s}, c8\nmov oPos, r2.xyzz"},
        {"m3x4", "m3x4 {d}, {s}, c12\nmov oPos, v0"},
        {"m3x3", "m3x3 r2.xyz, {s}, c16\nmov oPos, v0\nmov oT0.xyz, r2"},
        {"m3x2", "m3x2 r2.xy, {s}, c20\nmov oPos, v0\nmov oT1.xy, r2"},
        {"def", "def c95, 1, -0.5, .25, 2.\nmov oPos, c95"},
  };
  // Sources may be relative or r0, which must be written first.
  for (Shape& shape : shapes) shape.text = "mov a0.x, v3.x\nmov r0, v0\n" + shape.text;
  return shapes;
}

// The relative source c[a0.x + 2] and the r0 sources depend on the two mov lines that vertexShapes
// puts in front of each shape. The vertex shapes contain no {i}, so the single empty modifier is
// just a placeholder.
const VersionPools vertexShader11 = {
    "vs.1.1",
    vertexShapes(),
    {""},
    {"r0", "r0.x", "r0.xyz", "r0.yw", "oPos", "oD0", "oD1.xyz", "oT0", "oT7.xy", "oFog", "oPts"},
    {"v0", "-v1", "v2.x", "v3.wzyx", "c1", "-c2.y", "c[a0.x + 2]", "r0", "r0.zzzz", "-r0.xyxy",
     "c95"},
};

// The empty string fills two of seven places, so about two in seven instructions stay unmodified.
// These three pools must be defined above the VersionPools objects that copy them, because
// namespace-scope objects that need run-time construction are built in order of definition.
const std::vector<std::string> pixelModifiers11 = {"", "", "_sat", "_x2", "_x4", "_d2", "_x2_sat"};
const std::vector<std::string> pixelDestinations11 = {"r0", "r0", "r0.rgb", "r0.a", "r1"};
// The shapes that contain {s} first load t0, t1 and r1, so these sources are written before they
// are read. r0 is left out of the pool because most of those shapes have not written it by then.
const std::vector<std::string> pixelSources11 = {"r1",    "v0",     "-c1",    "t0_bx2",
                                                 "1 - v1", "t0_bias", "v0.a",  "-r1_bx2",
                                                 "c2",    "-t1",    "r1.a",   "1 - c3"};

// ps.1.1 to ps.1.3 share their arithmetic; ps.1.2 and ps.1.3 add a few texture instructions.
std::vector<Shape> pixelShapes11(bool version12) {
  // c0 is read by the texm3x3spec shape. The text needs its closing line break, as the shape's
  // first instruction is appended directly to it.
  const char* prelude = "def c0, 0.5, -0.25, 1, 0\n";
  // Arithmetic shapes draw their operands, while the texture shapes spell out their registers: a
  // matrix sequence needs its pad and final instructions on consecutive stages, such as t1, t2 and
  // t3, which random draws would seldom give.
  std::vector<Shape> shapes = {
      {"nop", "tex t0\nnop\nmov r0, t0"},
      {"mov", "tex t0\ntex t1\nmov r1, v1\nmov{i} {d}, {s}"},
      {"add", "tex t0\ntex t1\nmov r1, v1\nadd{i} {d}, {s}, {s}"},
      {"sub", "tex t0\ntex t1\nmov r1, v1\nsub{i} {d}, {s}, {s}"},
      {"mul", "tex t0\ntex t1\nmov r1, v1\nmul{i} {d}, {s}, {s}"},
      {"mad", "tex t0\ntex t1\nmov r1, v1\nmad{i} {d}, {s}, {s}, {s}"},
      {"dp3", "tex t0\ntex t1\nmov r1, v1\ndp3{i} {d}, {s}, {s}"},
      {"lrp", "tex t0\ntex t1\nmov r1, v1\nlrp{i} {d}, {s}, {s}, {s}"},
      {"cnd", "tex t0\ntex t1\nmov r1, v1\nmov r0, v0\ncnd{i} {d}, r0.a, {s}, {s}"},
      {"mov", "tex t0\ntex t1\nmov r1, v1\nmov{i} r0.rgb, {s}\n+mov{i} r0.a, {s}"},
      {"def", "def c7, 1., .5, -0.0, 1.0f\nmov r0, c7"},
      {"tex", "tex t0\ntex t3\nmul r0, t0, t3"},
      {"texcoord", "texcoord t0\ntexcoord t2\nmul{i} r0, t0, t2"},
      {"texkill", "texkill t0\ntex t1\nmov r0, t1"},
      {"texbem", "tex t0\ntexbem t1, t0\nmov{i} r0, t1"},
      {"texbeml", "tex t0\ntexbeml t1, t0\ntexbeml t2, t0\nmul{i} r0, t1, t2"},
      {"texreg2ar", "tex t0\ntexreg2ar t1, t0\nmov r0, t1"},
      {"texreg2gb", "tex t0\ntexreg2gb t1, t0\nmov r0, t1\nadd r0, r0, t0"},
      {"texm3x2pad", "tex t0\ntexm3x2pad t1, t0_bx2\ntexm3x2tex t2, t0_bx2\nmov r0, t2"},
      {"texm3x2tex", "texcoord t0\ntexm3x2pad t1, t0\ntexm3x2tex t2, t0\nmov r0, t2"},
      {"texm3x3pad",
       "tex t0\ntexm3x3pad t1, t0_bx2\ntexm3x3pad t2, t0_bx2\ntexm3x3tex t3, t0_bx2\nmov r0, t3"},
      {"texm3x3tex", "tex t0\ntexm3x3pad t1, t0\ntexm3x3pad t2, t0\ntexm3x3tex t3, t0\nmov r0, t3"},
      {"texm3x3spec",
       "tex t0\ntexm3x3pad t1, t0\ntexm3x3pad t2, t0\ntexm3x3spec t3, t0, c0\nmov r0, t3"},
      {"texm3x3vspec",
       "tex t0\ntexm3x3pad t1, t0\ntexm3x3pad t2, t0\ntexm3x3vspec t3, t0\nmov r0, t3"},
  };
  // dp4 and cmp are arithmetic but belong to this set too. Shapes must be added only for versions
  // that accept them: an instruction with no accepted program in a version fails that version's
  // test.
  if (version12) {
    shapes.push_back({"dp4", "tex t0\ntex t1\nmov r1, v1\ndp4{i} {d}, {s}, {s}"});
    shapes.push_back({"cmp", "tex t0\ntex t1\nmov r1, v1\ncmp{i} {d}, {s}, {s}, {s}"});
    shapes.push_back({"texreg2rgb", "tex t0\ntexreg2rgb t1, t0_bx2\nmov r0, t1"});
    shapes.push_back({"texdp3tex", "tex t0\ntexdp3tex t1, t0\nmov r0, t1"});
    shapes.push_back({"texdp3", "tex t0\ntexdp3 t1, t0_bx2\nmov r0, t1"});
    shapes.push_back({"texm3x3", "tex t0\ntexm3x3pad t1, t0\ntexm3x3pad t2, t0\ntexm3x3 t3, t0\n"
                                 "mov r0, t3"});
  }
  // def must lead the program.
  for (Shape& shape : shapes) shape.text = prelude + shape.text;
  return shapes;
}

const VersionPools pixelShader11 = {"ps.1.1", pixelShapes11(false), pixelModifiers11,
                                    pixelDestinations11, pixelSources11};
const VersionPools pixelShader12 = {"ps.1.2", pixelShapes11(true), pixelModifiers11,
                                    pixelDestinations11, pixelSources11};
VersionPools pixelShader13With() {
  std::vector<Shape> shapes = pixelShapes11(true);
  // Appended after pixelShapes11 has put its def line in front of the other shapes, so this text
  // starts without one. It does not read c0 and needs none.
  shapes.push_back({"texm3x2depth",
                    "tex t0\ntexm3x2pad t1, t0\ntexm3x2depth t2, t0\nmov r0, t0"});
  return {"ps.1.3", shapes, pixelModifiers11, pixelDestinations11, pixelSources11};
}
const VersionPools pixelShader13 = pixelShader13With();

// Here r registers take the place of t registers as arithmetic sources. Most shapes load r0 and r1
// in the first phase and r2 after the phase marker, so that the drawn sources have been written.
// The mul shape instead puts its arithmetic before the marker, to cover modifiers and masks in the
// first phase.
const VersionPools pixelShader14 = {
    "ps.1.4",
    {
        {"nop", "texld r0, t0\nnop"},
        {"mov", "texld r0, t0\ntexcrd r1.rgb, t1\nphase\ntexld r2, r1\nmov{i} {d}, {s}"},
        {"add", "texld r0, t0\ntexcrd r1.rgb, t1\nphase\ntexld r2, r1\nadd{i} {d}, {s}, {s}"},
        {"sub", "texld r0, t0\ntexcrd r1.rgb, t1\nphase\ntexld r2, r1\nsub{i} {d}, {s}, {s}"},
        {"mul", "texld r0, t0\ntexcrd r1.rgb, t1\nmul{i} {d}, {s}, {s}\nphase\nmov r0, r1"},
        {"mad", "texld r0, t0\ntexcrd r1.rgb, t1\nphase\ntexld r2, r1\nmad{i} {d}, {s}, {s}, {s}"},
        {"dp3", "texld r0, t0\ntexcrd r1.rgb, t1\nphase\ntexld r2, r1\ndp3{i} {d}, {s}, {s}"},
        {"dp4", "texld r0, t0\ntexcrd r1.rgb, t1\nphase\ntexld r2, r1\ndp4{i} {d}, {s}, {s}"},
        {"lrp", "texld r0, t0\ntexcrd r1.rgb, t1\nphase\ntexld r2, r1\nlrp{i} {d}, {s}, {s}, {s}"},
        {"cnd", "texld r0, t0\ntexcrd r1.rgb, t1\nphase\ntexld r2, r1\ncnd{i} {d}, {s}, {s}, {s}"},
        {"cmp", "texld r0, t0\ntexcrd r1.rgb, t1\nphase\ntexld r2, r1\ncmp{i} {d}, {s}, {s}, {s}"},
        {"mov", "texld r0, t0\ntexcrd r1.rgb, t1\nphase\ntexld r2, r1\nmov{i} r0.rgb, {s}\n"
                "+mov{i} r0.a, {s}"},
        {"bem", "texld r0, t0\ntexcrd r1.rgb, t1\nbem r2.rg, r0, r1\nphase\ntexld r2, r2\n"
                "mov r0, r2"},
        {"bem", "def c2, 0.5, 0.25, 0, 0\ntexld r1, t1\nbem r3.rg, c2, r1\nphase\nmov r0, r3"},
        {"def", "def c7, 1., .5, -0.0, 1.0f\nmov r0, c7"},
        {"phase", "texcrd r1.rgb, t1\nphase\ntexld r2, r1\nmov r0, r2"},
        {"texld", "texld r0, t0\ntexld r1, t2.xyz\ntexld r2, t3_dw.xyw\nmul r0, r0, r1\n"
                  "mad r0, r2, v0, r0"},
        {"texld", "texcrd r1.rgb, t1\nphase\ntexld r1, r1_dz\ntexld r2, r1.xyz\nmul r0, r1, r2"},
        {"texcrd", "texcrd r0.rgb, t0.xyz\ntexcrd r1.rg, t2_dw.xyw\nphase\nmul r0, r0, r1"},
        {"texkill", "texld r0, t0\ntexkill t1\ntexkill r0"},
        {"texdepth", "texcrd r5.rg, t0\nphase\ntexdepth r5\nmov r0, v0"},
    },
    {"", "", "_sat", "_x2", "_x4", "_x8", "_d2", "_d4", "_d8", "_x4_sat"},
    {"r0", "r0", "r0.rgb", "r0.a", "r3", "r3.rb", "r4.g", "r0.rga"},
    {"r0", "-r1", "v0", "c1", "r2_bx2", "1 - r0", "r2.b", "r0.a", "r1_x2", "-v1_bias", "-r2_x2",
     "r1.g", "c3.r"},
};

std::string draw(std::mt19937& random, const std::vector<std::string>& pool) {
  // The remainder picks the entry: with seven entries, a random value of 9 gives index 2. The
  // output of mt19937 is fixed by the standard while that of the library's distributions is not,
  // so the same seed draws the same entries with any standard library.
  return pool[random() % pool.size()];
}

// Copies the shape and replaces placeholders from left to right, taking one random number for
// each. Adding a shape, a placeholder or a pool entry therefore changes the programs generated
// after it.
std::string instantiate(const VersionPools& pools, const Shape& shape, std::mt19937& random) {
  std::string text = std::string(pools.version) + "\n";
  for (const char* c = shape.text.c_str(); *c != '\0'; ++c) {
    // The check for the terminator comes before c[2] is read, so a brace at the very end of the
    // text does not lead past it.
    if (c[0] == '{' && c[1] != '\0' && c[2] == '}') {
      if (c[1] == 'i') text += draw(random, pools.instructionModifiers);
      if (c[1] == 'd') text += draw(random, pools.destinations);
      if (c[1] == 's') text += draw(random, pools.sources);
      // Together with the loop's own increment this passes the three characters of the
      // placeholder. For example, "mov{i} {d}, {s}" can become "mov_sat r0.rgb, -c1".
      c += 2;
      continue;
    }
    text += *c;
  }
  return text + "\n";
}

// The mnemonic of each statement line, in order.
std::vector<std::string> mnemonics(const std::string& text) {
  std::vector<std::string> names;
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);  // version
  while (std::getline(lines, line)) {
    // Skipping the plus sign makes the second half of a co-issued pair count as an instruction of
    // its own, which it also is in the token stream.
    size_t start = line.find_first_not_of(" +");
    if (start == std::string::npos) continue;
    // Stopping at an underscore cuts off modifiers, so "mov_x2_sat r0" yields mov. For a bare
    // "nop" or "phase" nothing is found, and the huge length that results is clipped by substr to
    // the end of the line.
    const size_t end = line.find_first_of(" _", start);
    names.push_back(line.substr(start, end - start));
  }
  return names;
}

// Walks the tokens with the reference's opcodes and parameter counts.
void expectDocumentedOpcodes(const std::string& text, const std::vector<uint32_t>& tokens,
                             const std::map<std::string, Opcode>& opcodes) {
  // Token 0 holds the version, so the first instruction is at 1.
  size_t position = 1;
  for (const std::string& name : mnemonics(text)) {
    // A failed ASSERT leaves only this helper, and does so before the token is read out of range;
    // the calling test goes on with its next step.
    ASSERT_LT(position, tokens.size()) << text;
    const auto entry = opcodes.find(name);
    ASSERT_NE(entry, opcodes.end()) << name;
    // The mask removes the upper bits, which can carry flags such as the co-issue bit.
    EXPECT_EQ(tokens[position] & 0xFFFFu, entry->second.value) << name << " in\n" << text;
    // A mov at position 1 takes tokens 1 to 3, so the next opcode is expected at 4; a def at 1
    // moves it to 7.
    position += 1 + static_cast<size_t>(entry->second.parameters);
  }
  ASSERT_LT(position, tokens.size()) << text;
  // The whole token is compared, without a mask. It also confirms the counts: the walk arrives at
  // the end token only if every instruction had the expected length.
  EXPECT_EQ(tokens[position], 0x0000FFFFu) << text;
}

// Declares v0 to v3, the input registers that the vertex shapes and their source pool read. A
// shape using a further input needs an entry here.
const std::vector<uint32_t> declaration = {D3DVSD_STREAM(0), D3DVSD_REG(0, D3DVSDT_FLOAT4),
                                           D3DVSD_REG(1, D3DVSDT_FLOAT4),
                                           D3DVSD_REG(2, D3DVSDT_FLOAT4),
                                           D3DVSD_REG(3, D3DVSDT_FLOAT4), D3DVSD_END()};

// Fixed counterpart for vertex programs. It reads no inputs, so it asks nothing of the outputs a
// generated program happens to write.
const char* const passPixel =
    "#version 330 core\nlayout(location = 0) out vec4 fragColor;\n"
    "void main() { fragColor = vec4(1.0); }\n";

std::string partnerVertexGlsl() {
  const ShaderAssembly assembly = assembleShader("vs.1.1\nmov oPos, v0\n", "partner.txt");
  VertexShaderTranslation vertex;
  std::string error;
  EXPECT_TRUE(translateVertexShader(declaration, assembly.tokens, 96, vertex, error)) << error;
  return vertex.glsl;
}

// Translates an accepted program and links it; a new GLSL text is compiled once.
void expectTranslatesAndLinks(const std::string& text, const std::vector<uint32_t>& tokens,
                              bool pixel, std::mt19937& random, std::set<std::string>& linked) {
  std::string error;
  std::string vertexGlsl;
  std::string pixelGlsl;
  if (pixel) {
    TextureKind kinds[shaderTextureStageCount] = {};
    // These draws come from the same generator as the program texts, and only accepted pixel
    // programs reach them. If the assembler starts to accept or reject a program, the texts
    // generated after it change as well.
    for (TextureKind& kind : kinds) kind = static_cast<TextureKind>(random() % 3);
    PixelShaderTranslation translation;
    ASSERT_TRUE(translatePixelShader(tokens, kinds, translation, error)) << text << error;
    vertexGlsl = partnerVertexGlsl();
    pixelGlsl = translation.glsl;
  } else {
    VertexShaderTranslation translation;
    ASSERT_TRUE(translateVertexShader(declaration, tokens, 96, translation, error))
        << text << error;
    vertexGlsl = translation.glsl;
    pixelGlsl = passPixel;
  }
  // Translation has been checked by now even without a GL context; only linking is left out. The
  // set is keyed by both sources together, and insert reports false for a pair already linked.
  if (!translatorGlAvailable() || !linked.insert(vertexGlsl + pixelGlsl).second) return;
  std::string log;
  EXPECT_TRUE(linkGlsl(vertexGlsl, pixelGlsl, log)) << text << log;
}

class GeneratedProgramTest : public ::testing::TestWithParam<const VersionPools*> {};

TEST_P(GeneratedProgramTest, EveryAcceptedProgramCarriesTheOpcodesAndLinks) {
  const VersionPools& pools = *GetParam();
  const bool pixel = pools.version[0] == 'p';
  // Each version's test starts its own generator from the same seed, so its programs do not depend
  // on which other tests run or in what order.
  std::mt19937 random(20261224);
  std::set<std::string> linked;
  std::map<std::string, int> accepted;
  for (const Shape& shape : pools.shapes) {
    // Creates the entry even if nothing is accepted later. Without it, an instruction whose
    // programs were all rejected would be missing from the map and escape the final check.
    accepted[shape.instruction] += 0;
    // Shapes without placeholders give the same text each time, and the linked set then spares
    // linking identical GLSL again.
    for (int variant = 0; variant < 24; ++variant) {
      const std::string text = instantiate(pools, shape, random);
      const ShaderAssembly assembly = assembleShader(text, "generated.txt");
      // No tokens means the assembler rejected the program. That is no failure by itself, since
      // random operands can break the version's rules.
      if (assembly.tokens.empty()) continue;
      ++accepted[shape.instruction];
      expectDocumentedOpcodes(text, assembly.tokens, pixel ? pixelOpcodes : vertexOpcodes);
      expectTranslatesAndLinks(text, assembly.tokens, pixel, random, linked);
    }
  }
  // Guards against a test that passes because everything was rejected: each instruction needs at
  // least one accepted program.
  for (const auto& [instruction, count] : accepted) {
    EXPECT_GT(count, 0) << instruction << ": no generated " << pools.version
                        << " program was accepted";
  }
  // Placed last so that the opcode, translation and acceptance checks have already run.
  SKIP_IF_NOT_LINKED();
}

INSTANTIATE_TEST_SUITE_P(Versions, GeneratedProgramTest,
                         ::testing::Values(&vertexShader11, &pixelShader11, &pixelShader12,
                                           &pixelShader13, &pixelShader14),
                         [](const auto& info) {
                           std::string name = info.param->version;
                           // Test names may hold only letters, digits and underscores, so "ps.1.4"
                           // becomes "ps_1_4".
                           for (char& c : name) c = c == '.' ? '_' : c;
                           return name;
                         });

}  // namespace
