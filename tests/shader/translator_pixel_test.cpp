// Pixel shaders run for real: each case translates a token stream, draws it over a one-pixel
// float target and compares the colour (and depth) with the value the shader reference gives.
#include <gtest/gtest.h>

#include <functional>

#include "shader_assembler.h"
#include "translator_gl.h"
#include "translator_tokens.h"

namespace {

using namespace tokens;

// One row of the table. The program is a whole token stream, version and end token included, and
// setup fills a fresh PixelRun with just the inputs that program reads. The name also goes through
// parameterName to become the test's name, so two rows must not end up with the same one.
struct PixelCase {
  const char* name;
  std::vector<uint32_t> program;
  std::function<void(PixelRun&)> setup;
  Vec4 expected;
  // The default of -1 leaves depth out of the comparison. A row that needs to set checked must
  // spell out the -1 first, as the bem case does.
  float expectedDepth = -1;    // checked when not negative
  // Bit i stands for component i, the same layout as a destination write mask, so rgb, alpha and
  // rg serve both purposes.
  uint32_t checked = 0xF;      // components compared
};

// Write masks with bit 0 for x or red up to bit 3 for w or alpha; dst() moves them into place in
// the token.
constexpr uint32_t rgb = 0x7;
constexpr uint32_t alpha = 0x8;
constexpr uint32_t rg = 0x3;
// The colours the cases expect from the upper right and lower left texels. They must stay ahead of
// the tables that copy them, because objects in one source file are initialised from top to
// bottom.
const Vec4 red = {1, 0, 0, 1};
const Vec4 green = {0, 1, 0, 1};

// Wraps instruction tokens into a complete stream: version first, end token last. The body must
// hold neither of them.
std::vector<uint32_t> program(uint32_t version, std::initializer_list<uint32_t> body) {
  std::vector<uint32_t> all = {version};
  all.insert(all.end(), body.begin(), body.end());
  all.push_back(end);
  return all;
}

// Fills c0, c1 and so on in list order and leaves the later registers as they were. The list must
// not be longer than the register array in PixelRun.
void constants(PixelRun& run, std::initializer_list<Vec4> values) {
  int i = 0;
  for (const Vec4& value : values) run.constants[i++] = value;
}

// Binds a 2D texture to a stage and sets its upper left texel. The cases expect red at the upper
// right, green at the lower left and blue at the lower right, so coordinates of 0.25 or 0.75 on
// each axis name one texel, and the colour that comes back tells which address was used.
void texture2D(PixelRun& run, int stage, Vec4 topLeft = {0.25f, 0.5f, 0.75f, 1}) {
  run.kinds[stage] = TextureKind::Texture2D;
  run.texelColour[stage] = topLeft;
}

// Inputs are mostly short binary fractions, which floats hold exactly, and they differ between
// channels so that a swapped component shows. Where a clamp to 8 is tested, a last multiply by
// 0.0625 scales the result: 8 becomes 0.5, while in the +-8 case an unclamped 4 * 4 * 4 = 64 would
// become 4. Constants cannot supply large values themselves, being limited to [-1, 1], so those
// cases build them with shifts or fetch them with texcrd.
const PixelCase cases[] = {
    {"mov copies a constant", program(ps11, {D3DSIO_MOV, dst(R, 0), src(C, 0)}),
     [](PixelRun& r) { constants(r, {{0.25f, 0.5f, 0.75f, 1}}); }, {0.25f, 0.5f, 0.75f, 1}},
    {"constants are read clamped to [-1, 1]",
     program(ps11, {D3DSIO_ADD, dst(R, 0), src(C, 0), src(C, 1)}),
     [](PixelRun& r) { constants(r, {{3, -3, 0.5f, 0.5f}, {-0.5f, 1.5f, 0, 0}}); },
     {0.5f, 0, 0.5f, 0.5f}},
    {"_bx2 on a constant maps 0 to -1 and 1 to 1",
     program(ps11, {D3DSIO_ADD, dst(R, 0), src(C, 0, D3DSPSM_SIGN), src(C, 1)}),
     [](PixelRun& r) { constants(r, {{0, 1, 0.5f, 0.25f}, {1, 0, 0.5f, 1}}); }, {0, 1, 0.5f, 0.5f}},
    {"negate applies after _bx2",
     program(ps11, {D3DSIO_ADD, dst(R, 0), src(C, 0, D3DSPSM_SIGNNEG), src(C, 1)}),
     [](PixelRun& r) { constants(r, {{0.75f, 0.25f, 0.5f, 1}, {1, 0, 0.25f, 1}}); },
     {0.5f, 0.5f, 0.25f, 0}},
    {"_bias and negated _bias on colour inputs",
     program(ps11, {D3DSIO_ADD, dst(R, 0), src(V, 0, D3DSPSM_BIAS), src(V, 1, D3DSPSM_BIASNEG)}),
     [](PixelRun& r) {
       // v0 reads the diffuse colour; _bias subtracts 0.5 and leaves (0.5, 0.25, 0, 0.5).
       r.diffuse = {1, 0.75f, 0.5f, 1};
       // v1 reads the specular colour. Bias comes before negation: x is -(0 - 0.5) = 0.5, which
       // makes the sum 1. Negating first would give -0.5 and a sum of 0.
       r.specular = {0, 0.25f, 0.5f, 0.5f};
     },
     {1, 0.5f, 0, 0.5f}},
    {"complement", program(ps11, {D3DSIO_MOV, dst(R, 0), src(C, 0, D3DSPSM_COMP)}),
     [](PixelRun& r) { constants(r, {{0.25f, 1, 0, 0.5f}}); }, {0.75f, 0, 1, 0.5f}},
    {"colour inputs are clamped to [0, 1] on entry",
     program(ps11, {D3DSIO_ADD, dst(R, 0), src(V, 0), src(C, 0)}),
     [](PixelRun& r) {
       // Enters as (1, 0, 0.25, 1). Adding c0 then gives 1 - 0.5 = 0.5 in x and 0 + 0.5 = 0.5 in
       // y; without the clamp they would be 1 and 0.
       r.diffuse = {1.5f, -0.5f, 0.25f, 2};
       constants(r, {{-0.5f, 0.5f, 0, -0.5f}});
     },
     {0.5f, 0.5f, 0.25f, 0.5f}},
    {"mad with _x2",
     program(ps11, {D3DSIO_MAD, dst(R, 0, 0xF, false, 1), src(C, 0), src(C, 1), src(C, 2)}),
     [](PixelRun& r) {
       // The shift doubles the whole sum, not just the product: y is (0.25 * 1 + 0.125) * 2 =
       // 0.75, and z is (1 * 0.25 - 0.25) * 2 = 0.
       constants(r, {{0.5f, 0.25f, 1, 0.5f}, {0.5f, 1, 0.25f, 0.5f}, {0, 0.125f, -0.25f, 0.25f}});
     },
     {0.5f, 0.75f, 0, 1}},
    {"the shift applies before saturation",
     program(ps11, {D3DSIO_MUL, dst(R, 1, 0xF, true, 2), src(C, 0), src(C, 1),  //
                    D3DSIO_MUL, dst(R, 0), src(R, 1), src(C, 2)}),
     [](PixelRun& r) { constants(r, {{0.5f, 0.5f, 0.5f, 0.5f}, {1, 1, 1, 1}, {0.25f, 0.25f, 0.25f, 0.25f}}); },
     {0.25f, 0.25f, 0.25f, 0.25f}},
    {"_d2 halves", program(ps11, {D3DSIO_MUL, dst(R, 0, 0xF, false, -1), src(C, 0), src(C, 1)}),
     [](PixelRun& r) { constants(r, {{1, 1, 0.5f, 1}, {0.5f, 1, 1, 0}}); }, {0.25f, 0.5f, 0.25f, 0}},
    {"results are clamped to +-8 between instructions",
     program(ps11, {D3DSIO_MUL, dst(R, 1, 0xF, false, 2), src(C, 0), src(C, 0),  //
                    D3DSIO_MUL, dst(R, 1, 0xF, false, 2), src(R, 1), src(R, 1),  //
                    D3DSIO_MUL, dst(R, 0), src(R, 1), src(C, 1)}),
     [](PixelRun& r) { constants(r, {{1, 1, 1, 1}, {0.0625f, 0.0625f, 0.0625f, 0.0625f}}); },
     {0.5f, 0.5f, 0.5f, 0.5f}},
    {"dp3 ignores w and replicates into alpha",
     program(ps11, {D3DSIO_DP3, dst(R, 0), src(C, 0), src(C, 1)}),
     [](PixelRun& r) { constants(r, {{0.5f, 0.25f, 0, 1}, {0.5f, 1, 1, 1}}); },
     {0.5f, 0.5f, 0.5f, 0.5f}},
    {"dp3_sat of _bx2 vectors saturates",
     program(ps11, {D3DSIO_DP3, dst(R, 0, 0xF, true), src(C, 0, D3DSPSM_SIGN), src(C, 1, D3DSPSM_SIGN),
                    D3DSIO_MUL, dst(R, 0), src(R, 0), src(C, 2)}),
     [](PixelRun& r) { constants(r, {{1, 1, 0.5f, 0}, {1, 0.75f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0.5f}}); },
     {0.5f, 0.5f, 0.5f, 0.5f}},
    {"lrp blends src1 and src2 by src0",
     program(ps11, {D3DSIO_LRP, dst(R, 0), src(C, 0), src(C, 1), src(C, 2)}),
     [](PixelRun& r) { constants(r, {{0, 1, 0.5f, 0.25f}, {0.5f, 0.75f, 1, 0}, {0.25f, 0, 0, 1}}); },
     {0.25f, 0.75f, 0.5f, 0.75f}},
    {"cnd takes src1 when r0.a > 0.5",
     program(ps11, {D3DSIO_MOV, dst(R, 0), src(C, 0),  //
                    D3DSIO_CND, dst(R, 0), src(R, 0, D3DSPSM_NONE, wwww), src(C, 1), src(C, 2)}),
     [](PixelRun& r) { constants(r, {{0, 0, 0, 0.75f}, {0.25f, 0.5f, 0.75f, 1}, {1, 0.5f, 0, 0.25f}}); },
     {0.25f, 0.5f, 0.75f, 1}},
    {"cnd takes src2 when r0.a is exactly 0.5",
     program(ps11, {D3DSIO_MOV, dst(R, 0), src(C, 0),  //
                    D3DSIO_CND, dst(R, 0), src(R, 0, D3DSPSM_NONE, wwww), src(C, 1), src(C, 2)}),
     [](PixelRun& r) { constants(r, {{0, 0, 0, 0.5f}, {0.25f, 0.5f, 0.75f, 1}, {1, 0.5f, 0, 0.25f}}); },
     {1, 0.5f, 0, 0.25f}},
    {"cmp selects per component on >= 0",
     program(ps12, {D3DSIO_CMP, dst(R, 0), src(C, 0), src(C, 1), src(C, 2)}),
     [](PixelRun& r) { constants(r, {{0, -0.25f, 0.5f, -1}, {1, 1, 1, 1}, {0.25f, 0.25f, 0.25f, 0.25f}}); },
     {1, 0.25f, 1, 0.25f}},
    {"co-issued halves read the registers as they were before the pair",
     program(ps11, {D3DSIO_MOV, dst(R, 0), src(C, 0),  //
                    D3DSIO_MOV, dst(R, 0, rgb), src(C, 1),  //
                    coissue(D3DSIO_MOV), dst(R, 0, alpha), src(R, 0, D3DSPSM_NONE, xxxx)}),
     [](PixelRun& r) { constants(r, {{0.5f, 0.5f, 0.5f, 0.25f}, {1, 1, 1, 1}}); }, {1, 1, 1, 0.5f}},
    {"texture registers can be arithmetic destinations",
     program(ps11, {D3DSIO_TEX, dst(T, 0), D3DSIO_MUL, dst(T, 0), src(T, 0), src(C, 0),
                    D3DSIO_MOV, dst(R, 0), src(T, 0)}),
     [](PixelRun& r) {
       // The sample times c0 is (0.25, 0.5, 0, 1). The final mov must read that product from t0,
       // not the texel fetched earlier.
       texture2D(r, 0, {0.5f, 0.5f, 0.5f, 1});
       r.coordinates[0] = {0.25f, 0.25f, 0, 1};
       constants(r, {{0.5f, 1, 0, 1}});
     },
     {0.25f, 0.5f, 0, 1}},

    // ps.1.1-1.3 texture addressing.
    {"tex samples its stage at its coordinates",
     program(ps11, {D3DSIO_TEX, dst(T, 0), D3DSIO_MOV, dst(R, 0), src(T, 0)}),
     [](PixelRun& r) {
       // The upper left texel keeps its default, so a fetch that ignored the coordinates would not
       // return red by chance.
       texture2D(r, 0);
       // Right column, upper row. Swapping u and v would return green.
       r.coordinates[0] = {0.75f, 0.25f, 0, 1};
     },
     red},
    {"tex with v = 0.75 reads the lower row",
     program(ps11, {D3DSIO_TEX, dst(T, 0), D3DSIO_MOV, dst(R, 0), src(T, 0)}),
     [](PixelRun& r) {
       texture2D(r, 0);
       // The mirror of the case before: left column, lower row. Together the two fix the direction
       // of both axes.
       r.coordinates[0] = {0.25f, 0.75f, 0, 1};
     },
     green},
    {"a stage without a texture samples (0, 0, 0, 1)",
     program(ps11, {D3DSIO_TEX, dst(T, 0), D3DSIO_MOV, dst(R, 0), src(T, 0)}), [](PixelRun&) {},
     {0, 0, 0, 1}},
    {"texcoord clamps to [0, 1] and sets w to 1",
     program(ps11, {D3DSIO_TEXCOORD, dst(T, 0), D3DSIO_ADD, dst(R, 0), src(T, 0), src(C, 0)}),
     [](PixelRun& r) {
       // The register becomes (1, 0, 0.25, 1).
       r.coordinates[0] = {1.5f, -0.5f, 0.25f, 7};
       // Brings the clamped values back to the middle of the range: 1 - 0.5 and 0 + 0.5 are both
       // 0.5, while the raw 1.5 and -0.5 would give 1 and 0.
       constants(r, {{-0.5f, 0.5f, 0, -0.5f}});
     },
     {0.5f, 0.5f, 0.25f, 0.5f}},
    {"texkill drops a pixel with a negative coordinate",
     program(ps11, {D3DSIO_TEXKILL, dst(T, 0), D3DSIO_MOV, dst(R, 0), src(C, 0)}),
     [](PixelRun& r) {
       // One negative component is enough, here y. The expected colour is not one the program
       // writes; it is what the target holds when no pixel is drawn, so it has to agree with the
       // harness.
       r.coordinates[0] = {0.5f, -0.25f, 0.5f, 1};
       // White differs from the untouched target, so a pixel that was wrongly kept is noticed.
       constants(r, {{1, 1, 1, 1}});
     },
     {0.125f, 0.25f, 0.375f, 0.5f}},
    {"texkill keeps a pixel with coordinates >= 0",
     program(ps11, {D3DSIO_TEXKILL, dst(T, 0), D3DSIO_MOV, dst(R, 0), src(C, 0)}),
     [](PixelRun& r) {
       // Zero in z counts as not negative, and the -1 in w must not matter because texkill tests
       // x, y and z.
       r.coordinates[0] = {0.5f, 0.25f, 0, -1};
       constants(r, {{1, 1, 1, 1}});
     },
     {1, 1, 1, 1}},
    {"texreg2ar addresses with (alpha, red)",
     program(ps11, {D3DSIO_TEX, dst(T, 0), D3DSIO_TEXREG2AR, dst(T, 1), src(T, 0),
                    D3DSIO_MOV, dst(R, 0), src(T, 1)}),
     [](PixelRun& r) {
       // Alpha 0.25 becomes u and red 0.75 becomes v, which is the lower left texel. Taking them
       // in the other order would give red.
       texture2D(r, 0, {0.75f, 0, 0, 0.25f});
       texture2D(r, 1);
       r.coordinates[0] = {0.25f, 0.25f, 0, 1};
     },
     green},
    {"texreg2gb addresses with (green, blue)",
     program(ps11, {D3DSIO_TEX, dst(T, 0), D3DSIO_TEXREG2GB, dst(T, 1), src(T, 0),
                    D3DSIO_MOV, dst(R, 0), src(T, 1)}),
     [](PixelRun& r) {
       // Green 0.75 becomes u and blue 0.25 becomes v: the upper right texel.
       texture2D(r, 0, {0, 0.75f, 0.25f, 1});
       texture2D(r, 1);
       r.coordinates[0] = {0.25f, 0.25f, 0, 1};
     },
     red},
    {"texm3x2pad and texm3x2tex address with the two rows",
     program(ps11, {D3DSIO_TEX, dst(T, 0), D3DSIO_TEXM3x2PAD, dst(T, 1), src(T, 0, D3DSPSM_SIGN),
                    D3DSIO_TEXM3x2TEX, dst(T, 2), src(T, 0, D3DSPSM_SIGN), D3DSIO_MOV, dst(R, 0), src(T, 2)}),
     [](PixelRun& r) {
       // _bx2 turns this texel into (1, 0, 0), so each row's dot product is simply the x of that
       // row's coordinates.
       texture2D(r, 0, {1, 0.5f, 0.5f, 1});
       // The texture sits on stage 2, the stage of texm3x2tex. The pad on stage 1 supplies a row
       // and samples nothing.
       texture2D(r, 2);
       r.coordinates[0] = {0.25f, 0.25f, 0, 1};
       // First row, giving u = 0.75.
       r.coordinates[1] = {0.75f, 0, 0, 0};
       // Second row, giving v = 0.25. With the rows exchanged the address would be (0.25, 0.75)
       // and the colour green.
       r.coordinates[2] = {0.25f, 0, 0, 0};
     },
     red},
    {"texm3x3tex looks up the cube face of the product",
     program(ps11, {D3DSIO_TEX, dst(T, 0), D3DSIO_TEXM3x3PAD, dst(T, 1), src(T, 0, D3DSPSM_SIGN),
                    D3DSIO_TEXM3x3PAD, dst(T, 2), src(T, 0, D3DSPSM_SIGN), D3DSIO_TEXM3x3TEX, dst(T, 3),
                    src(T, 0, D3DSPSM_SIGN), D3DSIO_MOV, dst(R, 0), src(T, 3)}),
     [](PixelRun& r) {
       // Becomes (1, 0, 0) after _bx2, as in the 3x2 case, so the x of the three rows forms the
       // lookup vector.
       texture2D(r, 0, {1, 0.5f, 0.5f, 1});
       r.kinds[3] = TextureKind::Cube;
       // For a cube the expected red tells the face, 2/6 for -x, and the other channels come from
       // this colour.
       r.texelColour[3] = {0, 0.5f, 0, 1};
       r.coordinates[0] = {0.25f, 0.25f, 0, 1};
       r.coordinates[1] = {-1, 0, 0, 0};  // the product is (-1, 0, 0): face -x
     },
     {2.0f / 6, 0.5f, 0, 1}},
    {"texm3x3spec reflects the constant eye vector",
     program(ps11, {D3DSIO_TEX, dst(T, 0), D3DSIO_TEXM3x3PAD, dst(T, 1), src(T, 0, D3DSPSM_SIGN),
                    D3DSIO_TEXM3x3PAD, dst(T, 2), src(T, 0, D3DSPSM_SIGN), D3DSIO_TEXM3x3SPEC, dst(T, 3),
                    src(T, 0, D3DSPSM_SIGN), src(C, 0), D3DSIO_MOV, dst(R, 0), src(T, 3)}),
     [](PixelRun& r) {
       // Again (1, 0, 0) after _bx2, so the x of each row makes up the normal.
       texture2D(r, 0, {1, 0.5f, 0.5f, 1});
       r.kinds[3] = TextureKind::Cube;
       r.coordinates[0] = {0.25f, 0.25f, 0, 1};
       r.coordinates[3] = {1, 0, 0, 0};  // normal (0, 0, 1)
       // The reflection is 2 * (N.E) / (N.N) * N - E. N.E is 0.5, which gives (0, 0, 1) - (1, 0,
       // 0.5). Looking up the eye vector itself would land on +x instead.
       constants(r, {{1, 0, 0.5f, 0}});  // reflected: (-1, 0, 0.5), face -x
     },
     {2.0f / 6, 0, 0, 0}},
    {"texm3x3vspec takes the eye vector from the rows' w",
     program(ps11, {D3DSIO_TEX, dst(T, 0), D3DSIO_TEXM3x3PAD, dst(T, 1), src(T, 0, D3DSPSM_SIGN),
                    D3DSIO_TEXM3x3PAD, dst(T, 2), src(T, 0, D3DSPSM_SIGN), D3DSIO_TEXM3x3VSPEC, dst(T, 3),
                    src(T, 0, D3DSPSM_SIGN), D3DSIO_MOV, dst(R, 0), src(T, 3)}),
     [](PixelRun& r) {
       texture2D(r, 0, {1, 0.5f, 0.5f, 1});
       r.kinds[3] = TextureKind::Cube;
       r.coordinates[0] = {0.25f, 0.25f, 0, 1};
       // The w of the three rows makes the eye vector (1, 0, 0.5) and the x of the rows makes the
       // normal (0, 0, 1). These are the vectors of the texm3x3spec case, so the same face is
       // expected.
       r.coordinates[1] = {0, 0, 0, 1};
       r.coordinates[2] = {0, 0, 0, 0};
       r.coordinates[3] = {1, 0, 0, 0.5f};
     },
     {2.0f / 6, 0, 0, 0}},
    {"texm3x3 (ps.1.2) gives the product with w = 1",
     program(ps12, {D3DSIO_TEX, dst(T, 0), D3DSIO_TEXM3x3PAD, dst(T, 1), src(T, 0),
                    D3DSIO_TEXM3x3PAD, dst(T, 2), src(T, 0), D3DSIO_TEXM3x3, dst(T, 3), src(T, 0),
                    D3DSIO_MOV, dst(R, 0), src(T, 3)}),
     [](PixelRun& r) {
       // Read without a modifier. Its alpha is 0, so the expected 1 in w has to come from the
       // instruction.
       texture2D(r, 0, {0.5f, 0.25f, 0, 0});
       r.coordinates[0] = {0.25f, 0.25f, 0, 1};
       // This row and the next two form the identity matrix, so the product is the texel's own
       // (0.5, 0.25, 0).
       r.coordinates[1] = {1, 0, 0, 0};
       r.coordinates[2] = {0, 1, 0, 0};
       r.coordinates[3] = {0, 0, 1, 0};
     },
     {0.5f, 0.25f, 0, 1}},
    {"texdp3tex (ps.1.2) addresses with (dot, 0)",
     program(ps12, {D3DSIO_TEX, dst(T, 0), D3DSIO_TEXDP3TEX, dst(T, 1), src(T, 0),
                    D3DSIO_MOV, dst(R, 0), src(T, 1)}),
     [](PixelRun& r) {
       // The dot product with the row (1, 0, 0) is 0.75. That becomes u and v is 0, which is still
       // in the upper row, hence red.
       texture2D(r, 0, {0.75f, 0, 0, 0});
       texture2D(r, 1);
       r.coordinates[0] = {0.25f, 0.25f, 0, 1};
       r.coordinates[1] = {1, 0, 0, 0};
     },
     red},
    {"texm3x2depth (ps.1.3) writes z / w as depth",
     program(ps13, {D3DSIO_TEX, dst(T, 0), D3DSIO_TEXM3x2PAD, dst(T, 1), src(T, 0),
                    D3DSIO_TEXM3x2DEPTH, dst(T, 2), src(T, 0), D3DSIO_MOV, dst(R, 0), src(C, 0)}),
     [](PixelRun& r) {
       // Each row is multiplied by (0.5, 0.25, 0): the first gives z and the second, 0.5 + 0.25,
       // gives w. The depth is 0.5 / 0.75 = 2/3.
       texture2D(r, 0, {0.5f, 0.25f, 0, 0});
       r.coordinates[0] = {0.25f, 0.25f, 0, 1};
       r.coordinates[1] = {1, 0, 0, 0};  // z = 0.5
       r.coordinates[2] = {1, 1, 0, 0};  // w = 0.75
       // The colour must come through unchanged next to the depth write.
       constants(r, {{1, 1, 1, 1}});
     },
     {1, 1, 1, 1}, 2.0f / 3},
    {"texbem offsets u by BUMPENVMAT10 * dv",
     program(ps11, {D3DSIO_TEX, dst(T, 0), D3DSIO_TEXBEM, dst(T, 1), src(T, 0),
                    D3DSIO_MOV, dst(R, 0), src(T, 1)}),
     [](PixelRun& r) {
       // Red and green are the offsets du and dv, both 0.5.
       texture2D(r, 0, {0.5f, 0.5f, 0, 1});
       texture2D(r, 1);
       r.coordinates[0] = {0.25f, 0.25f, 0, 1};
       // The base address is the upper left texel, so a missing offset would return its colour and
       // not red.
       r.coordinates[1] = {0.25f, 0.25f, 0, 1};
       // The four values are 00, 01, 10 and 11. u becomes 0.25 + 1 * 0.5 = 0.75 and v stays 0.25.
       // A transposed matrix would move v instead and give green. The matrix belongs to the stage
       // of the destination, t1, not to that of the source.
       r.bumpMatrix[1] = {0, 0, 1, 0};  // only BUMPENVMAT10
     },
     red},
    {"texbeml scales all four channels by the luminance term",
     program(ps11, {D3DSIO_TEX, dst(T, 0), D3DSIO_TEXBEML, dst(T, 1), src(T, 0),
                    D3DSIO_MOV, dst(R, 0), src(T, 1)}),
     [](PixelRun& r) {
       // Blue carries the luminance, 0.5. Red and green are zero, so the address is not shifted.
       texture2D(r, 0, {0, 0, 0.5f, 1});
       texture2D(r, 1);                   // (0.25, 0.5, 0.75, 1) at these coordinates
       // The scale comes first, then the offset. The texel times 0.5 is (0.125, 0.25, 0.375, 0.5),
       // alpha included.
       r.bumpLuminance[1] = {0.5f, 0.25f};  // 0.5 * 0.5 + 0.25 = 0.5
     },
     {0.125f, 0.25f, 0.375f, 0.5f}},

    // ps.1.4
    {"texcrd then a phase 2 texld with a temporary as coordinates",
     program(ps14, {D3DSIO_TEXCOORD, dst(R, 1, rgb), src(T, 1), D3DSIO_PHASE,
                    D3DSIO_TEX, dst(R, 2), src(R, 1), D3DSIO_MOV, dst(R, 0), src(R, 2)}),
     [](PixelRun& r) {
       // In ps.1.4 the number of the texld destination picks the stage, so r2 samples stage 2
       // although the coordinates arrive in r1.
       texture2D(r, 2);
       r.coordinates[1] = {0.75f, 0.25f, 0, 1};
     },
     red},
    {"the colour of temporaries survives the phase marker",
     program(ps14, {D3DSIO_MOV, dst(R, 1), src(C, 0), D3DSIO_PHASE, D3DSIO_MOV, dst(R, 0, rgb), src(R, 1),
                    D3DSIO_MOV, dst(R, 0, alpha), src(C, 1)}),
     [](PixelRun& r) { constants(r, {{0.25f, 0.5f, 0.75f, 1}, {0, 0, 0, 0.5f}}); },
     {0.25f, 0.5f, 0.75f, 0.5f}},
    {"texld _dw divides by w", program(ps14, {D3DSIO_TEX, dst(R, 0), src(T, 0, D3DSPSM_DW)}),
     [](PixelRun& r) {
       texture2D(r, 0);
       // (1.5, 0.5) / 2 is (0.75, 0.25), the upper right texel.
       r.coordinates[0] = {1.5f, 0.5f, 0, 2};
     },
     red},
    {"texld _dz divides by z", program(ps14, {D3DSIO_TEX, dst(R, 0), src(T, 0, D3DSPSM_DZ)}),
     [](PixelRun& r) {
       texture2D(r, 0);
       // (0.5, 1.5) / 2 is (0.25, 0.75), the lower left texel. With w at 1, dividing by the wrong
       // component would leave the coordinates as they are.
       r.coordinates[0] = {0.5f, 1.5f, 2, 1};
     },
     green},
    {"texcrd keeps coordinates outside [0, 1]",
     program(ps14, {D3DSIO_TEXCOORD, dst(R, 0), src(T, 0), D3DSIO_MUL, dst(R, 0), src(R, 0), src(C, 0)}),
     [](PixelRun& r) {
       // Compare texcoord in ps.1.1, which clamps. Here x is 2.5 * 0.25 = 0.625 and y is -1.5 *
       // -0.5 = 0.75; values clamped to [0, 1] would give 0.25 and 0.
       r.coordinates[0] = {2.5f, -1.5f, 0.5f, 1};
       constants(r, {{0.25f, -0.5f, 1, 1}});
     },
     {0.625f, 0.75f, 0.5f, 1}},
    // The translator leaves out range clamps that cannot change a value; wherever a value can
    // pass the range, its clamp stays.
    {"texcrd clamps a coordinate beyond the range",
     program(ps14, {D3DSIO_TEXCOORD, dst(R, 1, rgb), src(T, 0), D3DSIO_MUL, dst(R, 0), src(R, 1), src(C, 0)}),
     [](PixelRun& r) {
       // The range is +-8: x gives 8 * 0.0625 = 0.5 instead of 0.75, and y the same with both
       // signs negative. The mask leaves r1.w unwritten, and the case expects it to read as 0.
       r.coordinates[0] = {12, -12, 0.5f, 1};
       constants(r, {{0.0625f, -0.0625f, 1, 1}});
     },
     {0.5f, 0.5f, 0.5f, 0}},
    {"a texcrd value read beside its squared length stays clamped",
     program(ps14, {D3DSIO_TEXCOORD, dst(R, 1, rgb), src(T, 0), D3DSIO_DP3, dst(R, 2), src(R, 1), src(R, 1),
                    D3DSIO_MUL, dst(R, 0), src(R, 1), src(C, 0)}),
     [](PixelRun& r) {
       // For the dp3 alone the clamp on r1 makes no difference, as 64 and 144 both end at 8. The
       // mul reads r1 as well and does need it: 8 * 0.0625 is 0.5, while 12 would give 0.75.
       r.coordinates[0] = {12, 0, 0, 1};
       constants(r, {{0.0625f, 1, 1, 1}});
     },
     {0.5f, 0, 0, 0}},
    {"the squared length of a texcrd value beyond the range is clamped to 8",
     program(ps14, {D3DSIO_TEXCOORD, dst(R, 1, rgb), src(T, 0),
                    D3DSIO_DP3, dst(R, 1), src(R, 1, D3DSPSM_SIGN), src(R, 1, D3DSPSM_SIGN),
                    D3DSIO_MUL, dst(R, 0), src(R, 1), src(C, 0)}),
     [](PixelRun& r) {
       // The clamp on the result is the one that counts here: 225 has to become 8 before the
       // multiply, or 0.5 would turn into about 14.
       r.coordinates[0] = {12, 0.5f, 0.5f, 1};  // clamped to 8, _bx2 15: 225
       constants(r, {{0.0625f, 0.0625f, 0.0625f, 0.0625f}});
     },
     {0.5f, 0.5f, 0.5f, 0.5f}},
    {"_d8 on the squared length of a _bias texcrd value keeps the texcrd clamp",
     program(ps14, {D3DSIO_TEXCOORD, dst(R, 1, rgb), src(T, 0),
                    D3DSIO_DP3, dst(R, 1, 0xF, false, -3), src(R, 1, D3DSPSM_BIAS), src(R, 1, D3DSPSM_BIAS),
                    D3DSIO_MUL, dst(R, 0), src(R, 1), src(C, 0)}),
     [](PixelRun& r) {
       // The shift brings the result back inside the range, so a missing clamp on r1 would show:
       // 11.5 squared is 132.25, an eighth of that is 16.5, and the result clamp would make it 8
       // and the colour 0.5. The right value is 7.03125 * 0.0625.
       r.coordinates[0] = {12, 0.5f, 0.5f, 1};  // clamped to 8, _bias 7.5: 56.25 / 8
       constants(r, {{0.0625f, 0.0625f, 0.0625f, 0.0625f}});
     },
     {0.439453125f, 0.439453125f, 0.439453125f, 0.439453125f}},
    {"a dot product of a value with its negation falls below the range",
     program(ps14, {D3DSIO_DP3, dst(R, 1, 0xF, false, 2), src(C, 0), src(C, 0, D3DSPSM_NEG),
                    D3DSIO_MUL, dst(R, 0), src(R, 1), src(C, 1, D3DSPSM_NEG)}),
     [](PixelRun& r) { constants(r, {{1, 1, 1, 0}, {0.0625f, 0.0625f, 0.0625f, 0.0625f}}); },
     {0.5f, 0.5f, 0.5f, 0.5f}},
    {"lrp with a weight outside [0, 1] leaves the hull of its ends",
     program(ps14, {D3DSIO_LRP, dst(R, 1, 0xF, false, 2), src(C, 0), src(C, 1), src(C, 2),
                    D3DSIO_MUL, dst(R, 0), src(R, 1), src(C, 3, D3DSPSM_NEG)}),
     [](PixelRun& r) {
       // -1 + -1 * (1 - -1) = -3, times 4
       constants(r, {{-1, -1, -1, -1}, {1, 1, 1, 1}, {-1, -1, -1, -1}, {0.0625f, 0.0625f, 0.0625f, 0.0625f}});
     },
     {0.5f, 0.5f, 0.5f, 0.5f}},
    {"dp4 takes the range of every component it adds",
     program(ps14, {D3DSIO_TEXCOORD, dst(R, 1, rgb), src(T, 0), D3DSIO_MOV, dst(R, 1, 0x5), src(C, 0),
                    D3DSIO_DP4, dst(R, 2), src(R, 1), src(C, 1), D3DSIO_MUL, dst(R, 0), src(R, 2), src(C, 2)}),
     [](PixelRun& r) {
       // The mov with mask 0x5 replaces x and z, so r1 mixes two writers and the 8 survives in y.
       // Judging r1 by its latest write alone would suggest a sum of at most 3 and lose the clamp,
       // giving 0.625.
       r.coordinates[0] = {0, 8, 0, 1};  // (1, 8, 1, 0) . (1, 1, 1, 0) = 10, clamped to 8
       constants(r, {{1, 1, 1, 1}, {1, 1, 1, 0}, {0.0625f, 0.0625f, 0.0625f, 0.0625f}});
     },
     {0.5f, 0.5f, 0.5f, 0.5f}},
    {"lrp takes the range of both its ends",
     program(ps14, {D3DSIO_TEXCOORD, dst(R, 1, rgb), src(T, 0),
                    D3DSIO_LRP, dst(R, 2), src(C, 0), src(R, 1), src(C, 1), D3DSIO_MUL, dst(R, 0), src(R, 2), src(C, 2)}),
     [](PixelRun& r) {
       // The large value enters through src1 while src2 stays at 1, so looking at one end is not
       // enough. r1.w is unwritten and expected to be 0, which makes w 2 and the result 0.125.
       r.coordinates[0] = {-8, -8, -8, 1};  // 1 + -1 * (-8 - 1) = 10, clamped to 8; w: 1 + -1 * (0 - 1)
       constants(r, {{-1, -1, -1, -1}, {1, 1, 1, 1}, {0.0625f, 0.0625f, 0.0625f, 0.0625f}});
     },
     {0.5f, 0.5f, 0.5f, 0.125f}},
    {"a phase 1 value keeps its range in phase 2",
     program(ps14, {D3DSIO_TEXCOORD, dst(R, 1, rgb), src(T, 0), D3DSIO_PHASE,
                    D3DSIO_MUL, dst(R, 1, 0x1, false, 2), src(R, 1), src(C, 0),
                    D3DSIO_MUL, dst(R, 0), src(R, 1), src(C, 1)}),
     [](PixelRun& r) {
       // Mask 0x1 changes x alone, so y and z still hold what phase 1 left: 0.5 * 0.0625 =
       // 0.03125.
       r.coordinates[0] = {4, 0.5f, 0.5f, 1};  // x: 4 times 4, clamped to 8
       constants(r, {{1, 1, 1, 1}, {0.0625f, 0.0625f, 0.0625f, 0.0625f}});
     },
     {0.5f, 0.03125f, 0.03125f, 0}},
    {"texkill on a temporary in phase 2",
     program(ps14, {D3DSIO_TEXCOORD, dst(R, 1), src(T, 0), D3DSIO_PHASE, D3DSIO_TEXKILL, dst(R, 1),
                    D3DSIO_MOV, dst(R, 0), src(C, 0)}),
     [](PixelRun& r) {
       // Just z is negative. The temporary must reach phase 2 with its sign, and the expected
       // colour is again that of an undrawn pixel.
       r.coordinates[0] = {0.5f, 0.5f, -0.5f, 1};
       constants(r, {{1, 1, 1, 1}});
     },
     {0.125f, 0.25f, 0.375f, 0.5f}},
    {"cnd compares each component in ps.1.4",
     program(ps14, {D3DSIO_CND, dst(R, 0), src(C, 0), src(C, 1), src(C, 2)}),
     [](PixelRun& r) { constants(r, {{0.75f, 0.5f, 0.25f, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}}); }, red},
    {"_x2 and negated _x2 sources",
     program(ps14, {D3DSIO_ADD, dst(R, 0), src(C, 0, D3DSPSM_X2), src(C, 1, D3DSPSM_X2NEG)}),
     [](PixelRun& r) { constants(r, {{0.25f, 0.5f, 0, 0.125f}, {0, 0.125f, -0.25f, 0}}); },
     {0.5f, 0.75f, 0.5f, 0.25f}},
    {"texdepth writes r5.r / r5.g",
     program(ps14, {D3DSIO_TEXCOORD, dst(R, 5, rgb), src(T, 0), D3DSIO_PHASE, D3DSIO_TEXDEPTH, dst(R, 5),
                    D3DSIO_MOV, dst(R, 0), src(C, 0)}),
     [](PixelRun& r) {
       // Red over green: 0.25 / 0.5 = 0.5. The inverse, 2, would be out of range for a depth.
       r.coordinates[0] = {0.25f, 0.5f, 0, 1};
       constants(r, {{1, 1, 1, 1}});
     },
     {1, 1, 1, 1}, 0.5f},
    {"texdepth with r5.g = 0 writes 1",
     program(ps14, {D3DSIO_TEXCOORD, dst(R, 5, rgb), src(T, 0), D3DSIO_PHASE, D3DSIO_TEXDEPTH, dst(R, 5),
                    D3DSIO_MOV, dst(R, 0), src(C, 0)}),
     [](PixelRun& r) {
       // A zero divisor selects the fixed depth 1 and no quotient is used.
       r.coordinates[0] = {0.25f, 0, 0, 1};
       constants(r, {{1, 1, 1, 1}});
     },
     {1, 1, 1, 1}, 1.0f},
    {"bem adds the bump matrix product of src1 to src0",
     program(ps14, {D3DSIO_BEM, dst(R, 1, rg), src(C, 0), src(C, 1), D3DSIO_PHASE,
                    D3DSIO_MOV, dst(R, 0), src(R, 1)}),
     [](PixelRun& r) {
       // src0 is the base (0.25, 0.5) and src1 the offset (0.5, 0.25). The destination mask covers
       // x and y, so the row compares just those two.
       constants(r, {{0.25f, 0.5f, 0, 0}, {0.5f, 0.25f, 0, 0}});
       // Taken from the stage with the destination's number, 1. x is 0.25 + 1 * 0.5 + 0 * 0.25 =
       // 0.75 and y is 0.5 + 0.5 * 0.5 + 1 * 0.25 = 1. Transposed, the result would be (0.875,
       // 0.75).
       r.bumpMatrix[1] = {1, 0.5f, 0, 1};
     },
     {0.75f, 1, 0, 0}, -1, rg},
};

// GoogleTest finds this overload through the namespace of PixelCase and prints the name in failure
// messages instead of the object's raw bytes.
void PrintTo(const PixelCase& c, std::ostream* out) { *out << c.name; }

// Holds no state: each test builds its own PixelRun, so the order of the rows does not matter.
class PixelShaderRun : public ::testing::TestWithParam<PixelCase> {};

TEST_P(PixelShaderRun, GivesTheDocumentedValue) {
  // Must come before the first draw. The macro returns from the test, so a machine without the
  // context reports a skip and not a failure.
  if (!translatorGlAvailable()) GTEST_SKIP() << "no GL 3.3 context";
  const PixelCase& c = GetParam();
  PixelRun run;
  c.setup(run);
  PixelResult result;
  std::string error;
  // An assertion rather than an expectation, because the comparisons below mean nothing when the
  // shader did not run.
  ASSERT_TRUE(runPixelShader(c.program, run, result, error)) << error;
  for (int i = 0; i < 4; ++i) {
    if (c.checked & (1u << i)) {
      // The tolerance covers values such as 2/6 that a float cannot hold exactly, and the rounding
      // of the shader's arithmetic.
      EXPECT_NEAR(result.colour[i], c.expected[i], 1e-5) << "component " << i;
    }
  }
  if (c.expectedDepth >= 0) {
    EXPECT_NEAR(result.depth, c.expectedDepth, 1e-5);
  }
}

// GoogleTest accepts letters, digits and underscores in a parameter name, while the table holds
// free text, so each name is converted first.
INSTANTIATE_TEST_SUITE_P(Translator, PixelShaderRun, ::testing::ValuesIn(cases),
                         [](const auto& info) { return parameterName(info.param.name); });

// Programs with as many instructions as their version allows, written as shader authors do.
struct LimitProgram {
  const char* name;
  // Assembler source instead of tokens, so the instruction count can be read off and the assembler
  // is held to the same limits as the translator.
  const char* text;
  std::function<void(PixelRun&)> setup;
  Vec4 expected;
};

void PrintTo(const LimitProgram& c, std::ostream* out) { *out << c.name; }

const LimitProgram limitPrograms[] = {
    {"ps.1.1 with 4 texture and 8 arithmetic instructions, two of them co-issued pairs",
     R"(ps.1.1
def c0, 0.25, 0.25, 0.25, 0.25
tex t0
tex t1
tex t2
tex t3
mov r0, t0
add r0, r0, t1
add r0, r0, t2
add r0, r0, t3
mul r0.rgb, r0, c0
+mul r0.a, r0, c0
add r1, c0, c0
add r0, r0, r1
mov r0.rgb, r0
+mov r0.a, r0
)",
     [](PixelRun& r) {
       // All four stages have to be bound, since one without a texture samples (0, 0, 0, 1) and
       // would change the sum. The four texels add up to 4 * 0.0625 = 0.25 in red; r1 is c0 + c0 =
       // 0.5.
       for (int stage = 0; stage < 4; ++stage) texture2D(r, stage, {0.0625f, 0.125f, 0.1875f, 0.25f});
     },
     // Sum (0.25, 0.5, 0.75, 1), times 0.25, plus 0.5.
     {0.5625f, 0.625f, 0.6875f, 0.75f}},
    {"ps.1.4 with 6 texture and 8 arithmetic instructions in each phase",
     R"(ps.1.4
def c0, 0.0625, 0.0625, 0.0625, 0.0625
texld r0, t0
texld r1, t1
texld r2, t2
texld r3, t3
texld r4, t4
texld r5, t5
add r0, r0, c0
add r0, r0, c0
add r0, r0, c0
add r0, r0, c0
add r0, r0, c0
add r0, r0, c0
add r0, r0, c0
mov r1.rgb, r0
+mov r1.a, r0
phase
texcrd r0.rgb, t0
texld r1, r1
texld r2, t2
texld r3, t3
texld r4, t4
texld r5, t5
add r0.rgb, r0, r1
+mov r0.a, r2
mul r0.rgb, r0, r2
add r0.rgb, r0, c0
add r0.rgb, r0, c0
mul r0.a, r0, r3.r
add r0.a, r0, r4.r
add r0.a, r0, r5.r
sub r0.rgb, r0, c0
)",
     [](PixelRun& r) {
       // Phase 1 adds c0 seven times to the upper left texel: 0.25 + 0.4375 = 0.6875 and 0.5 +
       // 0.4375 = 0.9375, the address that phase 2 uses for stage 1.
       for (int stage = 0; stage < 6; ++stage) texture2D(r, stage);
       // x and y still fall on the upper left texel for both fetches that use t0 or its default
       // colour, while texcrd passes all three values on. Blue reaches (0.5 + 1) * 0.75 + 0.0625 =
       // 1.1875 and is expected as 1, because the output colour is clamped to [0, 1].
       r.coordinates[0] = {0.125f, 0.25f, 0.5f, 0};
     },
     // Phase 1 leaves r1.xy = (0.6875, 0.9375): stage 1's bottom right texel, blue.
     // rgb: ((0.125, 0.25, 0.5) + blue) * (0.25, 0.5, 0.75) + 0.0625; alpha 1 * 0.25 + 0.25 + 0.25.
     {0.09375f, 0.1875f, 1, 0.75f}},
};

class InstructionLimitRun : public ::testing::TestWithParam<LimitProgram> {};

// Takes the source text through the assembler and hands its tokens to the same run as the table
// above, so either stage can reject a program of full length.
TEST_P(InstructionLimitRun, AssemblesAndDrawsTheValue) {
  if (!translatorGlAvailable()) GTEST_SKIP() << "no GL 3.3 context";
  const LimitProgram& c = GetParam();
  const ShaderAssembly assembly = assembleShader(c.text, "limit.txt");
  // The tokens are worth drawing only if this holds, and a failure prints the assembler's own
  // messages.
  ASSERT_EQ(assembly.errors, "");
  PixelRun run;
  c.setup(run);
  PixelResult result;
  std::string error;
  ASSERT_TRUE(runPixelShader(assembly.tokens, run, result, error)) << error;
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(result.colour[i], c.expected[i], 1e-5) << "component " << i;
}

INSTANTIATE_TEST_SUITE_P(Translator, InstructionLimitRun, ::testing::ValuesIn(limitPrograms),
                         [](const auto& info) { return parameterName(info.param.name); });

}  // namespace
