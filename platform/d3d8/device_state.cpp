// The documented initial values of the device state.
#include "device_state.h"

#include <cstring>

namespace {

D3DMATRIX identityMatrix() {
  D3DMATRIX m;
  // All-zero bytes are 0.0f in every element, so just the diagonal is left to set.
  std::memset(&m, 0, sizeof m);
  m._11 = m._22 = m._33 = m._44 = 1;
  return m;
}

}  // namespace

// The state is cleared as raw bytes, so whatever is not set below starts as zero, null pointers
// and version counters included. References held in textures and streamSource are overwritten
// here, not released, so a state already in use must give them back first.
void resetDeviceState(DeviceState& state, bool hasDepthBuffer, UINT width, UINT height) {
  std::memset(&state, 0, sizeof state);
  DWORD* rs = state.renderStates;
  rs[D3DRS_ZENABLE] = hasDepthBuffer ? D3DZB_TRUE : D3DZB_FALSE;
  rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
  rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
  rs[D3DRS_ZWRITEENABLE] = TRUE;
  rs[D3DRS_LASTPIXEL] = TRUE;
  rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  rs[D3DRS_CULLMODE] = D3DCULL_CCW;
  rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
  rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
  rs[D3DRS_DITHERENABLE] = FALSE;  // GL's own default is on
  rs[D3DRS_FOGTABLEMODE] = 0;
  // Slots are DWORDs, so a float-valued state is stored as the bits of the float.
  rs[D3DRS_FOGEND] = 0x3f800000;  // 1.0f
  rs[D3DRS_FOGDENSITY] = 0x3f800000;
  rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
  rs[D3DRS_STENCILMASK] = 0xffffffff;
  rs[D3DRS_STENCILWRITEMASK] = 0xffffffff;
  rs[D3DRS_TEXTUREFACTOR] = 0xffffffff;
  rs[D3DRS_CLIPPING] = TRUE;
  rs[D3DRS_LIGHTING] = TRUE;
  rs[D3DRS_COLORVERTEX] = TRUE;
  rs[D3DRS_LOCALVIEWER] = TRUE;
  rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
  rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
  rs[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
  rs[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
  rs[D3DRS_POINTSIZE] = 0x3f800000;
  rs[D3DRS_POINTSCALE_A] = 0x3f800000;
  rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
  rs[D3DRS_MULTISAMPLEMASK] = 0xffffffff;
  rs[D3DRS_POINTSIZE_MAX] = 0x42800000;  // 64.0f
  // One bit for each of red, green, blue and alpha.
  rs[D3DRS_COLORWRITEENABLE] = 0xf;
  rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
  for (int stage = 0; stage < StageCount; ++stage) {
    DWORD* ss = state.stageStates[stage];
    // Only stage 0 starts active; a disabled stage ends the texture cascade.
    ss[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    ss[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    ss[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    ss[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    ss[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    ss[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    // Stage 3 starts out reading coordinate set 3, and so on.
    ss[D3DTSS_TEXCOORDINDEX] = static_cast<DWORD>(stage);
    ss[D3DTSS_ADDRESSU] = ss[D3DTSS_ADDRESSV] = ss[D3DTSS_ADDRESSW] = D3DTADDRESS_WRAP;
    ss[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
    ss[D3DTSS_MINFILTER] = D3DTEXF_POINT;
    ss[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
    ss[D3DTSS_MAXANISOTROPY] = 1;
    ss[D3DTSS_COLORARG0] = ss[D3DTSS_ALPHAARG0] = ss[D3DTSS_RESULTARG] = D3DTA_CURRENT;
  }
  state.world = state.view = state.projection = identityMatrix();
  state.viewport = {0, 0, width, height, 0.0f, 1.0f};
  // Zero is even, so it counts as a vertex format code and not as a shader handle.
  state.vertexShader = 0;
  // Nothing has reached GL yet, so the first draw must hand over every group.
  state.dirty = DirtyAll;
}
