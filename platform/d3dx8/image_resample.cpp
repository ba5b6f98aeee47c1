// Box and point resampling of red-green-blue-alpha pictures, and the colour key.
#include "image_resample.h"

#include <vector>

namespace {

// Along one axis, target pixel i spans [i * sourceSize, (i + 1) * sourceSize) and source pixel s
// spans [s * targetSize, (s + 1) * targetSize); the overlap lengths are exact integer weights
// that add up to sourceSize for every target pixel.
struct AxisTap {
  // The source pixel weights[0] belongs to; the following weights belong to the pixels right after
  // it.
  uint32_t first;
  std::vector<uint32_t> weights;
};

std::vector<AxisTap> axisTaps(uint32_t sourceSize, uint32_t targetSize) {
  std::vector<AxisTap> taps(targetSize);
  for (uint32_t i = 0; i < targetSize; ++i) {
    // From 3 pixels to 2, target 0 spans [0, 3) and takes weights 2 and 1 from source pixels 0 and
    // 1; target 1 spans [3, 6) and takes 1 and 2 from pixels 1 and 2.
    const uint64_t begin = uint64_t(i) * sourceSize;
    const uint64_t end = begin + sourceSize;
    taps[i].first = uint32_t(begin / targetSize);
    // The last target pixel ends at sourceSize * targetSize, so s stays below sourceSize and no
    // tap points past the source.
    for (uint64_t s = taps[i].first; s * targetSize < end; ++s) {
      const uint64_t from = s * targetSize > begin ? s * targetSize : begin;
      const uint64_t to = (s + 1) * targetSize < end ? (s + 1) * targetSize : end;
      taps[i].weights.push_back(uint32_t(to - from));
    }
  }
  return taps;
}

}  // namespace

void resampleBox(const uint8_t* source, uint32_t sourceWidth, uint32_t sourceHeight,
                 uint8_t* target, uint32_t targetWidth, uint32_t targetHeight) {
  const std::vector<AxisTap> columns = axisTaps(sourceWidth, targetWidth);
  const std::vector<AxisTap> rows = axisTaps(sourceHeight, targetHeight);
  // Row weights add up to sourceHeight and column weights to sourceWidth, so their products add up
  // to this for every target pixel.
  const uint64_t total = uint64_t(sourceWidth) * sourceHeight;
  for (uint32_t y = 0; y < targetHeight; ++y) {
    for (uint32_t x = 0; x < targetWidth; ++x) {
      uint64_t sums[4] = {0, 0, 0, 0};
      for (size_t j = 0; j < rows[y].weights.size(); ++j) {
        const uint8_t* row = source + size_t(rows[y].first + j) * sourceWidth * 4;
        for (size_t i = 0; i < columns[x].weights.size(); ++i) {
          const uint64_t weight = uint64_t(rows[y].weights[j]) * columns[x].weights[i];
          const uint8_t* pixel = row + size_t(columns[x].first + i) * 4;
          for (int c = 0; c < 4; ++c) sums[c] += weight * pixel[c];
        }
      }
      uint8_t* out = target + (size_t(y) * targetWidth + x) * 4;
      // Half the total is added to round to nearest: 10 and 13 with weight 1 each give (23 + 1) /
      // 2 = 12. Alpha is averaged like a colour and does not weigh the others.
      for (int c = 0; c < 4; ++c) out[c] = uint8_t((sums[c] + total / 2) / total);
    }
  }
}

void resamplePoint(const uint8_t* source, uint32_t sourceWidth, uint32_t sourceHeight,
                   uint8_t* target, uint32_t targetWidth, uint32_t targetHeight) {
  for (uint32_t y = 0; y < targetHeight; ++y) {
    // The centre (y + 0.5) * sourceHeight / targetHeight, with both parts doubled to stay in
    // integers: from 4 rows to 2, the target rows take source rows 1 and 3.
    const uint64_t sy = (2 * uint64_t(y) + 1) * sourceHeight / (2 * uint64_t(targetHeight));
    for (uint32_t x = 0; x < targetWidth; ++x) {
      const uint64_t sx = (2 * uint64_t(x) + 1) * sourceWidth / (2 * uint64_t(targetWidth));
      const uint8_t* in = source + (sy * sourceWidth + sx) * 4;
      uint8_t* out = target + (size_t(y) * targetWidth + x) * 4;
      for (int c = 0; c < 4; ++c) out[c] = in[c];
    }
  }
}

void applyColourKey(uint8_t* pixels, uint64_t pixelCount, uint32_t key) {
  for (uint64_t i = 0; i < pixelCount; ++i, pixels += 4) {
    // Alpha takes part in the comparison, so a key with alpha 0xFF matches opaque pixels only.
    const uint32_t argb = uint32_t(pixels[3]) << 24 | uint32_t(pixels[0]) << 16 |
                          uint32_t(pixels[1]) << 8 | pixels[2];
    if (argb == key) pixels[0] = pixels[1] = pixels[2] = pixels[3] = 0;
  }
}

uint32_t fullMipChainLength(uint32_t width, uint32_t height) {
  uint32_t levels = 1;
  // The longer side sets the count while the shorter one stays at 1: 8 x 2, 4 x 1, 2 x 1, 1 x 1
  // makes four levels.
  while (width > 1 || height > 1) {
    width = nextMipSize(width);
    height = nextMipSize(height);
    ++levels;
  }
  return levels;
}
