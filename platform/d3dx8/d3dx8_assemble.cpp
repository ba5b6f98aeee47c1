// D3DXAssembleShaderFromFileA and D3DXAssembleShader: shader text from a file or from memory to
// a code buffer of tokens, or to an error buffer of "file(line): message" lines.
#include <d3dx8.h>

#include <cstring>
#include <fstream>
#include <string>

#include "shader_assembler.h"

namespace {

// Shader texts are a few kilobytes; anything this large is not one and is not read whole.
constexpr std::streamoff largestSourceSize = 16 << 20;

HRESULT bufferWith(const void* data, size_t size, LPD3DXBUFFER* buffer) {
  const HRESULT result = D3DXCreateBuffer(static_cast<DWORD>(size), buffer);
  if (FAILED(result)) return result;
  if (size != 0) std::memcpy((*buffer)->GetBufferPointer(), data, size);
  return D3D_OK;
}

void clearOutputs(LPD3DXBUFFER* constants, LPD3DXBUFFER* code, LPD3DXBUFFER* errors) {
  // No constant declaration is produced: def constants stay in the token stream.
  if (constants != nullptr) *constants = nullptr;
  if (code != nullptr) *code = nullptr;
  if (errors != nullptr) *errors = nullptr;
}

HRESULT deliverErrorText(const std::string& text, LPD3DXBUFFER* errors) {
  if (errors != nullptr) {
    // The text goes out with its terminating NUL, so it can be used as a C string as it is.
    const HRESULT result = bufferWith(text.c_str(), text.size() + 1, errors);
    if (FAILED(result)) return result;
  }
  return D3DXERR_INVALIDDATA;
}

HRESULT assemble(std::string_view source, std::string_view sourceName, LPD3DXBUFFER* code,
                 LPD3DXBUFFER* errors) {
  const ShaderAssembly assembly = assembleShader(source, sourceName);
  if (!assembly.errors.empty()) return deliverErrorText(assembly.errors, errors);
  if (code == nullptr) return D3D_OK;
  return bufferWith(assembly.tokens.data(), assembly.tokens.size() * sizeof(uint32_t), code);
}

}  // namespace

HRESULT WINAPI D3DXAssembleShaderFromFileA(LPCSTR pSrcFile, DWORD /*Flags*/,
                                           LPD3DXBUFFER* ppConstants,
                                           LPD3DXBUFFER* ppCompiledShader,
                                           LPD3DXBUFFER* ppCompilationErrors) {
  clearOutputs(ppConstants, ppCompiledShader, ppCompilationErrors);
  if (pSrcFile == nullptr) return D3DERR_INVALIDCALL;
  std::ifstream file(pSrcFile, std::ios::binary | std::ios::ate);
  // A file that cannot be read fails without error text; the caller tells that case apart.
  if (!file) return E_FAIL;
  const std::streamoff size = file.tellg();
  if (size < 0) return E_FAIL;
  if (size > largestSourceSize) {
    return deliverErrorText(std::string(pSrcFile) + "(1): file is too large for a shader\n",
                            ppCompilationErrors);
  }
  std::string source(static_cast<size_t>(size), '\0');
  file.seekg(0);
  if (!file.read(source.data(), size)) return E_FAIL;
  return assemble(source, pSrcFile, ppCompiledShader, ppCompilationErrors);
}

HRESULT WINAPI D3DXAssembleShader(LPCVOID pSrcData, UINT SrcDataLen, DWORD /*Flags*/,
                                  LPD3DXBUFFER* ppConstants, LPD3DXBUFFER* ppCompiledShader,
                                  LPD3DXBUFFER* ppCompilationErrors) {
  clearOutputs(ppConstants, ppCompiledShader, ppCompilationErrors);
  if (pSrcData == nullptr) return D3DERR_INVALIDCALL;
  return assemble(std::string_view(static_cast<const char*>(pSrcData), SrcDataLen), "memory",
                  ppCompiledShader, ppCompilationErrors);
}
