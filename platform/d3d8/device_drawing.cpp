// DrawPrimitive and the draw-time hand-over of the device state to GL: program, vertex input,
// raster state, textures, samplers and uniforms, each only when its group changed.
#include <cstring>

#include "call_log.h"
#include "device.h"
#include "textures.h"
#include "vertex_buffer.h"

namespace {

// Carries a draw from the platform's state to GL. DrawPrimitive checks the call, lets prepareDraw
// bring GL up to date, checks that the vertices fit the buffer and then draws, or passes the work
// to drawWireFrame. Two kinds of bookkeeping limit the work: dirty bits for state that GL holds
// per context, and version numbers for uniforms, which GL holds per program. The program is chosen
// first, then vertex input, raster state, textures and samplers follow, and uniforms come last
// because they go to the program in use. The small functions at the top translate platform values
// to GL's, and give a default for values they do not list.
GLenum compareFunction(DWORD value) {
  switch (value) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

// The two "both" factors fall to the default here; applyRaster replaces the result for them.
GLenum blendFactor(DWORD value) {
  switch (value) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
  }
}

GLenum blendEquation(DWORD value) {
  switch (value) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
  }
}

GLint wrapMode(DWORD value) {
  switch (value) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    // The caps offer neither (ES 3.0 and WebGL 2 have no border clamp): the nearest wrap every
    // GL takes, so the sampler has the wrap the cache records.
    case D3DTADDRESS_BORDER:
    case D3DTADDRESS_MIRRORONCE: return GL_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
  }
}

// GL joins in one value what the platform keeps in two: the filter within a level and the one
// between levels. Linear with a point mip filter becomes GL_LINEAR_MIPMAP_NEAREST; without a mip
// filter only the base level is sampled.
GLint minificationFilter(DWORD minFilter, DWORD mipFilter) {
  const bool linear = minFilter == D3DTEXF_LINEAR || minFilter == D3DTEXF_ANISOTROPIC;
  switch (mipFilter) {
    case D3DTEXF_POINT: return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case D3DTEXF_LINEAR:
    case D3DTEXF_ANISOTROPIC: return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    default: return linear ? GL_LINEAR : GL_NEAREST;
  }
}

// Float states arrive as the bits of a float in a DWORD, so a numeric cast would be wrong:
// 0x3f800000 means 1.0. The copy reads the bits without breaking the aliasing rules.
float asFloat(DWORD bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The packed order is alpha, red, green, blue from the top byte down, the output r, g, b, a:
// 0x80ff0000 gives 1, 0, 0 and 128/255.
void colorToFloats(D3DCOLOR color, float out[4]) {
  out[0] = static_cast<float>(color >> 16 & 0xff) / 255.0f;
  out[1] = static_cast<float>(color >> 8 & 0xff) / 255.0f;
  out[2] = static_cast<float>(color & 0xff) / 255.0f;
  out[3] = static_cast<float>(color >> 24) / 255.0f;
}

// Vectors are rows on the platform, so the left matrix applies first: world times view takes a
// point to world space and then to the eye.
D3DMATRIX product(const D3DMATRIX& a, const D3DMATRIX& b) {
  D3DMATRIX result;
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.m[row][k] * b.m[k][column];
      result.m[row][column] = sum;
    }
  return result;
}

// Strips and fans share vertices: four triangles take 12 vertices as a list but 6 as a strip. An
// unknown type gives 0, and DrawPrimitive refuses it before using the count.
UINT verticesOf(D3DPRIMITIVETYPE type, UINT primitives) {
  switch (type) {
    case D3DPT_POINTLIST: return primitives;
    case D3DPT_LINELIST: return primitives * 2;
    case D3DPT_LINESTRIP: return primitives + 1;
    case D3DPT_TRIANGLELIST: return primitives * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return primitives + 2;
    default: return 0;
  }
}

// The default stands for triangle lists; types outside the enumeration have been refused by then.
GLenum primitiveMode(D3DPRIMITIVETYPE type) {
  switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
  }
}

}  // namespace

