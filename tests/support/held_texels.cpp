/*
 * Reads one texture level back through GL: the storage gives its size and format, the format table
 * gives the matching transfer layout, and a temporary binding lets GL copy the texels out. A null
 * texture, a failed describe or an unknown format gives an empty result.
 */
#include "held_texels.h"

#include <epoxy/gl.h>

#include "pixel_formats.h"
#include "textures.h"

std::vector<uint8_t> heldTexels(IDirect3DBaseTexture8* texture, UINT level, D3DCUBEMAP_FACES face) {
  const TextureStorage* storage = texture ? textureStorageOf(texture) : nullptr;
  D3DSURFACE_DESC desc{};
  if (storage == nullptr || FAILED(storage->describe(level, &desc))) return {};
  const PixelFormat* format = findPixelFormat(desc.Format);
  if (format == nullptr) return {};
  std::vector<uint8_t> bytes(size_t(desc.Width) * desc.Height * format->bytesPerPixel);
  const bool cube = storage->target() == GL_TEXTURE_CUBE_MAP;
  GLint bound = 0;
  // Put back afterwards, so the device's cache of bindings stays true.
  glGetIntegerv(cube ? GL_TEXTURE_BINDING_CUBE_MAP : GL_TEXTURE_BINDING_2D, &bound);
  glBindTexture(storage->target(), storage->name());
  // The face constants count from 0 in GL's own order, so positive Y (2) becomes
  // GL_TEXTURE_CUBE_MAP_POSITIVE_Y.
  glGetTexImage(cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D, GLint(level),
                format->uploadFormat, format->uploadType, bytes.data());
  glBindTexture(storage->target(), GLuint(bound));
  return bytes;
}
