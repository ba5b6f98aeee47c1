// GLSL generation for fixed-function drawing, in the interface every translated shader uses:
// inputs vN at the declaration register numbers, outputs vsOutD0/D1 and vsOutT0..T7, samplers
// psTex2D_N / psTexCube_N on unit N, output fragColor.
#include "fixed_function.h"

namespace {

// Turns device state into GLSL text for drawing without application shaders, in two steps. The
// state is first reduced to a vertex key and a pixel key, and the text is then built from a key
// and the context's GL capabilities, so equal keys on one context give equal text. describeFvf
// supplies the layout that both the vertex key and the vertex text rest on. A pixel key has to
// pass fixedPixelKeySupported before fixedPixelGlsl gets it, because an unimplemented operation
// would leave an empty expression in the shader. The two stages meet in vsOutD0, vsOutD1 and
// vsOutT0 upwards.
std::string number(int value) { return std::to_string(value); }

// An offset of -1 marks a colour the format lacks, so the tests for >= 0 ask whether the vertex
// has it. D3DMCS_MATERIAL matches neither test and ends at the material.
ColorSource colorSource(DWORD materialSource, const FvfLayout& layout, bool colorVertex) {
  if (!colorVertex) return ColorSource::Material;
  // A vertex without the named colour lights with the material's own.
  if (materialSource == D3DMCS_COLOR1 && layout.diffuseOffset >= 0) return ColorSource::VertexDiffuse;
  if (materialSource == D3DMCS_COLOR2 && layout.specularOffset >= 0) return ColorSource::VertexSpecular;
  return ColorSource::Material;
}

// The two vertex names are locals of the generated main, so the text must declare them before any
// line that uses this expression.
const char* sourceExpression(ColorSource source, const char* material) {
  switch (source) {
    case ColorSource::VertexDiffuse: return "vertexDiffuse";
    case ColorSource::VertexSpecular: return "vertexSpecular";
    case ColorSource::Material: break;
  }
  return material;
}

// Complement comes before alpha replication, and its parentheses make the swizzles apply to the
// whole difference. For example, D3DTA_TEXTURE with D3DTA_COMPLEMENT gives "(vec4(1.0) -
// texel).rgb" for colour and the same with ".a" for alpha. The default case also takes selectors
// above D3DTA_TEMP, which argumentSupported turns down beforehand.
std::string argumentExpression(uint8_t argument, bool alpha) {
  std::string value;
  switch (argument & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: value = "vsOutD0"; break;
    case D3DTA_CURRENT: value = "current"; break;
    case D3DTA_TEXTURE: value = "texel"; break;
    case D3DTA_TFACTOR: value = "ffTextureFactor"; break;
    case D3DTA_SPECULAR: value = "vsOutD1"; break;
    default: value = "temp"; break;
  }
  if (argument & D3DTA_COMPLEMENT) value = "(vec4(1.0) - " + value + ")";
  if (argument & D3DTA_ALPHAREPLICATE) value += ".aaaa";
  return value + (alpha ? ".a" : ".rgb");
}

// The operation on two arguments; "" for one the cascade does not implement.
std::string operationExpression(uint8_t op, const std::string& a, const std::string& b,
                                const std::string& unchanged) {
  // The operands go in without parentheses because argumentExpression always ends them in a
  // swizzle, which binds tighter than any operator here. Clamping is left to the caller.
  switch (op) {
    case D3DTOP_DISABLE: return unchanged;
    case D3DTOP_SELECTARG1: return a;
    case D3DTOP_SELECTARG2: return b;
    case D3DTOP_MODULATE: return a + " * " + b;
    case D3DTOP_MODULATE2X: return a + " * " + b + " * 2.0";
    case D3DTOP_MODULATE4X: return a + " * " + b + " * 4.0";
    case D3DTOP_ADD: return a + " + " + b;
    case D3DTOP_ADDSIGNED: return a + " + " + b + " - 0.5";
    case D3DTOP_SUBTRACT: return a + " - " + b;
    default: return "";
  }
}

// Two tests: the selector must be one that argumentExpression names, and no bit may be set beyond
// the selector and the two modifiers.
bool argumentSupported(uint8_t argument) {
  return (argument & D3DTA_SELECTMASK) <= D3DTA_TEMP &&
         (argument & ~(D3DTA_SELECTMASK | D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE)) == 0;
}

// The select operations read one argument, so a texture named only by the other one does not
// count. A disabled alpha operation reads neither. The colour operation needs no such test, since
// fixedPixelKey stops before a stage whose colour is disabled.
bool usesTexture(const FixedStage& stage) {
  auto isTexture = [](uint8_t argument) { return (argument & D3DTA_SELECTMASK) == D3DTA_TEXTURE; };
  const bool colorTwo = stage.colorOp != D3DTOP_SELECTARG1;
  const bool colorOne = stage.colorOp != D3DTOP_SELECTARG2;
  const bool alphaOn = stage.alphaOp != D3DTOP_DISABLE;
  const bool alphaTwo = alphaOn && stage.alphaOp != D3DTOP_SELECTARG1;
  const bool alphaOne = alphaOn && stage.alphaOp != D3DTOP_SELECTARG2;
  return (colorOne && isTexture(stage.colorArg1)) || (colorTwo && isTexture(stage.colorArg2)) ||
         (alphaOne && isTexture(stage.alphaArg1)) || (alphaTwo && isTexture(stage.alphaArg2));
}

}  // namespace