// One attribute of the declaration types; returns its size in bytes, 0 for an unknown type.
// Without GL_BGRA sizes a colour is read in stored order and the vertex stage turns it round.
UINT pointAttribute(GLuint location, DWORD type, UINT stride, UINT offset, bool bgraColours) {
  // With a buffer bound to GL_ARRAY_BUFFER, GL takes this pointer as a byte offset into it. The
  // caller must therefore have bound the vertex buffer.
  const void* at = reinterpret_cast<const void*>(static_cast<uintptr_t>(offset));
  const auto s = static_cast<GLsizei>(stride);
  switch (type) {
    case D3DVSDT_FLOAT1:
    case D3DVSDT_FLOAT2:
    case D3DVSDT_FLOAT3:
    case D3DVSDT_FLOAT4: {
      // The four float types are consecutive values, so FLOAT3 gives a count of 3 and a size of 12
      // bytes.
      const GLint count = static_cast<GLint>(type - D3DVSDT_FLOAT1 + 1);
      glVertexAttribPointer(location, count, GL_FLOAT, GL_FALSE, s, at);
      return static_cast<UINT>(count) * 4;
    }
    // Stored B, G, R, A; read as r, g, b, a in 0..1.
    case D3DVSDT_D3DCOLOR:
      // GL_BGRA in place of a count makes GL swap red and blue while fetching; it is allowed only
      // with normalised values such as these.
      glVertexAttribPointer(location, bgraColours ? GL_BGRA : 4, GL_UNSIGNED_BYTE, GL_TRUE, s, at);
      return 4;
    // Not normalised, unlike a colour: a byte of 255 reaches the shader as 255.0. The short types
    // below keep their integer values in the same way.
    case D3DVSDT_UBYTE4: glVertexAttribPointer(location, 4, GL_UNSIGNED_BYTE, GL_FALSE, s, at); return 4;
    case D3DVSDT_SHORT2: glVertexAttribPointer(location, 2, GL_SHORT, GL_FALSE, s, at); return 4;
    case D3DVSDT_SHORT4: glVertexAttribPointer(location, 4, GL_SHORT, GL_FALSE, s, at); return 8;
    default: return 0;
  }
}

namespace {

// An empty stage is a kind of its own, because the kinds take part in choosing the pixel shader.
TextureKind kindOf(const TextureStorage* storage) {
  if (!storage) return TextureKind::None;
  return storage->target() == GL_TEXTURE_CUBE_MAP ? TextureKind::Cube : TextureKind::Texture2D;
}

}  // namespace

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
  if (!inScene) return failCall("DrawPrimitive", D3DERR_INVALIDCALL, "outside BeginScene and EndScene");
  // Used only after the next check has refused unknown types and bounded the primitive count.
  const UINT vertices = verticesOf(type, primitiveCount);
  if (type < D3DPT_POINTLIST || type > D3DPT_TRIANGLEFAN || primitiveCount > deviceCaps.MaxPrimitiveCount)
    return failCall("DrawPrimitive", D3DERR_INVALIDCALL, "unknown primitive type or too many primitives");
  // Drawing nothing succeeds before any GL work, so pending state changes stay marked for the next
  // draw.
  if (primitiveCount == 0) return D3D_OK;
  if (!prepareDraw("DrawPrimitive")) return D3DERR_INVALIDCALL;
  // Every vertex read must lie inside the buffer.
  D3DVERTEXBUFFER_DESC buffer;
  // The stream source is not null here and vertexExtent fits the current input, both because
  // prepareDraw succeeded.
  state.streamSource->GetDesc(&buffer);
  // The last vertex counts with the bytes actually read, not with a whole stride. Six vertices
  // from 0 with a stride of 32 and an extent of 28 need 5 * 32 + 28 = 188 bytes, so a buffer may
  // end without the last vertex's padding.
  const unsigned long long lastByte =
      static_cast<unsigned long long>(startVertex + vertices - 1) * state.streamStride + vertexExtent;
  if (lastByte > buffer.Size) return failCall("DrawPrimitive", D3DERR_INVALIDCALL, "vertices beyond the buffer's end");
  // Relies on the enumeration's order: list, strip and fan are its last three values.
  const bool triangles = type >= D3DPT_TRIANGLELIST;
  // Both the wire-frame and the point fill mode go this way on a context without polygon modes;
  // elsewhere applyRaster has set the mode.
  if (triangles && state.renderStates[D3DRS_FILLMODE] != D3DFILL_SOLID && !glCapabilities.polygonMode)
    return drawWireFrame(type, startVertex, primitiveCount) ? D3D_OK : D3DERR_INVALIDCALL;
  glDrawArrays(primitiveMode(type), static_cast<GLint>(startVertex), static_cast<GLsizei>(vertices));
  return D3D_OK;
}

