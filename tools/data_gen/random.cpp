// Seeded pseudo-random numbers and tileable noise.
#include "random.h"

#include <cmath>

// Turns a seed into a fixed sequence of numbers and builds the noise types on it. TileNoise and
// TileCells draw their random values in the constructor, so at() depends on nothing but its
// arguments and the stored values. Changing the number or order of draws there changes every later
// value from the same generator.
uint64_t Random::next() {
    state += 0x9E3779B97F4A7C15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps the top 24 bits, which a float holds exactly, so the result cannot round up to 1.
float Random::uniform() { return float(next() >> 40) / float(1 << 24); }

float Random::range(float low, float high) { return low + (high - low) * uniform(); }

// n must be above 0, as the remainder by 0 is undefined.
int Random::below(int n) { return int(next() % uint64_t(n)); }

TileNoise::TileNoise(int period, int cells, uint64_t seed) : period(period), cells(cells) {
    Random random(seed);
    lattice.resize(size_t(cells) * cells);
    for (float& value : lattice) value = random.uniform();
}

float TileNoise::at(float x, float y) const {
    const float cellSize = float(period) / float(cells);
    const float fx = x / cellSize, fy = y / cellSize;
    const float x0 = std::floor(fx), y0 = std::floor(fy);
    float tx = fx - x0, ty = fy - y0;
    // Smooths the blend so its slope is zero at lattice lines, which hides creases there: 0.25
    // becomes 0.15625.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    // The remainder of a negative number is negative in C++, so cells is added and the remainder
    // taken again: with 8 cells, -1 becomes 7.
    auto wrap = [this](float c) { return ((int(c) % cells) + cells) % cells; };
    const int ix0 = wrap(x0), ix1 = wrap(x0 + 1), iy0 = wrap(y0), iy1 = wrap(y0 + 1);
    auto value = [this](int ix, int iy) { return lattice[size_t(iy) * cells + ix]; };
    const float top = value(ix0, iy0) + (value(ix1, iy0) - value(ix0, iy0)) * tx;
    const float bottom = value(ix0, iy1) + (value(ix1, iy1) - value(ix0, iy1)) * tx;
    return top + (bottom - top) * ty;
}

TileFractal::TileFractal(int period, int baseCells, int octaves, uint64_t seed) {
    // Each layer gets its own seed, so the octaves do not repeat one lattice at different scales.
    for (int i = 0; i < octaves; ++i) layers.emplace_back(period, baseCells << i, seed + 7919u * i);
}

float TileFractal::at(float x, float y) const {
    float sum = 0, weight = 1, total = 0;
    for (const TileNoise& layer : layers) {
        sum += layer.at(x, y) * weight;
        total += weight;
        weight *= 0.5f;
    }
    // Dividing by the weights used, 1.75 for three octaves, keeps the range of one layer. At least
    // one octave is needed.
    return sum / total;
}

TileCells::TileCells(int period, int cellsPerSide, uint64_t seed)
    : period(period), cellsPerSide(cellsPerSide) {
    Random random(seed);
    const float cellSize = float(period) / float(cellsPerSide);
    for (int cy = 0; cy < cellsPerSide; ++cy) {
        for (int cx = 0; cx < cellsPerSide; ++cx) {
            // Points are added row by row, which gives the index cy * cellsPerSide + cx that at()
            // relies on.
            pointX.push_back((cx + random.range(0.15f, 0.85f)) * cellSize);
            pointY.push_back((cy + random.range(0.15f, 0.85f)) * cellSize);
        }
    }
}

CellDistances TileCells::at(float x, float y) const {
    const float cellSize = float(period) / float(cellsPerSide);
    const int cx = int(std::floor(x / cellSize)), cy = int(std::floor(y / cellSize));
    CellDistances result{1e9f, 1e9f, 0};
    // One ring of neighbours is not enough: at a cell's corner its own point can be 1.20 cells
    // away while one two columns over is at 1.16.
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const int gx = cx + dx, gy = cy + dy;
            const int wx = ((gx % cellsPerSide) + cellsPerSide) % cellsPerSide;
            const int wy = ((gy % cellsPerSide) + cellsPerSide) % cellsPerSide;
            const int index = wy * cellsPerSide + wx;
            // The point's copy in the neighbouring tile that lies nearest to (x, y).
            const float px = pointX[index] + float(gx - wx) * cellSize;
            const float py = pointY[index] + float(gy - wy) * cellSize;
            const float d = std::hypot(px - x, py - y);
            if (d < result.nearest) {
                // The old nearest point becomes the second before it is overwritten.
                result.second = result.nearest;
                result.nearest = d;
                result.cellIndex = index;
            } else if (d < result.second) {
                result.second = d;
            }
        }
    }
    return result;
}