bool describeFvf(DWORD fvf, FvfLayout& layout) {
  // Starts from a fresh layout so that offsets from an earlier format cannot survive in a reused
  // one.
  layout = FvfLayout();
  UINT offset = 0;
  switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ: layout.positionSize = 3; break;
    case D3DFVF_XYZRHW: layout.positionSize = 4; break;
    default: return false;  // no position, or blend weights the layer does not apply
  }
  // The parts are packed in this fixed order, so each offset is the sum of the sizes before it.
  // XYZ with normal, diffuse and one two-float set puts the normal at 12, diffuse at 24 and the
  // set at 28, for a stride of 36.
  offset = layout.positionSize * 4;
  if (fvf & D3DFVF_NORMAL) {
    layout.normalOffset = static_cast<int>(offset);
    offset += 12;
  }
  // The layout records no place for the point size, but its four bytes still push back every later
  // part.
  if (fvf & D3DFVF_PSIZE) offset += 4;
  if (fvf & D3DFVF_DIFFUSE) {
    layout.diffuseOffset = static_cast<int>(offset);
    offset += 4;
  }
  if (fvf & D3DFVF_SPECULAR) {
    layout.specularOffset = static_cast<int>(offset);
    offset += 4;
  }
  layout.texCoordCount = static_cast<int>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
  // The count field is four bits wide and can say up to 15, while the layout's arrays hold eight
  // sets.
  if (layout.texCoordCount > 8) return false;
  static const int sizeOfFormat[4] = {2, 3, 4, 1};  // D3DFVF_TEXTUREFORMAT2, 3, 4, 1
  for (int set = 0; set < layout.texCoordCount; ++set) {
    layout.texCoordOffset[set] = static_cast<int>(offset);
    // Each set has a two-bit size code from bit 16 up, and the codes do not run in order of size:
    // 0 means two floats, 1 three, 2 four and 3 one.
    layout.texCoordSize[set] = sizeOfFormat[(fvf >> (16 + 2 * set)) & 3];
    offset += static_cast<UINT>(layout.texCoordSize[set]) * 4;
  }
  layout.stride = offset;
  return true;
}