// The program and vertex input bits are cleared only once their step has succeeded. After a
// failure they stay set, so the next draw tries again instead of using half-updated state.
bool Device::prepareDraw(const char* call) {
  makeCurrent();
  // Other work, such as presenting or the wire-frame path, may have left another framebuffer or
  // vertex array bound, so both are asked for on each draw.
  cache.bindDrawFramebuffer(targets.backFramebuffer);
  cache.bindVertexArray(vertexArray);
  if (!state.streamSource) {
    failCall(call, D3DERR_INVALIDCALL, "no stream source");
    return false;
  }
  if (state.dirty & DirtyProgram) {
    if (!selectProgram(call)) return false;
    state.dirty &= ~DirtyProgram;
  }
  if (!currentProgram) return false;
  if (state.dirty & DirtyVertexInput) {
    if (!applyVertexInput(call)) return false;
    state.dirty &= ~DirtyVertexInput;
  }
  if (state.dirty & DirtyRaster) applyRaster();
  if (state.dirty & DirtyTextures) applyTextures();
  // A texture change also reruns the samplers, because applySamplers treats cube maps differently
  // from other textures.
  if (state.dirty & (DirtyTextures | DirtySamplers)) {
    applySamplers();
    // The cube face uniforms follow the stages' textures and mip filters.
    if (glCapabilities.crossFaceCubeFiltering) ++state.pixelConstantsVersion;
  }
  // Cleared together at the end, since the sampler test above still needs the texture bit after
  // applyTextures has run.
  state.dirty &= ~(DirtyRaster | DirtyTextures | DirtySamplers);
  // The glUniform calls write to the program in use, so this must come before uploadUniforms.
  cache.useProgram(currentProgram->program);
  uploadUniforms();
  return true;
}

GLuint Device::vertexStage(const char* call) {
  std::string log;
  // Bit 0 tells a shader handle from a vertex format code. The rest of a shader handle is its
  // slot: handle 5 is slot 2.
  if (state.vertexShader & 1) {
    const size_t slot = state.vertexShader >> 1;
    // A handle beyond the list or one whose slot is empty gives 0, which makes selectProgram fail.
    return slot < vertexShaders.size() && vertexShaders[slot] ? vertexShaders[slot]->shader : 0;
  }
  FvfLayout layout;
  if (!describeFvf(state.vertexShader, layout)) {
    failCall(call, D3DERR_INVALIDCALL, "vertex format cannot be drawn");
    return 0;
  }
  const FixedVertexKey key = fixedVertexKey(state);
  // The shader is tested too, not just the key: after a failed build it is 0, so the same key is
  // tried again on the next draw.
  if (lastVertexShader && key == lastVertexKey) return lastVertexShader;
  const GLuint shader = programs.shader(GL_VERTEX_SHADER, fixedVertexStage(key, glCapabilities).text(), log);
  if (!shader) failCall(call, D3DERR_INVALIDCALL, log.c_str());
  lastVertexKey = key;
  lastVertexShader = shader;
  return shader;
}

