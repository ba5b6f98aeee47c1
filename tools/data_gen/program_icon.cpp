// Drawing the program's icon at any size from one description in unit coordinates.
#include "program_icon.h"

#include <algorithm>
#include <cmath>

namespace {

struct Colour {
    float r, g, b, a;
};

// Rows of bricks, every other row shifted by half a brick, with darker mortar between.
float brickShade(float x, float y) {
    constexpr float rows = 5.0f, bricksPerRow = 2.5f, mortar = 0.06f;
    const float row = y * rows;
    const float shift = static_cast<int>(row) % 2 ? 0.5f : 0.0f;
    const float across = x * bricksPerRow + shift;
    const float inRow = row - std::floor(row), inBrick = across - std::floor(across);
    const bool isMortar = inRow < mortar * 2.0f || inBrick < mortar;
    return isMortar ? 0.35f : 0.8f + 0.2f * std::sin(std::floor(across) * 12.9f + std::floor(row) * 78.2f);
}

// Corner radius 0.18 of the side: inside is opaque.
bool insideRoundedSquare(float x, float y) {
    constexpr float radius = 0.18f;
    const float dx = std::max(std::abs(x - 0.5f) - (0.5f - radius), 0.0f);
    const float dy = std::max(std::abs(y - 0.5f) - (0.5f - radius), 0.0f);
    return dx * dx + dy * dy <= radius * radius;
}

Colour iconAt(float x, float y) {
    if (!insideRoundedSquare(x, y)) return {0, 0, 0, 0};
    constexpr float ballX = 0.5f, ballY = 0.45f, ballRadius = 0.13f, poolRange = 0.62f;
    const float d = std::hypot(x - ballX, y - ballY);
    // The same fall-off as the program's lights: 1 - (d / range)^2.
    const float pool = std::max(0.0f, 1.0f - (d / poolRange) * (d / poolRange));
    const float wall = brickShade(x, y);
    Colour c = {0.05f + wall * (0.1f + 1.0f * pool), 0.05f + wall * (0.06f + 0.55f * pool),
                0.08f + wall * (0.05f + 0.2f * pool), 1.0f};
    if (d < ballRadius) {
        const float core = 1.0f - d / ballRadius;
        c = {1.0f, 0.85f + 0.15f * core, 0.55f + 0.45f * core, 1.0f};
    }
    return c;
}

}  // namespace

Picture drawProgramIcon(int size) {
    Picture icon(size, size, 4);
    constexpr int samples = 4;  // per axis, so small sizes keep smooth edges
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Colour sum = {0, 0, 0, 0};
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const Colour c = iconAt((x + (sx + 0.5f) / samples) / size,
                                            (y + (sy + 0.5f) / samples) / size);
                    // Colours weighted by coverage, so edges do not darken.
                    sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
                }
            }
            uint8_t* pixel = icon.at(x, y);
            const float alpha = sum.a / (samples * samples);
            const float weight = sum.a > 0.0f ? 1.0f / sum.a : 0.0f;
            auto byte = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
            pixel[0] = byte(sum.r * weight);
            pixel[1] = byte(sum.g * weight);
            pixel[2] = byte(sum.b * weight);
            pixel[3] = byte(alpha);
        }
    }
    return icon;
}