// The vertexShader state must hold a vertex format that describeFvf accepts when this is called.
FixedVertexKey fixedVertexKey(const DeviceState& state) {
  FixedVertexKey key;
  key.fvf = state.vertexShader;
  FvfLayout layout;
  describeFvf(key.fvf, layout);
  // Pre-transformed vertices are never lit. With lighting off the three sources keep their
  // defaults, so changes to the material source states do not produce a new key.
  key.lighting = state.renderStates[D3DRS_LIGHTING] != FALSE && layout.positionSize == 3;
  if (key.lighting) {
    const bool colorVertex = state.renderStates[D3DRS_COLORVERTEX] != FALSE;
    key.ambientSource = colorSource(state.renderStates[D3DRS_AMBIENTMATERIALSOURCE], layout, colorVertex);
    key.diffuseSource = colorSource(state.renderStates[D3DRS_DIFFUSEMATERIALSOURCE], layout, colorVertex);
    key.emissiveSource = colorSource(state.renderStates[D3DRS_EMISSIVEMATERIALSOURCE], layout, colorVertex);
  }
  // Only the low three bits, the coordinate set from 0 to 7, go into the key.
  for (int stage = 0; stage < StageCount; ++stage)
    key.texCoordIndex[stage] = static_cast<uint8_t>(state.stageStates[stage][D3DTSS_TEXCOORDINDEX] & 7);
  return key;
}

FixedPixelKey fixedPixelKey(const DeviceState& state, const TextureKind kinds[StageCount]) {
  FixedPixelKey key;
  for (int index = 0; index < StageCount; ++index) {
    const DWORD* s = state.stageStates[index];
    // The first disabled colour operation ends the cascade. Later stages keep their default
    // values, so leftover state there cannot make two equal cascades compare unequal.
    if (s[D3DTSS_COLOROP] == D3DTOP_DISABLE) break;
    FixedStage& stage = key.stages[index];
    stage.colorOp = static_cast<uint8_t>(s[D3DTSS_COLOROP]);
    stage.colorArg1 = static_cast<uint8_t>(s[D3DTSS_COLORARG1]);
    stage.colorArg2 = static_cast<uint8_t>(s[D3DTSS_COLORARG2]);
    stage.alphaOp = static_cast<uint8_t>(s[D3DTSS_ALPHAOP]);
    stage.alphaArg1 = static_cast<uint8_t>(s[D3DTSS_ALPHAARG1]);
    stage.alphaArg2 = static_cast<uint8_t>(s[D3DTSS_ALPHAARG2]);
    // Must follow the assignments above, since usesTexture reads them. A bound texture that no
    // argument reads is recorded as None, so binding another kind there does not call for another
    // shader.
    stage.texture = usesTexture(stage) ? kinds[index] : TextureKind::None;
    key.stageCount = index + 1;
  }
  return key;
}

// Tries each operation with dummy operands and takes an empty result as unsupported, which keeps
// this check in step with operationExpression. A disabled alpha operation passes, because it
// returns the "c" given as the unchanged value. All four arguments are checked, even one the
// operation ignores, and reason is written only on failure.
bool fixedPixelKeySupported(const FixedPixelKey& key, std::string& reason) {
  for (int index = 0; index < key.stageCount; ++index) {
    const FixedStage& stage = key.stages[index];
    if (operationExpression(stage.colorOp, "a", "b", "c").empty() ||
        operationExpression(stage.alphaOp, "a", "b", "c").empty()) {
      reason = "texture stage " + number(index) + " uses an operation the layer does not implement";
      return false;
    }
    for (uint8_t argument : {stage.colorArg1, stage.colorArg2, stage.alphaArg1, stage.alphaArg2}) {
      if (!argumentSupported(argument)) {
        reason = "texture stage " + number(index) + " uses an unknown argument";
        return false;
      }
    }
  }
  return true;
}

std::string vertexPlacement(const GlCapabilities& gl) {
  // The offset is multiplied by w so that the perspective divide leaves the same shift at every
  // depth. It is added before y is turned over, so it is given in the unflipped direction.
  std::string text =
      "  gl_Position.xy += ffPixelOffset * gl_Position.w;\n"
      "  gl_Position.y = -gl_Position.y;\n"
      // The device's one point size (its caps say 1). ES sizes a point by this alone (undefined
      // when unwritten); GL core by glPointSize, which is 1 too.
      "  gl_PointSize = 1.0;\n";
  // At the near end z = 0 becomes -w, and at the far end z = w stays w.
  if (!gl.clipControl) text += "  gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;\n";
  return text;
}

