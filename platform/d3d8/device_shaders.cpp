// Vertex and pixel shaders: translated to GLSL and compiled when created, so a token stream
// the layer cannot run fails its creation; handles, selection and the constants they define.
#include <cstdio>
#include <cstring>

#include "call_log.h"
#include "d3d8_hooks.h"
#include "device.h"

namespace {

// Keeps vertex and pixel shaders in two tables of records and hands out handles that encode the
// slot. Creation translates the tokens, compiles the result and takes a slot once that has worked.
// Selecting a shader checks its handle, loads the constants it defines and marks the program dirty
// for a later draw to pick up. Deletion empties the slot for reuse and deselects the shader if it
// was current. A pixel shader's GLSL can also be replaced under its existing handle.
constexpr DWORD endToken = 0x0000FFFF;
constexpr DWORD commentOpcode = 0xFFFE;

// The tokens up to and with the end token, comments stepped over whole.
std::vector<DWORD> copyTokens(const DWORD* tokens) {
  size_t count = 1;  // the version token
  while (count < maxShaderTokens && tokens[count] != endToken) {
    // Comment data may hold the same value as the end token, so it is skipped by its length in
    // bits 16 to 30. A comment token 0x0003FFFE at index 1 adds 3 here and 1 below, which moves on
    // to index 5.
    if ((tokens[count] & 0xFFFF) == commentOpcode) count += (tokens[count] >> 16) & 0x7FFF;
    ++count;
  }
  return std::vector<DWORD>(tokens, tokens + count + 1);
}

// The platform puts pixel centres on integer coordinates, half a pixel off GL's, so every
// vertex stage moves its position by half a pixel once the shader's own main has run.
GlslVertexStage withPixelCentreShift(const GlslVertexStage& translated, const GlCapabilities& gl) {
  static const std::string entry = "void main()";
  GlslVertexStage shifted = translated;
  // GLSL allows one main, so the translated one is renamed and a new main calls it before placing
  // the vertex. The search needs this exact spelling; without a match the stage comes back
  // unshifted.
  const size_t at = shifted.body.rfind(entry);
  if (at == std::string::npos) return shifted;
  shifted.body.replace(at, entry.size(), "void translatedMain()");
  shifted.body +=
      "uniform vec2 ffPixelOffset;\n"
      "void main() {\n"
      "  translatedMain();\n" +
      vertexPlacement(gl) + "}\n";
  return shifted;
}

// Slot of a vertex shader handle (odd, so it never equals a vertex format code).
size_t vertexSlot(DWORD handle) { return handle >> 1; }
// Slot 3 becomes handle 7, and 7 >> 1 gives 3 again. Slot 0 becomes 1, so no shader has the handle
// 0.
DWORD vertexHandle(size_t slot) { return static_cast<DWORD>(slot << 1 | 1); }

// Pixel shader handles carry a reserved vertex-format bit in their low half, so one never passes
// for a vertex format code or, being even, for a vertex shader handle.
constexpr DWORD pixelHandleTag = 0x8000;
// The slot has the upper 16 bits of the handle to itself, which sets this limit.
constexpr size_t pixelSlotCount = 0x10000;
// Slot 2 becomes 0x00028000.
DWORD pixelHandle(size_t slot) { return static_cast<DWORD>(slot << 16) | pixelHandleTag; }

// Returns the lowest empty slot, or appends an empty one. A deleted shader's handle value can
// therefore come back for a new shader.
template <class Record>
size_t freeSlot(std::vector<std::unique_ptr<Record>>& records) {
  for (size_t slot = 0; slot < records.size(); ++slot)
    if (!records[slot]) return slot;
  records.emplace_back();
  return records.size() - 1;
}

}  // namespace

