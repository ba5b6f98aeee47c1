// TextureHolder: owns one device texture, made from a picture file or from an Image.
#pragma once

#include <d3d8.h>

class Image;

class TextureHolder {
public:
    TextureHolder() : texture(nullptr) {}
    TextureHolder(const TextureHolder&) = delete;
    TextureHolder& operator=(const TextureHolder&) = delete;
    virtual ~TextureHolder();

    // Each releases the texture held before. loadFile tells the user when the file cannot be
    // made into a texture; the others fail silently.
    bool loadFile(const char* path, int mipLevels, D3DFORMAT format);
    bool tryLoadFile(const char* path, int mipLevels, D3DFORMAT format);
    // The image must hold 3 bytes per pixel; it reaches the loader as a BMP file in memory.
    bool loadImage(const Image& image, int mipLevels, D3DFORMAT format);

    IDirect3DTexture8* texture;

private:
    void release();
};
