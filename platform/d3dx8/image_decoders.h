// Picture file decoders. Each reads a whole file held in memory and returns false for anything
// it does not accept: a wrong signature, an unsupported layout, a size out of bounds or data that
// ends early. Running out of memory throws std::bad_alloc, which the texture loader reports.
#pragma once

#include "decoded_image.h"

bool decodeBmp(const uint8_t* data, size_t size, DecodedImage& image);
bool decodeTga(const uint8_t* data, size_t size, DecodedImage& image);
bool decodeJpeg(const uint8_t* data, size_t size, DecodedImage& image);
// Uncompressed RGB(A) surfaces; a cube map comes back with all six faces.
bool decodeDds(const uint8_t* data, size_t size, DecodedImage& image);

// Chooses the decoder by the file's signature; files without one are tried as TGA.
bool decodeImageFile(const uint8_t* data, size_t size, DecodedImage& image);
