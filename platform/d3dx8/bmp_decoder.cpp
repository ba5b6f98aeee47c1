// Windows bitmap files: 1-, 4- and 8-bit palette, 24-bit and 32-bit uncompressed, bottom-up or
// top-down.
#include "image_decoders.h"

namespace {

constexpr size_t fileHeaderSize = 14;
constexpr uint32_t minInfoHeaderSize = 40;
constexpr uint32_t uncompressed = 0;

// Palette pixels are packed leftmost first, in the high bits of each byte.
uint8_t paletteIndex(const uint8_t* row, uint32_t x, uint16_t bits) {
  switch (bits) {
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4: return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
    default: return row[x];
  }
}

}  // namespace

bool decodeBmp(const uint8_t* data, size_t size, DecodedImage& image) {
  ByteReader file(data, size);
  if (!file.has(0, fileHeaderSize + minInfoHeaderSize) || file.u8(0) != 'B' || file.u8(1) != 'M')
    return false;
  const uint32_t pixelOffset = file.u32(10);
  const uint32_t infoSize = file.u32(14);
  const int32_t width = file.i32(18);
  const int32_t signedHeight = file.i32(22);
  const uint16_t planes = file.u16(26);
  const uint16_t bits = file.u16(28);
  const uint32_t compression = file.u32(30);
  const uint32_t coloursUsed = file.u32(46);
  if (infoSize < minInfoHeaderSize || planes != 1 || compression != uncompressed) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
  const bool paletted = bits <= 8;
  // A negative height marks rows stored top first; INT32_MIN has no positive counterpart.
  if (signedHeight == INT32_MIN) return false;
  const bool topDown = signedHeight < 0;
  const int64_t height = topDown ? -int64_t(signedHeight) : signedHeight;
  if (width <= 0 || !acceptableImageSize(uint64_t(width), uint64_t(height))) return false;

  const uint64_t paletteOffset = fileHeaderSize + uint64_t(infoSize);
  const uint32_t fullPalette = paletted ? 1u << bits : 0;
  const uint32_t paletteEntries = paletted && coloursUsed != 0 ? coloursUsed : fullPalette;
  if (paletteEntries > fullPalette || !file.has(paletteOffset, uint64_t(paletteEntries) * 4))
    return false;
  const uint64_t rowSize = (uint64_t(width) * bits + 31) / 32 * 4;
  if (!file.has(pixelOffset, rowSize * uint64_t(height))) return false;

  allocateImage(image, uint32_t(width), uint32_t(height), 1);
  image.fileKind = SourceFileKind::Bmp;
  image.mipLevelsInFile = 1;
  image.sourceFormat =
      paletted ? SourceFormat::P8 : bits == 24 ? SourceFormat::R8G8B8 : SourceFormat::X8R8G8B8;
  for (uint32_t y = 0; y < image.height; ++y) {
    const uint32_t fileRow = topDown ? y : image.height - 1 - y;
    const uint8_t* source = file.at(size_t(pixelOffset + rowSize * fileRow));
    uint8_t* target = image.pixel(0, 0, y);
    for (uint32_t x = 0; x < image.width; ++x, target += 4) {
      const uint8_t* bgr;
      if (paletted) {
        const uint8_t index = paletteIndex(source, x, bits);
        // Indices past the palette the file holds read as black.
        static const uint8_t black[3] = {0, 0, 0};
        bgr = index < paletteEntries ? file.at(size_t(paletteOffset + index * 4u)) : black;
      } else {
        bgr = source + x * (bits / 8);
      }
      target[0] = bgr[2];
      target[1] = bgr[1];
      target[2] = bgr[0];
      // The fourth byte of an uncompressed 32-bit pixel is reserved, not alpha.
      target[3] = 0xFF;
    }
  }
  return true;
}