GlslVertexStage fixedVertexStage(const FixedVertexKey& key, const GlCapabilities& gl) {
  FvfLayout layout;
  describeFvf(key.fvf, layout);
  GlslVertexStage stage;
  // Invariant as the translated vertex stages are, so a program's passes meet in depth.
  stage.prologue = glslHeader(gl.glslTarget()) + "invariant gl_Position;\n";
  // The body reads these attributes by name but does not declare them; the inputs list carries
  // their locations and names.
  auto input = [&](int location) { stage.inputs.push_back({static_cast<uint32_t>(location), "v" + number(location)}); };
  // A normal in the format is not listed, because nothing in the generated text reads it.
  input(PositionLocation);
  if (layout.diffuseOffset >= 0) input(DiffuseLocation);
  if (layout.specularOffset >= 0) input(SpecularLocation);
  for (int set = 0; set < layout.texCoordCount; ++set) input(TexCoordLocation + set);
  std::string& text = stage.body;
  text +=
      "uniform mat4 ffWorldViewProjection;\n"
      "uniform vec4 ffScreenTransform;\n"
      "uniform vec2 ffPixelOffset;\n"
      "uniform vec4 ffAmbientLight;\n"
      "uniform vec4 ffMaterialAmbient;\n"
      "uniform vec4 ffMaterialDiffuse;\n"
      "uniform vec4 ffMaterialEmissive;\n"
      "out vec4 vsOutD0;\nout vec4 vsOutD1;\n";
  // Every stage's output is declared, and written below, whatever the key holds, so this vertex
  // stage can pair with any pixel key.
  for (int stage = 0; stage < StageCount; ++stage) text += "out vec4 vsOutT" + number(stage) + ";\n";
  text += "void main() {\n";
  if (layout.positionSize == 4) {
    // Pre-transformed: x and y are viewport pixels, w holds 1 / w.
    text +=
        "  float w = 1.0 / v0.w;\n"
        "  gl_Position = vec4((v0.x * ffScreenTransform.x + ffScreenTransform.z) * w,\n"
        "                     (v0.y * ffScreenTransform.y + ffScreenTransform.w) * w, v0.z * w, w);\n";
  } else {
    text += "  gl_Position = ffWorldViewProjection * vec4(v0.xyz, 1.0);\n";
  }
  // Adjusts gl_Position in place, so it has to come after either branch has written it.
  text += vertexPlacement(gl);
  // The platform's colour when a vertex has none: opaque white diffuse, black specular.
  // Colours read in stored order lie B, G, R, A.
  const std::string colour = gl.bgraVertexColours ? ";\n" : ".zyxw;\n";
  // Without BGRA attributes the shader sees x = blue, y = green, z = red, and .zyxw puts red first
  // again.
  text += layout.diffuseOffset >= 0 ? "  vec4 vertexDiffuse = v5" + colour : "  vec4 vertexDiffuse = vec4(1.0);\n";
  text += layout.specularOffset >= 0 ? "  vec4 vertexSpecular = v6" + colour : "  vec4 vertexSpecular = vec4(0.0);\n";
  if (key.lighting) {
    // No light is ever enabled, so lighting leaves the ambient and emissive terms.
    text += std::string("  vec3 lit = ") + sourceExpression(key.ambientSource, "ffMaterialAmbient") +
            ".rgb * ffAmbientLight.rgb + " + sourceExpression(key.emissiveSource, "ffMaterialEmissive") +
            ".rgb;\n";
    // Alpha comes from the diffuse source alone; the ambient and emissive alphas are dropped.
    text += std::string("  vsOutD0 = clamp(vec4(lit, ") +
            sourceExpression(key.diffuseSource, "ffMaterialDiffuse") + ".a), 0.0, 1.0);\n";
    text += "  vsOutD1 = vec4(0.0);\n";
  } else {
    text += "  vsOutD0 = vertexDiffuse;\n  vsOutD1 = vertexSpecular;\n";
  }
  for (int stage = 0; stage < StageCount; ++stage) {
    // Several stages may name the same set. One beyond the format's count reads a constant, since
    // no such attribute is declared.
    const int set = key.texCoordIndex[stage];
    text += "  vsOutT" + number(stage) + " = " +
            (set < layout.texCoordCount ? "v" + number(TexCoordLocation + set) : std::string("vec4(0.0, 0.0, 0.0, 1.0)")) +
            ";\n";
  }
  text += "}\n";
  return stage;
}

