// Writers of small BMP, TGA, DDS and JPEG files for the loader tests.
#include "picture_files.h"

// Builds whole picture files in memory from pixels listed top row first, turning them into each
// format's row and channel order. TGA and DDS headers are laid out here: a zeroed block is made
// first, then numbers are written into it low byte first, and pixels are appended. BMP and JPEG
// pixels are only rearranged and then passed to the shared writers. The number writers overwrite
// bytes in place, so the offset must lie inside the existing bytes.
void putU16(Bytes& bytes, size_t offset, uint32_t value) {
  bytes[offset] = uint8_t(value);
  bytes[offset + 1] = uint8_t(value >> 8);
}

// The low half goes first, so 0x2100F is stored as 0F 10 02 00.
void putU32(Bytes& bytes, size_t offset, uint32_t value) {
  putU16(bytes, offset, value & 0xFFFF);
  putU16(bytes, offset + 2, value >> 16);
}

TestPicture patternPicture(uint32_t width, uint32_t height) {
  TestPicture picture{width, height, Bytes(size_t(width) * height * 4)};
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      uint8_t* p = &picture.rgba[(size_t(y) * width + x) * 4];
      p[0] = uint8_t(10 + 40 * x + y);
      p[1] = uint8_t(200 - 30 * y + x);
      p[2] = uint8_t(7 * x * y + 3);
      // In a 3 x 5 picture the column x = 2 has alpha 215, 165, 115, 65, 15, so both sides of the
      // 128 limit for one-bit alpha occur. Larger pictures wrap round at 256.
      p[3] = uint8_t(255 - 20 * x - 50 * y);
    }
  return picture;
}

Bytes bmpFile(const TestPicture& picture, int bits, bool topDown) {
  const Bytes rows = packBmpRows(int(picture.width), int(picture.height), bits, [&](int x, int row) {
    // `row` counts in file order. In a bottom-up file row 0 is the picture's last row, and a
    // negative height in the header, set below, marks the top-down order.
    const uint32_t y = topDown ? uint32_t(row) : picture.height - 1 - uint32_t(row);
    const uint8_t* p = &picture.rgba[(size_t(y) * picture.width + uint32_t(x)) * 4];
    return uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  });
  const int32_t height = topDown ? -int32_t(picture.height) : int32_t(picture.height);
  return ::bmpFile(int32_t(picture.width), height, bits, rows);
}

Bytes bmpPaletteFile(uint32_t width, uint32_t height, int bits, const std::vector<uint32_t>& paletteRgb,
                     const Bytes& indices, uint32_t coloursUsedField) {
  Bytes palette;
  for (uint32_t rgb : paletteRgb)
    palette.insert(palette.end(), {uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16), 0});
  const Bytes rows = packBmpRows(int(width), int(height), bits, [&](int x, int row) {
    return indices[(height - 1 - uint32_t(row)) * width + uint32_t(x)];
  });
  return ::bmpFile(int32_t(width), int32_t(height), bits, rows, palette, coloursUsedField);
}

