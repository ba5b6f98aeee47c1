// DirectDraw surface files holding uncompressed 24- or 32-bit RGB(A) pixels, as a single
// surface or as a cube map with all six faces. Only each face's top level is read; the loader
// builds its own mip chain.
#include <bit>

#include "image_decoders.h"
#include "image_resample.h"

namespace {

// Checks the header, the sizes and the face layout before anything is allocated, then unpacks the
// top level of each face into RGBA bytes. decodeDds adds up the length of one face's mip chain
// with levelBytes and uses it as the distance from face to face, while channel takes each colour
// out of a pixel by the header's masks. ByteReader's u32 and at do no bounds check, so both has
// calls must stay ahead of the reads they cover.
constexpr size_t headerSize = 128;  // the magic and the 124-byte surface description
constexpr uint32_t flagMipMapCount = 0x20000;
constexpr uint32_t pixelAlpha = 0x1;
constexpr uint32_t pixelFourCc = 0x4;
constexpr uint32_t pixelRgb = 0x40;
constexpr uint32_t caps2CubeMap = 0x200;
constexpr uint32_t caps2AllFaces = 0xFC00;
constexpr uint32_t caps2Volume = 0x200000;

// One channel of a pixel by its mask, widened or narrowed to 8 bits.
uint8_t channel(uint32_t value, uint32_t mask, uint8_t absent) {
  if (mask == 0) return absent;
  const uint32_t bits = uint32_t(std::popcount(mask));
  const uint32_t field = (value & mask) >> std::countr_zero(mask);
  if (bits >= 8) return uint8_t(field >> (bits - 8));
  // A narrow field is scaled so that its largest value gives 255: with 5 bits, 16 becomes 16 * 255
  // / 31 = 131.
  return uint8_t(field * 255 / ((1u << bits) - 1));
}

uint64_t levelBytes(uint64_t width, uint64_t height, uint32_t level, uint32_t pixelBytes) {
  // A side stops shrinking at 1: level 3 of a 16 x 4 image is 2 x 1 pixels.
  const uint64_t w = width >> level ? width >> level : 1;
  const uint64_t h = height >> level ? height >> level : 1;
  return w * h * pixelBytes;
}

}  // namespace

bool decodeDds(const uint8_t* data, size_t size, DecodedImage& image) {
  ByteReader file(data, size);
  if (!file.has(0, headerSize) || file.u32(0) != 0x20534444 /* "DDS " */ || file.u32(4) != 124)
    return false;
  const uint32_t flags = file.u32(8);
  const uint32_t height = file.u32(12);
  const uint32_t width = file.u32(16);
  const uint32_t storedMipCount = file.u32(28);
  const uint32_t pixelFlags = file.u32(80);
  const uint32_t bits = file.u32(88);
  const uint32_t redMask = file.u32(92);
  const uint32_t greenMask = file.u32(96);
  const uint32_t blueMask = file.u32(100);
  const bool alpha = pixelFlags & pixelAlpha;
  const uint32_t alphaMask = alpha ? file.u32(104) : 0;
  const uint32_t caps2 = file.u32(112);
  if (!(pixelFlags & pixelRgb) || (pixelFlags & pixelFourCc) || (bits != 24 && bits != 32))
    return false;
  if (!acceptableImageSize(width, height) || (caps2 & caps2Volume)) return false;
  const bool cube = caps2 & caps2CubeMap;
  // The copy loop counts on six faces of equal length, so a cube map with faces left out is
  // refused.
  if (cube && ((caps2 & caps2AllFaces) != caps2AllFaces || width != height)) return false;

  const uint32_t mipLevels =
      (flags & flagMipMapCount) && storedMipCount > 0 ? storedMipCount : 1;
  // Bounds the loop below and the shifts in levelBytes, as the count comes straight from the file.
  if (mipLevels > fullMipChainLength(width, height)) return false;
  const uint32_t pixelBytes = bits / 8;
  // Each face is followed by its own smaller levels, so they count towards the stride: a 4 x 4
  // face of 32-bit pixels with 3 levels takes 64 + 16 + 4 = 84 bytes.
  uint64_t faceStride = 0;
  for (uint32_t level = 0; level < mipLevels; ++level)
    faceStride += levelBytes(width, height, level, pixelBytes);
  const uint32_t faceCount = cube ? 6 : 1;
  if (!file.has(headerSize, faceStride * faceCount)) return false;

  allocateImage(image, width, height, faceCount);
  image.fileKind = SourceFileKind::Dds;
  image.mipLevelsInFile = mipLevels;
  image.sourceFormat = bits == 24 ? SourceFormat::R8G8B8
                       : alpha    ? SourceFormat::A8R8G8B8
                                  : SourceFormat::X8R8G8B8;
  for (uint32_t face = 0; face < faceCount; ++face) {
    const uint8_t* source = file.at(size_t(headerSize + faceStride * face));
    uint8_t* target = image.face(face);
    for (uint64_t i = 0; i < uint64_t(width) * height; ++i, source += pixelBytes, target += 4) {
      uint32_t value = 0;
      for (uint32_t b = 0; b < pixelBytes; ++b) value |= uint32_t(source[b]) << (8 * b);
      target[0] = channel(value, redMask, 0);
      target[1] = channel(value, greenMask, 0);
      target[2] = channel(value, blueMask, 0);
      // Without the alpha flag alphaMask is 0, so the pixel comes out opaque whatever its fourth
      // byte holds.
      target[3] = channel(value, alphaMask, 0xFF);
    }
  }
  return true;
}