GLuint Device::pixelStage(const char* call, const TextureKind kinds[StageCount]) {
  std::string log;
  if (state.pixelShader != 0) {
    PixelShaderRecord& record = *pixelShaderOf(state.pixelShader);
    if (record.measuredReplacement) return record.measuredReplacement;
    // The key holds two bits for each stage the shader samples; other stages are left out, so
    // their textures create no further variants. Kinds of value 1 and 2 at stages 0 and 1 give 1 +
    // (2 << 2) = 9.
    TextureKindKey key = 0;
    for (int stage = 0; stage < StageCount; ++stage)
      if (record.translation.sampledStages >> stage & 1)
        key |= static_cast<TextureKindKey>(kinds[stage]) << (2 * stage);
    auto found = record.shaders.find(key);
    if (found != record.shaders.end()) return found->second;
    // One shader may need several GLSL texts, as sampling a cube differs from sampling a 2D
    // texture. Each is made when its combination of kinds is first drawn.
    PixelShaderTranslation translation;
    std::string error;
    GLuint shader = 0;
    if (!translatePixelShader(record.tokens, kinds, translation, error, glCapabilities.glslTarget()))
      failCall(call, D3DERR_INVALIDCALL, error.c_str());
    else if (!(shader = programs.shader(GL_FRAGMENT_SHADER, translation.glsl, log)))
      failCall(call, D3DERR_INVALIDCALL, log.c_str());
    // A failure is stored as 0 as well. Later draws with the same kinds then find it and fail
    // without being translated or reported again.
    record.shaders.emplace(key, shader);
    return shader;
  }
  const FixedPixelKey key = fixedPixelKey(state, kinds);
  if (lastPixelShader && key == lastPixelKey) return lastPixelShader;
  std::string reason;
  // Checked before the last key is replaced, so an unsupported combination leaves the remembered
  // shader and its key matching each other.
  if (!fixedPixelKeySupported(key, reason)) {
    failCall(call, D3DERR_INVALIDCALL, reason.c_str());
    return 0;
  }
  const GLuint shader = programs.shader(GL_FRAGMENT_SHADER, fixedPixelGlsl(key, glCapabilities), log);
  if (!shader) failCall(call, D3DERR_INVALIDCALL, log.c_str());
  lastPixelKey = key;
  lastPixelShader = shader;
  return shader;
}

bool Device::selectProgram(const char* call) {
  // Cleared first, so that a failure on the way cannot leave the previous state's program to draw
  // with.
  currentProgram = nullptr;
  TextureKind kinds[StageCount];
  // The kinds of the bound textures decide the pixel shader. A stage that goes from a 2D texture
  // to a cube map, or to none, therefore has to mark DirtyProgram and not just DirtyTextures.
  for (int stage = 0; stage < StageCount; ++stage) kinds[stage] = kindOf(state.textureStorages[stage]);
  const GLuint vertex = vertexStage(call);
  const GLuint pixel = pixelStage(call, kinds);
  // Tested after both stages have been tried, so one draw can report faults in each.
  if (!vertex || !pixel) return false;
  std::string log;
  currentProgram = programs.program(vertex, pixel, log);
  if (!currentProgram) failCall(call, D3DERR_INVALIDCALL, log.c_str());
  return currentProgram != nullptr;
}