HRESULT Device::CreateVertexShader(const DWORD* declaration, const DWORD* function, DWORD* handle,
                                   DWORD usage) {
  if (!declaration || !function || !handle)
    return failCall("CreateVertexShader", D3DERR_INVALIDCALL, "declaration, tokens and handle are required");
  if (usage & ~static_cast<DWORD>(D3DUSAGE_SOFTWAREPROCESSING))
    return failCall("CreateVertexShader", D3DERR_INVALIDCALL, "unknown usage flags");
  auto record = std::make_unique<VertexShaderRecord>();
  std::string error;
  if (!translateVertexShader(declaration, function, static_cast<int>(deviceCaps.MaxVertexShaderConst),
                             record->translation, error, glCapabilities.glslTarget()))
    return failCall("CreateVertexShader", D3DERR_INVALIDCALL, error.c_str());
  // The streams are known only after translation has read the declaration, so this check cannot
  // come earlier.
  for (const VertexAttributeBinding& binding : record->translation.attributes)
    if (binding.stream >= deviceCaps.MaxStreams)
      return failCall("CreateVertexShader", D3DERR_INVALIDCALL, "declaration reads a stream the device lacks");
  makeCurrent();
  std::string log;
  // The record keeps the plain translation beside the shifted stage; the shifted one is what gets
  // compiled.
  record->stage = withPixelCentreShift(record->translation.stage, glCapabilities);
  record->shader = programs.shader(GL_VERTEX_SHADER, record->stage.text(), log);
  if (!record->shader) return failCall("CreateVertexShader", D3DERR_INVALIDCALL, log.c_str());
  record->usage = usage;
  // Taking the slot last means a failed creation changes neither the table nor the caller's
  // handle.
  const size_t slot = freeSlot(vertexShaders);
  vertexShaders[slot] = std::move(record);
  *handle = vertexHandle(slot);
  return D3D_OK;
}

HRESULT Device::SetVertexShader(DWORD handle) {
  // Odd values are shader handles and even ones vertex format codes. A pixel shader handle is even
  // but carries a reserved bit, so it is refused here.
  if (!(handle & 1) && (handle & D3DFVF_RESERVED2))
    return failCall("SetVertexShader", D3DERR_INVALIDCALL, "neither a vertex shader nor a vertex format");
  if (handle & 1) {
    const size_t slot = vertexSlot(handle);
    if (slot >= vertexShaders.size() || !vertexShaders[slot])
      return failCall("SetVertexShader", D3DERR_INVALIDCALL, "no such vertex shader");
    // This comes before the early return on purpose: selecting the current shader again still
    // restores its constants, which the program may have overwritten since.
    loadShaderConstants(vertexShaders[slot]->translation.constants, true);
  }
  if (state.vertexShader == handle) return D3D_OK;
  state.vertexShader = handle;
  // The declaration belongs to the shader, so a new selection changes the vertex inputs as well as
  // the program.
  state.dirty |= DirtyProgram | DirtyVertexInput;
  return D3D_OK;
}

HRESULT Device::GetVertexShader(DWORD* handle) {
  if (!handle) return failCall("GetVertexShader", D3DERR_INVALIDCALL, "no result pointer");
  *handle = state.vertexShader;
  return D3D_OK;
}

HRESULT Device::DeleteVertexShader(DWORD handle) {
  const size_t slot = vertexSlot(handle);
  if (!(handle & 1) || slot >= vertexShaders.size() || !vertexShaders[slot])
    return failCall("DeleteVertexShader", D3DERR_INVALIDCALL, "no such vertex shader");
  vertexShaders[slot].reset();
  // Slots are reused, so a new shader may get this same handle. If it stayed selected,
  // SetVertexShader would see no change and would not mark the program dirty.
  if (state.vertexShader == handle) {
    state.vertexShader = 0;
    state.dirty |= DirtyProgram | DirtyVertexInput;
  }
  return D3D_OK;
}

HRESULT Device::CreatePixelShader(const DWORD* function, DWORD* handle) {
  if (!function || !handle)
    return failCall("CreatePixelShader", D3DERR_INVALIDCALL, "tokens and handle are required");
  auto record = std::make_unique<PixelShaderRecord>();
  // Created against plain textures on every stage; the kinds bound at draw time get their
  // own translation then.
  TextureKind kinds[shaderTextureStageCount];
  for (TextureKind& kind : kinds) kind = TextureKind::Texture2D;
  std::string error;
  if (!translatePixelShader(function, kinds, record->translation, error, glCapabilities.glslTarget()))
    return failCall("CreatePixelShader", D3DERR_INVALIDCALL, error.c_str());
  makeCurrent();
  std::string log;
  const GLuint shader = programs.shader(GL_FRAGMENT_SHADER, record->translation.glsl, log);
  if (!shader) return failCall("CreatePixelShader", D3DERR_INVALIDCALL, log.c_str());
  // The tokens are copied because translating for other texture kinds happens after this call,
  // when the caller's array may be gone.
  record->tokens = copyTokens(function);
  TextureKindKey key = 0;
  // The key holds two bits per stage. A shader sampling stages 0 and 2 fills bits 0 to 1 and 4 to
  // 5; unsampled stages stay zero, so what is bound there makes no difference.
  for (int stage = 0; stage < shaderTextureStageCount; ++stage)
    if (record->translation.sampledStages >> stage & 1)
      key |= static_cast<TextureKindKey>(TextureKind::Texture2D) << (2 * stage);
  record->shaders.emplace(key, shader);
  const size_t slot = freeSlot(pixelShaders);
  // Slot 0x10000 would shift out of the handle and give the same value as slot 0. It can only be
  // the entry freeSlot has just appended, so popping it restores the table.
  if (slot >= pixelSlotCount) {
    pixelShaders.pop_back();
    return failCall("CreatePixelShader", E_OUTOFMEMORY, "no pixel shader handles left");
  }
  pixelShaders[slot] = std::move(record);
  *handle = pixelHandle(slot);
  return D3D_OK;
}

