// Truevision TGA files: true colour (16, 24 and 32 bits) and grey, raw or run-length encoded,
// with either origin.
#include "image_decoders.h"

namespace {

constexpr size_t headerSize = 18;
constexpr uint8_t typeTrueColour = 2;
constexpr uint8_t typeGrey = 3;
constexpr uint8_t typeRunLengthTrueColour = 10;
constexpr uint8_t typeRunLengthGrey = 11;
constexpr uint8_t descriptorRightToLeft = 0x10;
constexpr uint8_t descriptorTopToBottom = 0x20;

struct TgaLayout {
  bool grey;
  bool runLength;
  uint32_t bytesPerPixel;
  bool alpha;
};

bool readLayout(uint8_t type, uint8_t depth, uint8_t descriptor, TgaLayout& layout) {
  layout.runLength = type == typeRunLengthTrueColour || type == typeRunLengthGrey;
  layout.grey = type == typeGrey || type == typeRunLengthGrey;
  if (!layout.grey && type != typeTrueColour && type != typeRunLengthTrueColour) return false;
  if (layout.grey ? depth != 8 : depth != 16 && depth != 24 && depth != 32) return false;
  layout.bytesPerPixel = depth / 8u;
  const uint8_t alphaBits = descriptor & 0x0F;
  layout.alpha = depth == 32 || (depth == 16 && alphaBits > 0);
  return true;
}

// One stored pixel (little-endian, blue first) to red, green, blue, alpha.
void expandPixel(const TgaLayout& layout, const uint8_t* source, uint8_t* target) {
  if (layout.grey) {
    target[0] = target[1] = target[2] = source[0];
    target[3] = 0xFF;
  } else if (layout.bytesPerPixel == 2) {
    const uint16_t value = uint16_t(source[0] | source[1] << 8);
    const auto widen = [](uint32_t five) { return uint8_t(five << 3 | five >> 2); };
    target[0] = widen(value >> 10 & 0x1F);
    target[1] = widen(value >> 5 & 0x1F);
    target[2] = widen(value & 0x1F);
    target[3] = layout.alpha && !(value & 0x8000) ? 0 : 0xFF;
  } else {
    target[0] = source[2];
    target[1] = source[1];
    target[2] = source[0];
    target[3] = layout.bytesPerPixel == 4 ? source[3] : 0xFF;
  }
}

SourceFormat sourceFormatOf(const TgaLayout& layout) {
  if (layout.grey) return SourceFormat::L8;
  if (layout.bytesPerPixel == 2)
    return layout.alpha ? SourceFormat::A1R5G5B5 : SourceFormat::X1R5G5B5;
  return layout.bytesPerPixel == 4 ? SourceFormat::A8R8G8B8 : SourceFormat::R8G8B8;
}

}  // namespace

bool decodeTga(const uint8_t* data, size_t size, DecodedImage& image) {
  ByteReader file(data, size);
  if (!file.has(0, headerSize)) return false;
  const uint8_t idLength = file.u8(0);
  const uint8_t colourMapType = file.u8(1);
  const uint16_t colourMapLength = file.u16(5);
  const uint8_t colourMapEntryBits = file.u8(7);
  const uint16_t width = file.u16(12);
  const uint16_t height = file.u16(14);
  const uint8_t descriptor = file.u8(17);
  TgaLayout layout;
  if (colourMapType > 1 || !readLayout(file.u8(2), file.u8(16), descriptor, layout)) return false;
  if (!acceptableImageSize(width, height)) return false;

  // A colour map may accompany true-colour data; it is not used, only skipped.
  const uint64_t colourMapBytes =
      colourMapType == 1 ? uint64_t(colourMapLength) * ((colourMapEntryBits + 7u) / 8u) : 0;
  uint64_t offset = headerSize + idLength + colourMapBytes;
  const uint64_t pixelCount = uint64_t(width) * height;
  const uint32_t pixelBytes = layout.bytesPerPixel;
  // The shortest possible encoding, checked before the picture is allocated: raw data holds
  // every pixel, and each run-length packet of at most 128 pixels needs a header and one pixel.
  const uint64_t minimumData = layout.runLength ? (pixelCount + 127) / 128 * (1 + pixelBytes)
                                                : pixelCount * pixelBytes;
  if (!file.has(offset, minimumData)) return false;

  allocateImage(image, width, height, 1);
  image.fileKind = SourceFileKind::Tga;
  image.mipLevelsInFile = 1;
  image.sourceFormat = sourceFormatOf(layout);
  const bool topToBottom = descriptor & descriptorTopToBottom;
  const bool rightToLeft = descriptor & descriptorRightToLeft;
  // Pixels come in stored order; the origin bits say where each one sits in the picture.
  const auto target = [&](uint64_t index) {
    const uint32_t row = uint32_t(index / width);
    const uint32_t column = uint32_t(index % width);
    return image.pixel(0, rightToLeft ? width - 1 - column : column,
                       topToBottom ? row : height - 1 - row);
  };

  uint64_t produced = 0;
  while (produced < pixelCount) {
    uint64_t count = pixelCount;
    bool run = false;
    if (layout.runLength) {
      if (!file.has(offset, 1)) return false;
      const uint8_t packet = file.u8(size_t(offset++));
      run = packet & 0x80;
      count = (packet & 0x7Fu) + 1;
    }
    // Packets reaching past the last pixel are cut at the picture's end.
    const uint64_t written = count < pixelCount - produced ? count : pixelCount - produced;
    if (!file.has(offset, run ? pixelBytes : written * pixelBytes)) return false;
    for (uint64_t i = 0; i < written; ++i) {
      const uint8_t* source = file.at(size_t(offset + (run ? 0 : i * pixelBytes)));
      expandPixel(layout, source, target(produced + i));
    }
    produced += written;
    offset += run ? pixelBytes : count * pixelBytes;
  }
  return true;
}