bool Device::applyVertexInput(const char* call) {
  // GL stores the buffer bound at the time of each attribute pointer call, so the bind has to come
  // before them. A new buffer or stride therefore means pointing all attributes again.
  cache.bindArrayBuffer(static_cast<VertexBuffer*>(state.streamSource)->name());
  const UINT stride = state.streamStride;
  unsigned locations = 0;
  // Grows to the end of the furthest attribute. A position of 12 bytes, a colour at 12 and two
  // texture coordinates at 16 give 24, whatever the stride. DrawPrimitive uses it to find the last
  // byte read.
  vertexExtent = 0;
  vertexInputs.clear();
  auto attribute = [&](GLuint location, DWORD type, UINT offset) {
    vertexInputs.push_back({location, type, offset});
    const UINT size = pointAttribute(location, type, stride, offset, glCapabilities.bgraVertexColours);
    // One bit for each location in use: locations 0 and 3 give 9.
    locations |= 1u << location;
    if (offset + size > vertexExtent) vertexExtent = offset + size;
    return size != 0;
  };
  if (state.vertexShader & 1) {
    const VertexShaderRecord& record = *vertexShaders[state.vertexShader >> 1];
    for (const VertexAttributeBinding& binding : record.translation.attributes) {
      if (!attribute(binding.inputRegister, binding.type, binding.offset)) {
        failCall(call, D3DERR_INVALIDCALL, "declaration has an unknown data type");
        return false;
      }
    }
  } else {
    FvfLayout layout;
    // The result needs no test here, as vertexStage has refused formats that cannot be laid out.
    describeFvf(state.vertexShader, layout);
    // The position size counts floats, so 3 gives the type FLOAT3.
    attribute(PositionLocation, D3DVSDT_FLOAT1 + layout.positionSize - 1, 0);
    // A negative offset means that the format has no such component.
    if (layout.normalOffset >= 0) attribute(NormalLocation, D3DVSDT_FLOAT3, static_cast<UINT>(layout.normalOffset));
    if (layout.diffuseOffset >= 0) attribute(DiffuseLocation, D3DVSDT_D3DCOLOR, static_cast<UINT>(layout.diffuseOffset));
    if (layout.specularOffset >= 0)
      attribute(SpecularLocation, D3DVSDT_D3DCOLOR, static_cast<UINT>(layout.specularOffset));
    for (int set = 0; set < layout.texCoordCount; ++set)
      attribute(static_cast<GLuint>(TexCoordLocation + set), D3DVSDT_FLOAT1 + static_cast<DWORD>(layout.texCoordSize[set]) - 1,
                static_cast<UINT>(layout.texCoordOffset[set]));
  }
  // Receives the complete set for this input rather than the changes since the last one.
  cache.enableAttributes(locations);
  return true;
}

void Device::applyRaster() {
  const DWORD* rs = state.renderStates;
  const D3DVIEWPORT8& v = state.viewport;
  // The targets hold their top row first, at GL's row 0.
  cache.setViewport(static_cast<GLint>(v.X), static_cast<GLint>(v.Y),
                    static_cast<GLsizei>(v.Width), static_cast<GLsizei>(v.Height), v.MinZ, v.MaxZ);

  DepthSetting depth;
  // A device created without a depth buffer draws as if the depth test were off, whatever the
  // render state says.
  depth.test = rs[D3DRS_ZENABLE] != D3DZB_FALSE && targets.hasDepth;
  depth.function = compareFunction(rs[D3DRS_ZFUNC]);
  // GL writes no depth while its depth test is disabled, so this counts only when the test above
  // is on.
  depth.write = rs[D3DRS_ZWRITEENABLE] != FALSE;
  cache.setDepth(depth);

  BlendSetting blend;
  blend.enabled = rs[D3DRS_ALPHABLENDENABLE] != FALSE;
  blend.source = blendFactor(rs[D3DRS_SRCBLEND]);
  blend.destination = blendFactor(rs[D3DRS_DESTBLEND]);
  // The two "both" factors set the destination factor as well.
  if (rs[D3DRS_SRCBLEND] == D3DBLEND_BOTHSRCALPHA) {
    blend.source = GL_SRC_ALPHA;
    blend.destination = GL_ONE_MINUS_SRC_ALPHA;
  } else if (rs[D3DRS_SRCBLEND] == D3DBLEND_BOTHINVSRCALPHA) {
    blend.source = GL_ONE_MINUS_SRC_ALPHA;
    blend.destination = GL_SRC_ALPHA;
  }
  blend.equation = blendEquation(rs[D3DRS_BLENDOP]);
  cache.setBlend(blend);

  FaceSetting faces;
  // Faces clockwise on the platform's screen are counter-clockwise for GL once y is turned
  // over; with clockwise front faces, they are GL's back ones.
  faces.cull = rs[D3DRS_CULLMODE] == D3DCULL_CW || rs[D3DRS_CULLMODE] == D3DCULL_CCW;
  faces.cullFace = rs[D3DRS_CULLMODE] == D3DCULL_CW ? GL_BACK : GL_FRONT;
  faces.polygonMode = rs[D3DRS_FILLMODE] == D3DFILL_POINT       ? GL_POINT
                      : rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                                                : GL_FILL;
  // A larger bias draws nearer the eye.
  faces.depthBiasUnits = -static_cast<float>(rs[D3DRS_ZBIAS]);
  cache.setFaces(faces);
  // Both masks must allow a channel. Where the stored alpha has to stay at 1, a state of 0xf
  // becomes 0xf & 0x7 = 0x7.
  cache.setColorMask(rs[D3DRS_COLORWRITEENABLE] & targets.writtenChannels);
  cache.setDither(rs[D3DRS_DITHERENABLE] != FALSE);
}

