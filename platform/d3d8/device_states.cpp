// The device's state setters and getters: each compares, stores and marks the groups the draw
// must hand to GL again.
#include <cstring>

#include "call_log.h"
#include "device.h"
#include "textures.h"
#include "vertex_buffer.h"

namespace {

// What a changed value affects: a dirty group, or one of the uniform versions.
enum class Affects { Nothing, Program, Raster, Samplers, SamplersAndPixelUniforms, FixedUniforms, PixelUniforms };

// Sorts a render state by what has to be refreshed when it changes. A state without a case is
// still stored and can be read back, but no group or version moves, so a state that a draw comes
// to depend on needs a case here.
Affects renderStateEffect(D3DRENDERSTATETYPE state) {
  switch (state) {
    case D3DRS_LIGHTING:
    case D3DRS_COLORVERTEX:
    case D3DRS_DIFFUSEMATERIALSOURCE:
    case D3DRS_SPECULARMATERIALSOURCE:
    case D3DRS_AMBIENTMATERIALSOURCE:
    case D3DRS_EMISSIVEMATERIALSOURCE:
      return Affects::Program;
    // These are values the shaders read, not choices that shape them, so a new ambient colour
    // costs an upload and no program lookup.
    case D3DRS_AMBIENT:
    case D3DRS_TEXTUREFACTOR:
      return Affects::FixedUniforms;
    case D3DRS_ZENABLE:
    case D3DRS_ZFUNC:
    case D3DRS_ZWRITEENABLE:
    case D3DRS_ALPHABLENDENABLE:
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
    case D3DRS_BLENDOP:
    case D3DRS_CULLMODE:
    case D3DRS_FILLMODE:
    case D3DRS_ZBIAS:
    case D3DRS_COLORWRITEENABLE:
    case D3DRS_DITHERENABLE:
      return Affects::Raster;
    default:
      return Affects::Nothing;
  }
}

// The same sorting for texture stage states; the stage number plays no part, as groups and
// versions cover all stages together.
Affects stageStateEffect(D3DTEXTURESTAGESTATETYPE type) {
  switch (type) {
    case D3DTSS_COLOROP:
    case D3DTSS_COLORARG1:
    case D3DTSS_COLORARG2:
    case D3DTSS_ALPHAOP:
    case D3DTSS_ALPHAARG1:
    case D3DTSS_ALPHAARG2:
    case D3DTSS_TEXCOORDINDEX:
      // Operations, arguments and coordinate indices decide which GLSL program a draw needs.
      return Affects::Program;
    case D3DTSS_ADDRESSU:
    case D3DTSS_ADDRESSV:
    case D3DTSS_ADDRESSW:
    case D3DTSS_MAGFILTER:
    case D3DTSS_MINFILTER:
    case D3DTSS_MIPFILTER:
    case D3DTSS_MAXMIPLEVEL:
    case D3DTSS_MAXANISOTROPY:
      return Affects::Samplers;
    // The sampler's bias, or the pixel stage's where the sampler has none.
    case D3DTSS_MIPMAPLODBIAS: return Affects::SamplersAndPixelUniforms;
    case D3DTSS_BUMPENVMAT00:
    case D3DTSS_BUMPENVMAT01:
    case D3DTSS_BUMPENVMAT10:
    case D3DTSS_BUMPENVMAT11:
    case D3DTSS_BUMPENVLSCALE:
    case D3DTSS_BUMPENVLOFFSET:
      // Bump values share the version counter of the pixel shader constants.
      return Affects::PixelUniforms;
    default:
      return Affects::Nothing;
  }
}

// Dirty bits add up until a draw takes them. Uniform changes are counted instead, because several
// programs keep their own uploaded copies: one flag would be gone once the first program had seen
// it, while a counter still differs for the next program that holds an older number.
void markChange(DeviceState& state, Affects effect) {
  switch (effect) {
    case Affects::Program: state.dirty |= DirtyProgram; break;
    case Affects::Raster: state.dirty |= DirtyRaster; break;
    case Affects::Samplers: state.dirty |= DirtySamplers; break;
    case Affects::SamplersAndPixelUniforms:
      state.dirty |= DirtySamplers;
      // A bias change does both, whichever of the two places applies it.
      ++state.pixelConstantsVersion;
      break;
    case Affects::FixedUniforms: ++state.fixedUniformsVersion; break;
    case Affects::PixelUniforms: ++state.pixelConstantsVersion; break;
    case Affects::Nothing: break;
  }
}

// Guards the index into stageStates. The Direct3D 8 enumeration has a gap at 12, between
// D3DTSS_TEXCOORDINDEX at 11 and D3DTSS_ADDRESSU at 13, so that number is refused although it lies
// within the range.
bool validStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type) {
  return stage < StageCount && type >= D3DTSS_COLOROP && type <= D3DTSS_RESULTARG && type != 12;
}

}  // namespace

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE type, DWORD value) {
  // The range check keeps the index inside renderStates. Numbers from 1 to 255 pass, with or
  // without a named state.
  if (type <= 0 || type >= RenderStateCount)
    return failCall("SetRenderState", D3DERR_INVALIDCALL, "unknown render state");
  DWORD& stored = state.renderStates[type];
  // Setting the value already held marks nothing, so repeated calls cause no work at the next
  // draw.
  if (stored == value) return D3D_OK;
  stored = value;
  markChange(state, renderStateEffect(type));
  return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE type, DWORD* value) {
  if (type <= 0 || type >= RenderStateCount || !value)
    return failCall("GetRenderState", D3DERR_INVALIDCALL, "unknown render state or no result");
  *value = state.renderStates[type];
  return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  if (!validStageState(stage, type))
    return failCall("SetTextureStageState", D3DERR_INVALIDCALL, "unknown stage or state");
  DWORD& stored = state.stageStates[stage][type];
  if (stored == value) return D3D_OK;
  stored = value;
  markChange(state, stageStateEffect(type));
  return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
  if (!validStageState(stage, type) || !value)
    return failCall("GetTextureStageState", D3DERR_INVALIDCALL, "unknown stage or state, or no result");
  *value = state.stageStates[stage][type];
  return D3D_OK;
}

