// Hand-built shader tokens for the translator tests, field by field as the token reference lays
// them out, so a test reads like the instruction it encodes.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "shader_translator.h"

namespace tokens {

constexpr uint32_t R = D3DSPR_TEMP;
constexpr uint32_t V = D3DSPR_INPUT;
constexpr uint32_t C = D3DSPR_CONST;
constexpr uint32_t T = D3DSPR_TEXTURE;
constexpr uint32_t A = D3DSPR_ADDR;
constexpr uint32_t OPOS = D3DSPR_RASTOUT;
constexpr uint32_t OD = D3DSPR_ATTROUT;
constexpr uint32_t OT = D3DSPR_TEXCRDOUT;

constexpr uint32_t ps11 = 0xFFFF0101u;
constexpr uint32_t ps12 = 0xFFFF0102u;
constexpr uint32_t ps13 = 0xFFFF0103u;
constexpr uint32_t ps14 = 0xFFFF0104u;
constexpr uint32_t vs11 = 0xFFFE0101u;
constexpr uint32_t end = 0x0000FFFFu;

inline uint32_t coissue(uint32_t opcode) { return opcode | D3DSI_COISSUE; }

// Source swizzle from component indices (0 = x ... 3 = w) per channel.
constexpr uint32_t swizzle(uint32_t x, uint32_t y, uint32_t z, uint32_t w) {
  return (x | y << 2 | z << 4 | w << 6) << 16;
}
constexpr uint32_t identity = swizzle(0, 1, 2, 3);
constexpr uint32_t xxxx = swizzle(0, 0, 0, 0);
constexpr uint32_t wwww = swizzle(3, 3, 3, 3);

inline uint32_t dst(uint32_t type, uint32_t number, uint32_t mask = 0xF, bool saturate = false,
                    int shift = 0) {
  return 0x80000000u | type | number | (mask << 16) | (saturate ? 1u << 20 : 0u) |
         ((static_cast<uint32_t>(shift) & 0xFu) << 24);
}

inline uint32_t src(uint32_t type, uint32_t number, uint32_t modifier = D3DSPSM_NONE,
                    uint32_t sourceSwizzle = identity) {
  return 0x80000000u | type | number | sourceSwizzle | modifier;
}

inline uint32_t relative(uint32_t number, uint32_t sourceSwizzle = identity) {
  return src(C, number, D3DSPSM_NONE, sourceSwizzle) | D3DVS_ADDRMODE_RELATIVE;
}

inline uint32_t bits(float value) {
  uint32_t result = 0;
  std::memcpy(&result, &value, sizeof result);
  return result;
}

// def c#, x, y, z, w
inline std::vector<uint32_t> def(uint32_t number, float x, float y, float z, float w) {
  return {D3DSIO_DEF, dst(C, number), bits(x), bits(y), bits(z), bits(w)};
}

// Concatenates instruction pieces into one stream.
inline std::vector<uint32_t> joined(std::initializer_list<std::vector<uint32_t>> pieces) {
  std::vector<uint32_t> all;
  for (const std::vector<uint32_t>& piece : pieces) all.insert(all.end(), piece.begin(), piece.end());
  return all;
}

}  // namespace tokens