std::string fixedPixelGlsl(const FixedPixelKey& key, const GlCapabilities& gl) {
  std::string text = glslHeader(gl.glslTarget()) + "in vec4 vsOutD0;\nin vec4 vsOutD1;\n";
  if (!gl.samplerLodBias) text += "uniform float psLodBias[8];\n";
  bool cube = false;
  for (int index = 0; index < key.stageCount; ++index) {
    const FixedStage& stage = key.stages[index];
    if (stage.texture == TextureKind::None) continue;
    cube = cube || stage.texture == TextureKind::Cube;
    text += "in vec4 vsOutT" + number(index) + ";\n";
    text += stage.texture == TextureKind::Cube ? "uniform samplerCube psTexCube_" : "uniform sampler2D psTex2D_";
    text += number(index) + ";\n";
  }
  // The lookup helper and its face uniform are added only when a stage samples a cube and the
  // context filters across faces.
  const bool insideFace = cube && gl.crossFaceCubeFiltering;
  if (insideFace) text += std::string("uniform vec3 psCubeFace[8];\n") + glslCubeLookup();
  text +=
      "uniform vec4 ffTextureFactor;\n"
      "layout(location = 0) out vec4 fragColor;\n"
      "void main() {\n"
      "  vec4 current = vsOutD0;\n"
      "  vec4 temp = vec4(0.0);\n";
  // With no stages the loop adds nothing, and the interpolated diffuse colour reaches fragColor
  // unchanged.
  for (int index = 0; index < key.stageCount; ++index) {
    const FixedStage& stage = key.stages[index];
    const std::string n = number(index);
    // Ends the texture call: either just the closing parenthesis, or the bias argument and then
    // the parenthesis.
    const std::string bias = gl.samplerLodBias ? ")" : ", psLodBias[" + n + "])";
    std::string texel;
    switch (stage.texture) {
      case TextureKind::Texture2D: texel = "texture(psTex2D_" + n + ", vsOutT" + n + ".xy" + bias; break;
      case TextureKind::Cube: {
        const std::string direction = "vsOutT" + n + ".xyz";
        // psCubeLookup is always passed a bias, so 0.0 stands in where the sampler already applies
        // it.
        texel = insideFace ? "psCubeLookup(psTexCube_" + n + ", " + direction + ", psCubeFace[" + n + "], " +
                                 (gl.samplerLodBias ? "0.0)" : "psLodBias[" + n + "])")
                           : "texture(psTexCube_" + n + ", " + direction + bias;
        break;
      }
      // A stage without a texture reads opaque white, so it leaves the colour as it is.
      case TextureKind::None: texel = "vec4(1.0)"; break;
    }
    const std::string color = operationExpression(stage.colorOp, argumentExpression(stage.colorArg1, false),
                                                  argumentExpression(stage.colorArg2, false), "current.rgb");
    // An alpha operation cannot be off while colour is on; the alpha then passes through.
    const std::string alpha = operationExpression(stage.alphaOp, argumentExpression(stage.alphaArg1, true),
                                                  argumentExpression(stage.alphaArg2, true), "current.a");
    // Each stage's texel lives in the stage's own block.
    text += "  {\n    vec4 texel = " + texel + ";\n";
    // Colour and alpha form one vec4 before current is assigned, so both read the previous stage's
    // result. The clamp keeps each stage within 0 to 1: MODULATE2X of 0.8 and 0.9 gives 1.44,
    // which is stored as 1.0.
    text += "    current = clamp(vec4(" + color + ", " + alpha + "), 0.0, 1.0);\n  }\n";
  }
  text += "  fragColor = current;\n}\n";
  return text;
}