namespace {

// Returns a pointer into the state itself, so the setter and the getter share one lookup. Null
// stands for transforms without a slot, such as the texture matrices, and both callers turn it
// into D3DERR_INVALIDCALL.
D3DMATRIX* transformSlot(DeviceState& state, D3DTRANSFORMSTATETYPE type) {
  if (type == D3DTS_WORLD) return &state.world;
  if (type == D3DTS_VIEW) return &state.view;
  if (type == D3DTS_PROJECTION) return &state.projection;
  return nullptr;
}

}  // namespace

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix) {
  D3DMATRIX* slot = transformSlot(state, type);
  if (!slot || !matrix)
    return failCall("SetTransform", D3DERR_INVALIDCALL, "transform not kept by this layer, or no matrix");
  // The comparison is by bytes: 0.0f and -0.0f count as different, which costs no more than one
  // extra upload.
  if (std::memcmp(slot, matrix, sizeof *slot) == 0) return D3D_OK;
  *slot = *matrix;
  // Matrices are uniform values, so the version moves and no dirty group is marked.
  ++state.fixedUniformsVersion;
  return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) {
  D3DMATRIX* slot = transformSlot(state, type);
  if (!slot || !matrix)
    return failCall("GetTransform", D3DERR_INVALIDCALL, "transform not kept by this layer, or no result");
  *matrix = *slot;
  return D3D_OK;
}

// An empty viewport is refused, and so is one that reaches past the target: on a target 640 wide,
// X 320 with Width 320 fits, while X 321 with the same Width does not.
HRESULT Device::SetViewport(const D3DVIEWPORT8* viewport) {
  if (!viewport || viewport->Width == 0 || viewport->Height == 0 ||
      viewport->X + viewport->Width > targets.width || viewport->Y + viewport->Height > targets.height)
    return failCall("SetViewport", D3DERR_INVALIDCALL, "viewport outside the render target");
  // There is no comparison here, so each accepted call marks the state as changed.
  state.viewport = *viewport;
  // The viewport counts as a fixed uniform as well as raster state, so both have to be refreshed.
  ++state.fixedUniformsVersion;
  state.dirty |= DirtyRaster;
  return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT8* viewport) {
  if (!viewport) return failCall("GetViewport", D3DERR_INVALIDCALL, "no result pointer");
  *viewport = state.viewport;
  return D3D_OK;
}

HRESULT Device::SetMaterial(const D3DMATERIAL8* material) {
  if (!material) return failCall("SetMaterial", D3DERR_INVALIDCALL, "no material");
  if (std::memcmp(&state.material, material, sizeof *material) == 0) return D3D_OK;
  state.material = *material;
  ++state.fixedUniformsVersion;
  return D3D_OK;
}

HRESULT Device::GetMaterial(D3DMATERIAL8* material) {
  if (!material) return failCall("GetMaterial", D3DERR_INVALIDCALL, "no result pointer");
  *material = state.material;
  return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) {
  if (stage >= StageCount) return failCall("SetTexture", D3DERR_INVALIDCALL, "no such stage");
  // The storage is looked up before anything is changed, so a refused texture leaves the stage as
  // it was.
  const TextureStorage* storage = texture ? textureStorageOf(texture) : nullptr;
  if (texture && !storage) return failCall("SetTexture", D3DERR_INVALIDCALL, "not a texture of this layer");
  IDirect3DBaseTexture8*& slot = state.textures[stage];
  if (slot == texture) return D3D_OK;
  // The texture kind of a stage is part of the program; a texture of the same kind keeps it,
  // so drawing object after object with its own maps does not look the program up again.
  const TextureStorage* old = state.textureStorages[stage];
  // An empty stage on either side counts as a change of kind. Replacing a 2D texture by another 2D
  // texture leaves the program alone; replacing it by a cube map, or by null, marks it.
  if (!old || !storage || old->target() != storage->target()) state.dirty |= DirtyProgram;
  // The new reference is taken before the old one is given back, so whatever that release destroys
  // cannot take the new texture with it.
  if (texture) texture->AddRef();
  if (slot) slot->Release();
  slot = texture;
  // Both arrays must change together, since draws read the storage without asking the texture
  // again.
  state.textureStorages[stage] = storage;
  state.dirty |= DirtyTextures;
  return D3D_OK;
}

