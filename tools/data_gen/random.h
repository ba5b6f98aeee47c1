// Seeded pseudo-random numbers and tileable noise, so every generated file is reproducible.
#pragma once

#include <cstdint>
#include <vector>

// splitmix64: tiny, fast and identical on every platform.
class Random {
public:
    explicit Random(uint64_t seed) : state(seed) {}
    uint64_t next();
    float uniform();                       // [0, 1)
    float range(float low, float high);    // [low, high)
    int below(int n);                      // 0 .. n-1

private:
    uint64_t state;
};

// Value noise on a lattice that wraps every `period` pixels, so textures repeat seamlessly.
class TileNoise {
public:
    TileNoise(int period, int cells, uint64_t seed);
    float at(float x, float y) const;  // 0 .. 1

private:
    int period;
    int cells;
    std::vector<float> lattice;
};

// Sum of octaves of TileNoise, each with twice the cells of the one before; 0 .. 1.
class TileFractal {
public:
    TileFractal(int period, int baseCells, int octaves, uint64_t seed);
    float at(float x, float y) const;

private:
    std::vector<TileNoise> layers;
};

// Distances to the nearest and second-nearest of jittered points, one per grid cell, wrapping.
struct CellDistances {
    float nearest;
    float second;
    int cellIndex;  // which point was nearest
};

class TileCells {
public:
    TileCells(int period, int cellsPerSide, uint64_t seed);
    CellDistances at(float x, float y) const;
    int count() const { return cellsPerSide * cellsPerSide; }

private:
    int period;
    int cellsPerSide;
    std::vector<float> pointX, pointY;
};
