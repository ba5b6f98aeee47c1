/*
 * Runs the D3DX assembler over shader text and copies the result into a vector, so that both COM
 * buffers can be released before it returns.
 */
#include "assembled_shader.h"

#include <d3dx8.h>

#include <cstdio>
#include <cstring>

std::vector<DWORD> assembleShader(const char* text) {
  ID3DXBuffer* code = nullptr;
  ID3DXBuffer* errors = nullptr;
  std::vector<DWORD> tokens;
  if (SUCCEEDED(D3DXAssembleShader(text, static_cast<UINT>(std::strlen(text)), 0, nullptr, &code, &errors)) && code) {
    const DWORD* first = static_cast<const DWORD*>(code->GetBufferPointer());
    // GetBufferSize counts bytes, so 20 bytes of code give 5 tokens.
    tokens.assign(first, first + code->GetBufferSize() / sizeof(DWORD));
  }
  if (errors) {
    std::fprintf(stderr, "%s\n", static_cast<const char*>(errors->GetBufferPointer()));
    errors->Release();
  }
  if (code) code->Release();
  return tokens;
}
