// JPEG files as the tests, the fuzz seeds and the data generator write them.
#pragma once

#include <cstdint>
#include <vector>

using Bytes = std::vector<uint8_t>;

// A JPEG of width x height pixels with 1 (grey) or 3 (red, green, blue) components, from
// `pixels` packed top row first. Baseline unless `progressive`.
Bytes jpegFile(int width, int height, int components, const Bytes& pixels, int quality = 100,
               bool progressive = false);