HRESULT Device::GetTexture(DWORD stage, IDirect3DBaseTexture8** texture) {
  if (stage >= StageCount || !texture)
    return failCall("GetTexture", D3DERR_INVALIDCALL, "no such stage or no result");
  *texture = state.textures[stage];
  // The caller receives a reference of its own and has to release it. An empty stage yields null
  // and still succeeds.
  if (*texture) (*texture)->AddRef();
  return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) {
  if (stream >= deviceCaps.MaxStreams || stride > deviceCaps.MaxStreamStride)
    return failCall("SetStreamSource", D3DERR_INVALIDCALL, "no such stream or stride too large");
  // Drawing casts streamSource to VertexBuffer without a check, so a foreign buffer has to be
  // stopped here.
  if (buffer && !dynamic_cast<VertexBuffer*>(buffer))
    return failCall("SetStreamSource", D3DERR_INVALIDCALL, "not a vertex buffer of this layer");
  if (buffer && stride == 0) return failCall("SetStreamSource", D3DERR_INVALIDCALL, "a buffer needs a stride");
  // The stride is part of the vertex input, so the same buffer with another stride is still a
  // change.
  if (state.streamSource == buffer && state.streamStride == stride) return D3D_OK;
  // When just the stride differs, buffer and streamSource are the same object. Releasing first
  // could then drop its last reference before the new one is taken.
  if (buffer) buffer->AddRef();
  if (state.streamSource) state.streamSource->Release();
  state.streamSource = buffer;
  state.streamStride = stride;
  state.dirty |= DirtyVertexInput;
  return D3D_OK;
}

HRESULT Device::SetVertexShaderConstant(DWORD first, const void* data, DWORD count) {
  // The count is compared with the room left after first, because first + count could wrap around.
  // With 96 registers, first 90 leaves room for 6, so a count of 10 fails. Testing first
  // beforehand keeps the subtraction from going below zero.
  if (!data || first > deviceCaps.MaxVertexShaderConst || count > deviceCaps.MaxVertexShaderConst - first)
    return failCall("SetVertexShaderConstant", D3DERR_INVALIDCALL, "registers outside the constant file");
  // A register is four floats, so 3 registers are 48 bytes. A count of 0 compares equal below and
  // returns without a change.
  const size_t bytes = static_cast<size_t>(count) * sizeof state.vertexConstants[0];
  if (std::memcmp(state.vertexConstants[first], data, bytes) == 0) return D3D_OK;
  std::memcpy(state.vertexConstants[first], data, bytes);
  ++state.vertexConstantsVersion;
  return D3D_OK;
}

HRESULT Device::GetVertexShaderConstant(DWORD first, void* data, DWORD count) {
  if (!data || first > deviceCaps.MaxVertexShaderConst || count > deviceCaps.MaxVertexShaderConst - first)
    return failCall("GetVertexShaderConstant", D3DERR_INVALIDCALL, "registers outside the constant file");
  std::memcpy(data, state.vertexConstants[first], static_cast<size_t>(count) * sizeof state.vertexConstants[0]);
  return D3D_OK;
}

HRESULT Device::SetPixelShaderConstant(DWORD first, const void* data, DWORD count) {
  // The limit is the size of the array and not a device cap: first 6 takes 2 registers, and a
  // count of 3 is refused.
  if (!data || first > PixelConstantCount || count > PixelConstantCount - first)
    return failCall("SetPixelShaderConstant", D3DERR_INVALIDCALL, "registers outside the constant file");
  const size_t bytes = static_cast<size_t>(count) * sizeof state.pixelConstants[0];
  if (std::memcmp(state.pixelConstants[first], data, bytes) == 0) return D3D_OK;
  std::memcpy(state.pixelConstants[first], data, bytes);
  // Stage bump values and the mipmap bias move this counter too, so a program that sees it differ
  // cannot tell which of them changed.
  ++state.pixelConstantsVersion;
  return D3D_OK;
}

HRESULT Device::GetPixelShaderConstant(DWORD first, void* data, DWORD count) {
  if (!data || first > PixelConstantCount || count > PixelConstantCount - first)
    return failCall("GetPixelShaderConstant", D3DERR_INVALIDCALL, "registers outside the constant file");
  // The range check above also bounds this copy; the caller's memory must hold 16 bytes for each
  // register asked for.
  std::memcpy(data, state.pixelConstants[first], static_cast<size_t>(count) * sizeof state.pixelConstants[0]);
  return D3D_OK;
}
