// The screenshot writer: the front buffer as an uncompressed 24-bit BMP under the first free
// name screen000.bmp ... screen998.bmp.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include <d3d8.h>

constexpr int bmpHeadersSize = 54;
constexpr int screenshotNameCount = 999;

// width x 3 bytes rounded up to a multiple of 4.
uint32_t bmpRowSize(uint32_t width);
// The 14-byte file header and the 40-byte information header of a bottom-up 24-bit picture.
void writeBmpHeaders(uint8_t (&headers)[bmpHeadersSize], uint32_t width, uint32_t height);
// Rows of 4-byte pixels (blue, green, red, X), top row first at `pitch` bytes apart, into
// bottom-up rows of blue, green, red at bmpRowSize(width) apart; the padding is zero.
void packBottomUpRows(const uint8_t* bits, int pitch, uint32_t width, uint32_t height,
                      uint8_t* out);
// Creates the first screenNNN.bmp in `folder` (a prefix such as "" or "/tmp/x/") that does not
// exist yet. The create is exclusive, so an existing file is never overwritten, even one that
// cannot be read; null when every name is taken or the folder refuses new files. `path` gets
// the created file's path.
FILE* createScreenshotFile(const char* folder, std::string& path);

// Headers and bottom-up rows (bmpRowSize(width) apart) into the next free file in `folder`.
// False when nothing was written, and then one line on stderr names the file and the reason;
// a file whose write or close fails is removed, so no cut-off picture keeps a name.
bool saveScreenshot(const char* folder, uint32_t width, uint32_t height, const uint8_t* rows);

// Copies the front buffer, through a desktop-sized surface, into the next free file in
// `folder`. A file that cannot be written is named on stderr; every other failure ends the
// call quietly.
void writeScreenshot(IDirect3DDevice8* device, const char* folder);
