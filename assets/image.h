// Image: a picture held in memory for the program's own pixel work (height maps, cube-map
// faces), its file readers, and the 24-bit BMP file it can be handed over as.
#pragma once

#include <cstdint>

class Image {
public:
    Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    virtual ~Image();

    // Chooses the reader by the path's extension (bmp, jpg, jpeg, tga; any case).
    bool loadFile(const char* path);
    bool loadBmp(const char* path);
    bool loadTga(const char* path);
    bool loadJpeg(const char* path);

    // Replaces the pixels by width x height zeroed pixels of bytesPerPixel bytes, red first;
    // false (and the image empty) when the size is not allowed or memory runs out.
    bool create(int32_t newWidth, int32_t newHeight, int32_t newBytesPerPixel);
    // Whether a picture of this size may be held: positive, within maxImageEdge and
    // maxImageArea. The readers check it on the header, before any pixel is read.
    static bool acceptableSize(int64_t width, int64_t height);

    void flipRows();
    void swapToBgr();
    // A complete 24-bit BMP file of the held rows, or null (outSize 0) unless 3 bytes per
    // pixel are held. The caller frees it with delete[].
    uint8_t* buildBmpFile(uint32_t& outSize) const;

    // Byte `channel` of a pixel with x wrapped around and y clamped to the held rows; the
    // channel is clamped to the pixel's bytes and an empty image gives 0.
    uint8_t sample(int x, int y, int channel) const;
    // The 3x3 neighbourhood weighted by w[0..8] (rows y-1, y, y+1) and scaled to 0..1.
    float filter3x3(int x, int y, int channel, const float w[9]) const;
    // Replaces the pixels by a tangent-space normal map (red x, green y, blue z) derived
    // from byte `channel` read as height.
    void makeNormalMap(int kernel, int channel, float strength);
    // Widens each pixel to n copies of its byte `channel`; false and unchanged unless the
    // image holds fewer than n bytes per pixel.
    bool expandChannels(int n, int channel);

    int32_t bytesPerPixel;  // 1 (grey), 3 or 4
    int32_t width;
    int32_t height;
    uint8_t* pixels;  // height rows of width * bytesPerPixel bytes, no padding
    bool bgrOrder;    // set: blue, green, red (, alpha); clear: red, green, blue (, alpha) or grey

private:
    // Frees the pixels and zeroes the description, as every reader does before it reads.
    void reset();
    // Takes over a buffer the readers filled.
    void adopt(uint8_t* filled, int32_t newWidth, int32_t newHeight, int32_t newBytesPerPixel,
               bool newBgrOrder);
    // A buffer of width * height * bytesPerPixel bytes, or null when the size is not
    // acceptable, bytesPerPixel is not 1 to 4 or memory runs out.
    static uint8_t* allocatePixels(int64_t width, int64_t height, int64_t bytesPerPixel);
};

// What a picture may cost: no texture of the devices we run on has a longer edge, and 16
// megapixels (a 4096 x 4096 texture) is 256 times the largest picture the program loads. A small
// broken or crafted file must not ask for more.
constexpr int32_t maxImageEdge = 16384;
constexpr int64_t maxImageArea = int64_t(1) << 24;