Bytes tgaFile(const TestPicture& picture, int depth, bool topToBottom, bool runLength) {
  const bool grey = depth == 8;
  Bytes file(18, 0);
  file[2] = uint8_t(grey ? (runLength ? 11 : 3) : (runLength ? 10 : 2));
  putU16(file, 12, picture.width);
  putU16(file, 14, picture.height);
  file[16] = uint8_t(depth);
  file[17] = uint8_t((topToBottom ? 0x20 : 0) | (depth == 32 ? 8 : depth == 16 ? 1 : 0));
  // `index` counts pixels in file order, so the packet loop below need not know about rows or the
  // origin, and a run may pass from one row to the next.
  const auto storedPixel = [&](uint32_t index) {
    const uint32_t row = index / picture.width;
    const uint32_t y = topToBottom ? row : picture.height - 1 - row;
    const uint8_t* p = &picture.rgba[(size_t(y) * picture.width + index % picture.width) * 4];
    if (grey) return Bytes{p[0]};
    if (depth == 16) {
      // One alpha bit on top, then five bits each of red, green and blue; the low three bits of
      // each channel are lost.
      const uint32_t v = (p[3] >= 128 ? 0x8000u : 0) | uint32_t(p[0] >> 3) << 10 |
                         uint32_t(p[1] >> 3) << 5 | uint32_t(p[2] >> 3);
      return Bytes{uint8_t(v), uint8_t(v >> 8)};
    }
    Bytes stored{p[2], p[1], p[0]};
    if (depth == 32) stored.push_back(p[3]);
    return stored;
  };
  const uint32_t count = picture.width * picture.height;
  uint32_t i = 0;
  while (i < count) {
    const Bytes pixel = storedPixel(i);
    if (!runLength) {
      file.insert(file.end(), pixel.begin(), pixel.end());
      ++i;
      continue;
    }
    // Runs of equal pixels (across rows too) become run packets, the rest raw packets.
    uint32_t run = 1;
    while (i + run < count && run < 128 && storedPixel(i + run) == pixel) ++run;
    if (run > 1) {
      // The length is stored less one in seven bits, which is why runs stop at 128: three pixels
      // give 0x82.
      file.push_back(uint8_t(0x80 | (run - 1)));
      file.insert(file.end(), pixel.begin(), pixel.end());
      i += run;
      continue;
    }
    uint32_t raw = 1;
    // Stops before a pixel that equals its successor, since that pair starts a run. For A B B the
    // raw packet holds A alone. The last pixel has no successor and is taken in.
    while (i + raw < count && raw < 128 &&
           (i + raw + 1 >= count || storedPixel(i + raw) != storedPixel(i + raw + 1)))
      ++raw;
    file.push_back(uint8_t(raw - 1));
    for (uint32_t k = 0; k < raw; ++k) {
      const Bytes p = storedPixel(i + k);
      file.insert(file.end(), p.begin(), p.end());
    }
    i += raw;
  }
  return file;
}

Bytes ddsFile(uint32_t width, uint32_t height, int bits, bool alpha,
              const std::vector<TestPicture>& faces) {
  const uint32_t pixelBytes = uint32_t(bits) / 8;
  Bytes file(128, 0);
  file[0] = 'D';
  file[1] = 'D';
  file[2] = 'S';
  file[3] = ' ';
  putU32(file, 4, 124);
  putU32(file, 8, 0x100F);
  putU32(file, 12, height);
  putU32(file, 16, width);
  putU32(file, 20, width * pixelBytes);
  putU32(file, 76, 32);
  putU32(file, 80, alpha ? 0x41 : 0x40);
  putU32(file, 88, uint32_t(bits));
  putU32(file, 92, 0x00FF0000);
  putU32(file, 96, 0x0000FF00);
  putU32(file, 100, 0x000000FF);
  putU32(file, 104, alpha ? 0xFF000000 : 0);
  // Exactly six faces make a cube map; with any other number the header describes a plain texture.
  putU32(file, 108, faces.size() == 6 ? 0x8 : 0x1000);
  putU32(file, 112, faces.size() == 6 ? 0xFE00 : 0);
  for (const TestPicture& face : faces)
    for (size_t i = 0; i < size_t(width) * height; ++i) {
      const uint8_t* p = &face.rgba[i * 4];
      file.push_back(p[2]);
      file.push_back(p[1]);
      file.push_back(p[0]);
      // The fourth byte is written even without alpha; only the flags and the zero alpha mask tell
      // the reader to ignore it.
      if (pixelBytes == 4) file.push_back(p[3]);
    }
  return file;
}

Bytes jpegFile(const TestPicture& picture, bool grey) {
  const int components = grey ? 1 : 3;
  Bytes pixels;
  for (size_t i = 0; i < picture.rgba.size(); i += 4)
    pixels.insert(pixels.end(), &picture.rgba[i], &picture.rgba[i] + components);
  return ::jpegFile(int(picture.width), int(picture.height), components, pixels);
}