// A stage's number is also its texture unit. An empty stage is bound to texture 0, so the texture
// it held before does not stay bound to that target.
void Device::applyTextures() {
  for (int stage = 0; stage < StageCount; ++stage) {
    const TextureStorage* storage = state.textureStorages[stage];
    if (storage)
      cache.bindTexture(stage, storage->target(), storage->name());
    else
      cache.bindTexture(stage, GL_TEXTURE_2D, 0);
  }
}

void Device::applySamplers() {
  for (int stage = 0; stage < StageCount; ++stage) {
    const DWORD* ss = state.stageStates[stage];
    SamplerParameters p;
    // GL magnifies only by nearest or linear; anisotropic filtering is linear here, with its
    // degree set separately below.
    p.magFilter = ss[D3DTSS_MAGFILTER] == D3DTEXF_LINEAR || ss[D3DTSS_MAGFILTER] == D3DTEXF_ANISOTROPIC
                      ? GL_LINEAR
                      : GL_NEAREST;
    p.minFilter = minificationFilter(ss[D3DTSS_MINFILTER], ss[D3DTSS_MIPFILTER]);
    const TextureStorage* storage = state.textureStorages[stage];
    if (storage && storage->target() == GL_TEXTURE_CUBE_MAP) {
      // A cube face's coordinates never leave it, so its filter takes the face's own edge
      // texels, as clamping does; GL leaves the wrapped texels of a face to each driver.
      p.wrapS = p.wrapT = p.wrapR = GL_CLAMP_TO_EDGE;
    } else {
      p.wrapS = wrapMode(ss[D3DTSS_ADDRESSU]);
      p.wrapT = wrapMode(ss[D3DTSS_ADDRESSV]);
      p.wrapR = wrapMode(ss[D3DTSS_ADDRESSW]);
    }
    // Either filter is enough to turn anisotropy on, since GL has one degree for the whole
    // sampler.
    const bool anisotropic = ss[D3DTSS_MINFILTER] == D3DTEXF_ANISOTROPIC || ss[D3DTSS_MAGFILTER] == D3DTEXF_ANISOTROPIC;
    DWORD degree = ss[D3DTSS_MAXANISOTROPY];
    // Held between 1, GL's smallest value, and what the caps report: 0 becomes 1, and 16 on a
    // device reporting 8 becomes 8.
    if (degree < 1) degree = 1;
    if (degree > deviceCaps.MaxAnisotropy) degree = deviceCaps.MaxAnisotropy;
    p.maxAnisotropy = anisotropic ? static_cast<GLfloat>(degree) : 1.0f;
    p.lodBias = asFloat(ss[D3DTSS_MIPMAPLODBIAS]);
    // The state names the largest picture that may be used, counted from 0 at the base, which is
    // GL's lowest level of detail: 2 keeps levels 0 and 1 out of use. Unlike the bias above it is
    // an integer, not the bits of a float.
    p.minLod = static_cast<GLfloat>(ss[D3DTSS_MAXMIPLEVEL]);
    cache.setSampler(stage, p);
  }
}

