// The utility-library subset the program calls: texture loaders, the shader assembler's entry
// points, the data buffer they return, and the two projection matrices. Written only on top of
// the d3d8 interface, so it serves any implementation of that interface.
#pragma once

#include <d3d8.h>

// Declares how callers load textures, assemble shaders and build projections. The loaders and
// assembler report through an HRESULT and hand objects back through pointer parameters, while the
// matrix functions return a matrix pointer. Constants, tokens and error text from the assembler
// travel in separate reference-counted buffers. Numeric values, field order and parameter order
// form the contract with callers, so changing them means rebuilding both sides.
#define D3DX_DEFAULT ((UINT)-1)

// The five filter kinds are numbers, not separate bits: 3 is linear, although it equals 1 | 2.
// Compare the low part as a whole; the options from bit 16 up can be combined with it.
#define D3DX_FILTER_NONE (1 << 0)
#define D3DX_FILTER_POINT (2 << 0)
#define D3DX_FILTER_LINEAR (3 << 0)
#define D3DX_FILTER_TRIANGLE (4 << 0)
#define D3DX_FILTER_BOX (5 << 0)
#define D3DX_FILTER_MIRROR_U (1 << 16)
#define D3DX_FILTER_MIRROR_V (2 << 16)
#define D3DX_FILTER_MIRROR_W (4 << 16)
// Covers all three axes, since 1 | 2 | 4 is 7.
#define D3DX_FILTER_MIRROR (7 << 16)
#define D3DX_FILTER_DITHER (8 << 16)

// Facility 0x876, codes from 2900 on.
#define D3DXERR_CANNOTMODIFYINDEXBUFFER ((HRESULT)0x88760B54)
#define D3DXERR_INVALIDMESH ((HRESULT)0x88760B55)
#define D3DXERR_CANNOTATTRSORT ((HRESULT)0x88760B56)
#define D3DXERR_SKINNINGNOTSUPPORTED ((HRESULT)0x88760B57)
#define D3DXERR_TOOMANYINFLUENCES ((HRESULT)0x88760B58)
// The low half, 0x0B59, is 2905. The top bit makes the HRESULT negative, which is what the FAILED
// macro tests.
#define D3DXERR_INVALIDDATA ((HRESULT)0x88760B59)
#define D3DXERR_LOADEDMESHASNODATA ((HRESULT)0x88760B5A)

typedef enum _D3DXIMAGE_FILEFORMAT {
  D3DXIFF_BMP = 0,
  D3DXIFF_JPG = 1,
  D3DXIFF_TGA = 2,
  D3DXIFF_PNG = 3,
  D3DXIFF_DDS = 4,
  D3DXIFF_PPM = 5,
  D3DXIFF_DIB = 6,
  // Not a file kind: its large value makes the enum need a 32-bit type.
  D3DXIFF_FORCE_DWORD = 0x7fffffff
} D3DXIMAGE_FILEFORMAT;

typedef struct _D3DXIMAGE_INFO {
  UINT Width;
  UINT Height;
  UINT Depth;
  UINT MipLevels;
  D3DFORMAT Format;
  D3DRESOURCETYPE ResourceType;
  D3DXIMAGE_FILEFORMAT ImageFileFormat;
} D3DXIMAGE_INFO;

// Adds no data to D3DMATRIX, so it has the same 16 floats in memory. A plain local declaration
// leaves them unset.
struct D3DXMATRIX : public D3DMATRIX {
  D3DXMATRIX() = default;
  explicit D3DXMATRIX(const FLOAT* values) {
    // Values are read row by row: number 6 goes to row 1, column 2.
    for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = values[i];
  }
  FLOAT& operator()(UINT row, UINT column) { return m[row][column]; }
  FLOAT operator()(UINT row, UINT column) const { return m[row][column]; }
  // Lets a matrix be passed where a float array is expected. The pointer refers to the matrix
  // itself, so writes through it change the elements.
  operator FLOAT*() { return &m[0][0]; }
  operator const FLOAT*() const { return &m[0][0]; }
};
typedef D3DXMATRIX* LPD3DXMATRIX;

// A block of bytes handed out by the library (assembled tokens, error text).
struct ID3DXBuffer : public IUnknown {
  virtual LPVOID STDMETHODCALLTYPE GetBufferPointer() = 0;
  virtual DWORD STDMETHODCALLTYPE GetBufferSize() = 0;

 protected:
  // Being protected, this stops callers from deleting through the interface; they give up a buffer
  // with Release.
  ~ID3DXBuffer() = default;
};
typedef ID3DXBuffer* LPD3DXBUFFER;

HRESULT WINAPI D3DXCreateBuffer(DWORD NumBytes, LPD3DXBUFFER* ppBuffer);

HRESULT WINAPI D3DXCreateTextureFromFileExA(LPDIRECT3DDEVICE8 pDevice, LPCSTR pSrcFile, UINT Width,
                                            UINT Height, UINT MipLevels, DWORD Usage,
                                            D3DFORMAT Format, D3DPOOL Pool, DWORD Filter,
                                            DWORD MipFilter, D3DCOLOR ColorKey,
                                            D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* pPalette,
                                            LPDIRECT3DTEXTURE8* ppTexture);

// Takes the file's bytes with their length in place of a path; the parameters from Width on match
// the loader above.
HRESULT WINAPI D3DXCreateTextureFromFileInMemoryEx(LPDIRECT3DDEVICE8 pDevice, LPCVOID pSrcData,
                                                   UINT SrcDataSize, UINT Width, UINT Height,
                                                   UINT MipLevels, DWORD Usage, D3DFORMAT Format,
                                                   D3DPOOL Pool, DWORD Filter, DWORD MipFilter,
                                                   D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo,
                                                   PALETTEENTRY* pPalette,
                                                   LPDIRECT3DTEXTURE8* ppTexture);

// One Size replaces width and height because cube faces are square.
HRESULT WINAPI D3DXCreateCubeTextureFromFileInMemoryEx(
    LPDIRECT3DDEVICE8 pDevice, LPCVOID pSrcData, UINT SrcDataSize, UINT Size, UINT MipLevels,
    DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, DWORD Filter, DWORD MipFilter,
    D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* pPalette,
    LPDIRECT3DCUBETEXTURE8* ppCubeTexture);

HRESULT WINAPI D3DXAssembleShaderFromFileA(LPCSTR pSrcFile, DWORD Flags,
                                           LPD3DXBUFFER* ppConstants,
                                           LPD3DXBUFFER* ppCompiledShader,
                                           LPD3DXBUFFER* ppCompilationErrors);

HRESULT WINAPI D3DXAssembleShader(LPCVOID pSrcData, UINT SrcDataLen, DWORD Flags,
                                  LPD3DXBUFFER* ppConstants, LPD3DXBUFFER* ppCompiledShader,
                                  LPD3DXBUFFER* ppCompilationErrors);

// The vertical angle fovy is in radians and Aspect is width over height. Depth zn maps to 0 and zf
// to 1 after the division by w.
D3DXMATRIX* WINAPI D3DXMatrixPerspectiveFovLH(D3DXMATRIX* pOut, FLOAT fovy, FLOAT Aspect, FLOAT zn,
                                              FLOAT zf);

// The bounds need not be centred: l 0, r 800, b 600, t 0 puts the origin at the top left, with y
// growing downward.
D3DXMATRIX* WINAPI D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* pOut, FLOAT l, FLOAT r, FLOAT b, FLOAT t,
                                              FLOAT zn, FLOAT zf);
