// Rewrites the picture size a JPEG file's frame header claims, for tests of readers that must
// not trust it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The file with the first baseline frame header (FFC0) claiming width x height; unchanged when
// it has none.
std::vector<uint8_t> withJpegFrameSize(std::vector<uint8_t> file, uint16_t width, uint16_t height);