HRESULT Device::SetPixelShader(DWORD handle) {
  // Zero selects no pixel shader and needs no record.
  if (handle != 0) {
    const PixelShaderRecord* record = pixelShaderOf(handle);
    if (!record) return failCall("SetPixelShader", D3DERR_INVALIDCALL, "no such pixel shader");
    loadShaderConstants(record->translation.constants, false);
  }
  if (state.pixelShader == handle) return D3D_OK;
  state.pixelShader = handle;
  state.dirty |= DirtyProgram;
  return D3D_OK;
}

// Turns a handle into its record, or null when the low half is not the tag, the slot is past the
// table or the shader was deleted. Zero fails the tag test.
PixelShaderRecord* Device::pixelShaderOf(DWORD handle) const {
  const size_t slot = handle >> 16;
  if ((handle & 0xFFFF) != pixelHandleTag || slot >= pixelShaders.size()) return nullptr;
  return pixelShaders[slot].get();
}

HRESULT Device::GetPixelShader(DWORD* handle) {
  if (!handle) return failCall("GetPixelShader", D3DERR_INVALIDCALL, "no result pointer");
  *handle = state.pixelShader;
  return D3D_OK;
}

HRESULT Device::DeletePixelShader(DWORD handle) {
  if (!pixelShaderOf(handle)) return failCall("DeletePixelShader", D3DERR_INVALIDCALL, "no such pixel shader");
  pixelShaders[handle >> 16].reset();
  // As with vertex shaders, the handle may be given out again, so it must not stay selected.
  if (state.pixelShader == handle) {
    state.pixelShader = 0;
    state.dirty |= DirtyProgram;
  }
  return D3D_OK;
}

// Goes through the public setters, so the values land in the same registers the program sets and
// overwrite what it put there.
void Device::loadShaderConstants(const std::vector<ConstantDefinition>& constants, bool vertex) {
  for (const ConstantDefinition& constant : constants) {
    if (vertex)
      SetVertexShaderConstant(constant.registerNumber, constant.value, 1);
    else
      SetPixelShaderConstant(constant.registerNumber, constant.value, 1);
  }
}

// Compiles the given GLSL and stores it beside the shader's own translation, under the same
// handle. An unknown handle or a failed compile prints the reason and leaves the record as it was.
bool Device::replacePixelShaderGlsl(DWORD handle, const char* glsl) {
  PixelShaderRecord* record = pixelShaderOf(handle);
  if (!record) {
    std::fprintf(stderr, "no pixel shader %lu to replace\n", static_cast<unsigned long>(handle));
    return false;
  }
  makeCurrent();
  std::string log;
  const GLuint shader = programs.shader(GL_FRAGMENT_SHADER, glsl, log);
  if (!shader) {
    std::fprintf(stderr, "replacement pixel shader: %s\n", log.c_str());
    return false;
  }
  record->measuredReplacement = shader;
  // A shader that is not selected needs no mark here, because SetPixelShader sets it when the
  // selection changes.
  if (state.pixelShader == handle) state.dirty |= DirtyProgram;
  return true;
}

bool d3d8ReplacePixelShaderGlsl(IDirect3DDevice8* device, DWORD handle, const char* glsl) {
  // The cast gives null for a null pointer or another implementation's device, and the call then
  // returns false.
  auto* ours = dynamic_cast<Device*>(device);
  return ours && ours->replacePixelShaderGlsl(handle, glsl);
}

std::string d3d8GlslHeader(IDirect3DDevice8* device) {
  auto* ours = dynamic_cast<Device*>(device);
  // A device of another kind gives an empty string instead of a header.
  return ours ? glslHeader(ours->capabilities().glslTarget()) : std::string();
}
