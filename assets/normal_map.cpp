// Height to tangent-space normal conversion: neighbourhood sampling with horizontal wrap and
// vertical clamp, the edge-filter kernels, and the packing of unit normals into bytes.
#include <cmath>
#include <new>

#include "assets/image.h"

namespace {

// The single-precision value nearest 1/255: heights become 0..1.
constexpr float byteScale = 0.003921569f;

// Weights for dx and dy of kernels 1 to 4, rows y-1, y, y+1 of columns x-1, x, x+1.
struct KernelWeights {
    float dx[9];
    float dy[9];
};
constexpr KernelWeights kernelWeights[4] = {
    {{1, 0, -1, 1, 0, -1, 1, 0, -1}, {1, 1, 1, 0, 0, 0, -1, -1, -1}},
    {{1, 1, -1, 1, -2, -1, 1, 1, -1}, {1, 1, 1, 1, -2, 1, -1, -1, -1}},
    {{3, 3, -5, 3, 0, -5, 3, 3, -5}, {3, 3, 3, 3, 0, 3, -5, -5, -5}},
    {{1, 0, -1, 2, 0, -2, 1, 0, -1}, {1, 2, 1, 0, 0, 0, -1, -2, -1}},
};

uint8_t packUnit(float component) { return static_cast<uint8_t>((component + 1.0f) * 0.5f * 255.0f); }

}  // namespace

uint8_t Image::sample(int x, int y, int channel) const {
    if (!pixels) return 0;
    // Any x wraps, not only the one column either side the filters reach.
    int wrappedX = x % width;
    if (wrappedX < 0) wrappedX += width;
    const int clampedY = y < 0 ? 0 : y >= height ? height - 1 : y;
    const int clampedChannel = channel < 0 ? 0 : channel >= bytesPerPixel ? bytesPerPixel - 1 : channel;
    return pixels[(static_cast<size_t>(clampedY) * width + wrappedX) * bytesPerPixel + clampedChannel];
}

float Image::filter3x3(int x, int y, int channel, const float w[9]) const {
    float sum = 0.0f;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            sum += w[row * 3 + column] * sample(x - 1 + column, y - 1 + row, channel);
    return sum * byteScale;
}

void Image::makeNormalMap(int kernel, int channel, float strength) {
    if (!pixels) return;
    uint8_t* normals = new (std::nothrow) uint8_t[static_cast<size_t>(width) * height * 3];
    if (!normals) return;
    if (channel >= bytesPerPixel) channel = bytesPerPixel - 1;
    if (channel < 0) channel = 0;
    const KernelWeights& weights = kernelWeights[kernel >= 1 && kernel < 4 ? kernel - 1 : 3];

    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            auto h = [&](int sx, int sy) { return int(sample(sx, sy, channel)); };
            float dx, dy;
            if (kernel == 0) {
                dx = float((h(x - 1, y - 1) + 2 * h(x - 1, y) + h(x - 1, y + 1)) -
                           (h(x + 1, y - 1) + 2 * h(x + 1, y) + h(x + 1, y + 1))) *
                     byteScale;
                dy = float((h(x - 1, y - 1) + 2 * h(x, y - 1) + h(x + 1, y - 1)) -
                           (h(x - 1, y + 1) + 2 * h(x, y + 1) + h(x + 1, y + 1))) *
                     byteScale;
            } else {
                dx = filter3x3(x, y, channel, weights.dx);
                dy = filter3x3(x, y, channel, weights.dy);
            }
            const float gx = strength * dx;
            const float gy = strength * dy;
            const float f = 1.0f / std::sqrt(gx * gx + gy * gy + 1.0f);
            uint8_t* out = normals + (static_cast<size_t>(y) * width + x) * 3;
            out[0] = packUnit(gx * f);
            out[1] = packUnit(gy * f);
            out[2] = packUnit(f);
        }
    }
    delete[] pixels;
    pixels = normals;
    bytesPerPixel = 3;
    bgrOrder = false;
}
