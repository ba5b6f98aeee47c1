// The texture and surface formats the layer stores: bytes per texel and how each is handed to
// GL so that sampling returns the format's own channels.
#pragma once

#include <d3d8.h>
#include <epoxy/gl.h>

struct PixelFormat {
  D3DFORMAT format;
  UINT bytesPerPixel;
  GLenum internalFormat;
  GLenum uploadFormat;
  GLenum uploadType;
  GLint swizzle[4];  // where sampled r, g, b, a come from
};

// Null for a format the layer does not store.
const PixelFormat* findPixelFormat(D3DFORMAT format);
