// Format table. The platform's names list channels from the high bit down, so on a
// little-endian machine A8R8G8B8 lies in memory as B, G, R, A and R8G8B8 as B, G, R.
#include "pixel_formats.h"

#include <cstring>
#include <utility>

namespace {

// The portable uploads keep every stored bit: 8-bit channels swap places, packed 16-bit texels
// move their alpha bits from the top to the bottom (R5G5B5A1, R4G4B4A4), and the one-channel
// formats go up as luminance and alpha, which sample as the platform's L8, A8 and A8L8 do.
const PixelFormat formats[] = {
    {D3DFMT_R8G8B8, 3, GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE},
     {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, UploadConversion::SwapRedBlue}},
    {D3DFMT_A8R8G8B8, 4, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA},
     {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, UploadConversion::SwapRedBlue}},
    // The X byte is dropped by the RGB internal format, so sampled alpha is 1.
    {D3DFMT_X8R8G8B8, 4, GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE},
     {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, UploadConversion::SwapRedBlueOpaque}},
    {D3DFMT_R5G6B5, 2, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE},
     {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, UploadConversion::None}},
    {D3DFMT_X1R5G5B5, 2, GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE},
     {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, UploadConversion::Packed1555Opaque}},
    {D3DFMT_A1R5G5B5, 2, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA},
     {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, UploadConversion::Packed1555}},
    {D3DFMT_A4R4G4B4, 2, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA},
     {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, UploadConversion::Packed4444}},
    {D3DFMT_L8, 1, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_ONE},
     {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, UploadConversion::None}},
    {D3DFMT_A8, 1, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED},
     {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, UploadConversion::None}},
    {D3DFMT_A8L8, 2, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_GREEN},
     {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, UploadConversion::None}},
};

uint16_t packed(const BYTE* texel) {
  uint16_t value;
  std::memcpy(&value, texel, sizeof value);
  return value;
}

void storePacked(BYTE* texel, uint16_t value) { std::memcpy(texel, &value, sizeof value); }

}  // namespace

const PixelFormat* findPixelFormat(D3DFORMAT format) {
  for (const PixelFormat& entry : formats)
    if (entry.format == format) return &entry;
  return nullptr;
}

const std::vector<BYTE>& portableTexels(const PixelFormat& format, const std::vector<BYTE>& texels,
                                        std::vector<BYTE>& converted) {
  const UploadConversion conversion = format.portable.conversion;
  if (conversion == UploadConversion::None) return texels;
  converted = texels;
  const size_t step = format.bytesPerPixel;
  for (size_t at = 0; at + step <= converted.size(); at += step) {
    BYTE* texel = converted.data() + at;
    const uint16_t value = step == 2 ? packed(texel) : 0;
    switch (conversion) {
      case UploadConversion::SwapRedBlueOpaque: texel[3] = 0xff; [[fallthrough]];
      case UploadConversion::SwapRedBlue: std::swap(texel[0], texel[2]); break;
      case UploadConversion::Packed1555:
        storePacked(texel, static_cast<uint16_t>(value << 1 | value >> 15));
        break;
      case UploadConversion::Packed1555Opaque: storePacked(texel, static_cast<uint16_t>(value << 1 | 1)); break;
      case UploadConversion::Packed4444: storePacked(texel, static_cast<uint16_t>(value << 4 | value >> 12)); break;
      case UploadConversion::None: break;
    }
  }
  return converted;
}
