// The texture and surface formats the layer stores: bytes per texel and how each is handed to
// GL so that sampling returns the format's own channels.
#pragma once

#include <d3d8.h>
#include <epoxy/gl.h>

#include <vector>

// How stored texels are rewritten for an ES upload.
enum class UploadConversion { None, SwapRedBlue, SwapRedBlueOpaque, Packed1555, Packed1555Opaque, Packed4444 };

// An upload ES 3.0 and WebGL 2 both take: no BGRA, no reversed packed types, no swizzle.
struct PortableUpload {
  GLenum internalFormat;
  GLenum uploadFormat;
  GLenum uploadType;
  UploadConversion conversion;
};

struct PixelFormat {
  D3DFORMAT format;
  UINT bytesPerPixel;
  GLenum internalFormat;
  GLenum uploadFormat;
  GLenum uploadType;
  GLint swizzle[4];  // where sampled r, g, b, a come from
  PortableUpload portable;
};

// Null for a format the layer does not store.
const PixelFormat* findPixelFormat(D3DFORMAT format);

// The texels as the portable upload takes them (a copy only where they change).
const std::vector<BYTE>& portableTexels(const PixelFormat& format, const std::vector<BYTE>& texels,
                                        std::vector<BYTE>& converted);