// Yields the edge length in texels, the index of the last level and the mip mode (0 none, 1
// nearest level, 2 blended). A cube of 64 texels with 7 levels and a linear mip filter gives 64,
// 6, 2.
void Device::describeCubeFace(int stage, float face[3]) const {
  const TextureStorage* storage = state.textureStorages[stage];
  D3DSURFACE_DESC base;
  // Written before the early return, so a stage without a cube map has the defined values 1, 0, 0
  // and an edge length that is not zero.
  face[0] = 1;
  face[1] = face[2] = 0;
  if (!storage || storage->target() != GL_TEXTURE_CUBE_MAP || FAILED(storage->describe(0, &base))) return;
  const DWORD mipFilter = state.stageStates[stage][D3DTSS_MIPFILTER];
  face[0] = static_cast<float>(base.Width);
  face[1] = static_cast<float>(storage->levelCount() - 1);
  face[2] = mipFilter == D3DTEXF_NONE ? 0.0f : mipFilter == D3DTEXF_POINT ? 1.0f : 2.0f;
}

namespace {

// A draw's fixed uniforms mostly repeat the last draw's (a transform or a colour changes between
// them, not all): a page's WebGL makes each upload cost far more than the comparison.
void uploadVector(GLint location, const float* values, int size, UploadedVector& uploaded) {
  // A location is -1 when the linked program does not use the uniform.
  if (location < 0) return;
  const size_t bytes = static_cast<size_t>(size) * sizeof(float);
  // Until the first upload the remembered values mean nothing, so valid is asked before they are
  // compared.
  if (uploaded.valid && std::memcmp(uploaded.values, values, bytes) == 0) return;
  std::memcpy(uploaded.values, values, bytes);
  uploaded.valid = true;
  // Sizes are 2 or 4 only; any other size would be sent as four floats.
  if (size == 2)
    glUniform2fv(location, 1, values);
  else
    glUniform4fv(location, 1, values);
}

}  // namespace

