// The picture every file decoder produces, in one layout the texture loader understands, and the
// bounded little-endian reading the decoders share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// What the file itself held, reported back to the caller as the closest texture format.
enum class SourceFormat { R8G8B8, X8R8G8B8, A8R8G8B8, X1R5G5B5, A1R5G5B5, P8, L8 };

enum class SourceFileKind { Bmp, Jpg, Tga, Dds };

// Declared sizes beyond these are refused before any pixel is decoded: no driver we run holds a
// longer texture edge, and 16 megapixels (a 4096 x 4096 texture, 64 MB decoded) is 256 times the
// largest picture the program loads. A small file must not cost more than such a texture.
constexpr uint32_t maxImageDimension = 16384;
constexpr uint64_t maxImagePixels = uint64_t(1) << 24;

struct DecodedImage {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t faceCount = 1;  // 6 for a cube map, faces in the order +X, -X, +Y, -Y, +Z, -Z
  uint32_t mipLevelsInFile = 1;
  SourceFormat sourceFormat = SourceFormat::X8R8G8B8;
  SourceFileKind fileKind = SourceFileKind::Bmp;
  // faceCount faces of height rows, top row first, 4 bytes per pixel: red, green, blue, alpha.
  std::vector<uint8_t> rgba;

  size_t faceBytes() const { return size_t(width) * height * 4; }
  uint8_t* face(uint32_t index) { return rgba.data() + index * faceBytes(); }
  const uint8_t* face(uint32_t index) const { return rgba.data() + index * faceBytes(); }
  uint8_t* pixel(uint32_t faceIndex, uint32_t x, uint32_t y) {
    return face(faceIndex) + (size_t(y) * width + x) * 4;
  }
};

inline bool acceptableImageSize(uint64_t width, uint64_t height) {
  return width > 0 && height > 0 && width <= maxImageDimension && height <= maxImageDimension &&
         width * height <= maxImagePixels;
}

// Sizes the image for its faces; the caller has checked acceptableImageSize.
inline void allocateImage(DecodedImage& image, uint32_t width, uint32_t height,
                          uint32_t faceCount) {
  image.width = width;
  image.height = height;
  image.faceCount = faceCount;
  image.rgba.assign(image.faceBytes() * faceCount, 0);
}

class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  size_t size() const { return size_; }
  bool has(uint64_t offset, uint64_t count) const {
    return offset <= size_ && count <= size_ - offset;
  }
  const uint8_t* at(size_t offset) const { return data_ + offset; }
  uint8_t u8(size_t offset) const { return data_[offset]; }
  uint16_t u16(size_t offset) const { return uint16_t(data_[offset] | data_[offset + 1] << 8); }
  uint32_t u32(size_t offset) const {
    return uint32_t(data_[offset]) | uint32_t(data_[offset + 1]) << 8 |
           uint32_t(data_[offset + 2]) << 16 | uint32_t(data_[offset + 3]) << 24;
  }
  int32_t i32(size_t offset) const { return int32_t(u32(offset)); }

 private:
  const uint8_t* data_;
  size_t size_;
};