// Each program remembers the versions it last received. If program A drew at version 5 and the
// state moved to 6 while B was drawing, A still holds 5 and is brought up to date when it is next
// used. Uniforms the program lacks are skipped.
void Device::uploadUniforms() {
  LinkedProgram& p = *currentProgram;
  if (p.vertexConstants >= 0 && p.vertexConstantsVersion != state.vertexConstantsVersion) {
    // Sends the whole register file, not just the registers that changed, so one version number is
    // enough to track it.
    glUniform4fv(p.vertexConstants, static_cast<GLsizei>(deviceCaps.MaxVertexShaderConst), state.vertexConstants[0]);
    p.vertexConstantsVersion = state.vertexConstantsVersion;
  }
  if (p.pixelConstantsVersion != state.pixelConstantsVersion) {
    if (p.pixelConstants >= 0) glUniform4fv(p.pixelConstants, PixelConstantCount, state.pixelConstants[0]);
    // These values and the ones below are texture stage states, not shader constants, but they
    // share the constants' version. Code that changes them must raise pixelConstantsVersion, or
    // the program keeps the old ones.
    if (p.bumpEnvironment >= 0 || p.bumpLuminance >= 0) {
      float matrices[StageCount][4], luminance[StageCount][2];
      for (int stage = 0; stage < StageCount; ++stage) {
        const DWORD* ss = state.stageStates[stage];
        // The four matrix entries are consecutive state numbers, so adding k walks through them in
        // the order 00, 01, 10, 11.
        for (int k = 0; k < 4; ++k) matrices[stage][k] = asFloat(ss[D3DTSS_BUMPENVMAT00 + k]);
        luminance[stage][0] = asFloat(ss[D3DTSS_BUMPENVLSCALE]);
        luminance[stage][1] = asFloat(ss[D3DTSS_BUMPENVLOFFSET]);
      }
      if (p.bumpEnvironment >= 0) glUniform4fv(p.bumpEnvironment, StageCount, matrices[0]);
      if (p.bumpLuminance >= 0) glUniform2fv(p.bumpLuminance, StageCount, luminance[0]);
    }
    // The bias is handed over here for programs that declare it, besides the sampler's own copy
    // from applySamplers.
    if (p.lodBias >= 0) {
      float biases[StageCount];
      for (int stage = 0; stage < StageCount; ++stage) biases[stage] = asFloat(state.stageStates[stage][D3DTSS_MIPMAPLODBIAS]);
      glUniform1fv(p.lodBias, StageCount, biases);
    }
    if (p.cubeFaces >= 0) {
      float faces[StageCount][3];
      for (int stage = 0; stage < StageCount; ++stage) describeCubeFace(stage, faces[stage]);
      glUniform3fv(p.cubeFaces, StageCount, faces[0]);
    }
    p.pixelConstantsVersion = state.pixelConstantsVersion;
  }
  if (p.fixedUniformsVersion != state.fixedUniformsVersion) {
    if (p.worldViewProjection >= 0) {
      // Row vectors times a row-major matrix read column-major: GLSL's M * v is the same product.
      const D3DMATRIX wvp = product(product(state.world, state.view), state.projection);
      glUniformMatrix4fv(p.worldViewProjection, 1, GL_FALSE, &wvp.m[0][0]);
    }
    const D3DVIEWPORT8& v = state.viewport;
    const float w = static_cast<float>(v.Width), h = static_cast<float>(v.Height);
    // Half a pixel, less a 256th (the platform's sub-pixel step) where edges must stay off
    // pixel centres: softpipe, the one driver that needs it, resolves it. A driver rounding
    // to a coarser grid would lose it (SwiftShader's 1/16 does, but breaks ties as the
    // platform does, so it is never asked to).
    const float shift = glCapabilities.edgesOffPixelCentres ? 1.0f - 2.0f / 256 : 1.0f;
    // Clip space spans two units across the viewport, so 1 / w is half a pixel: 1/640 for a width
    // of 640. The reduced shift is 1 - 2/256, which makes 127/256 of a pixel. The sign of y
    // differs because pixel rows count downwards and clip space upwards.
    const float offset[2] = {shift / w, -shift / h};
    uploadVector(p.pixelOffset, offset, 2, p.uploadedPixelOffset);
    // Scales first, then offsets, taking pixel positions to clip space. For a 640 by 480 viewport
    // at 0, 0 they are 1/320, -1/240, -1 and 1: the pixel 320, 240 lands on 0, 0 and the corner 0,
    // 0 on -1, 1.
    const float screen[4] = {2.0f / w, -2.0f / h, -1.0f - 2.0f * static_cast<float>(v.X) / w,
                             1.0f + 2.0f * static_cast<float>(v.Y) / h};
    uploadVector(p.screenTransform, screen, 4, p.uploadedScreenTransform);
    float color[4];
    colorToFloats(state.renderStates[D3DRS_AMBIENT], color);
    uploadVector(p.ambientLight, color, 4, p.uploadedAmbientLight);
    colorToFloats(state.renderStates[D3DRS_TEXTUREFACTOR], color);
    uploadVector(p.textureFactor, color, 4, p.uploadedTextureFactor);
    // The material's colours are four floats in the order r, g, b, a, so the address of r serves
    // as a vector of four.
    uploadVector(p.materialAmbient, &state.material.Ambient.r, 4, p.uploadedMaterialAmbient);
    uploadVector(p.materialDiffuse, &state.material.Diffuse.r, 4, p.uploadedMaterialDiffuse);
    uploadVector(p.materialEmissive, &state.material.Emissive.r, 4, p.uploadedMaterialEmissive);
    p.fixedUniformsVersion = state.fixedUniformsVersion;
  }
}
