// Texture storage, locking and upload.
#include "textures.h"

#include "call_log.h"
#include "d3d8_hooks.h"
#include "device.h"
#include "memory_use.h"

namespace {

// Keeps each mip level of a texture in system memory and copies it into one GL texture. Creation
// checks the request, sizes the levels and uploads them zeroed; after that a lock hands out a
// pointer into the stored texels, and the matching unlock sends the whole level to GL unless the
// lock was read-only. An update copies the texels of another storage and uploads them the same
// way. An upload writes to whichever texture is bound, so its callers first make the context
// current and bind their own. Plain and cube textures share this storage and differ in face count.
bool uploadsRunOutOfMemory = false;

// Whether GL ran out of memory since the last look (a texture the driver could not store then
// samples as incomplete); any other error is the debug output's to report.
bool outOfMemory() {
  bool out = uploadsRunOutOfMemory;
  // Several errors can be pending at once, so they are drained until GL reports none. The limit of
  // 8 ends the loop even if glGetError keeps returning an error.
  for (int pending = 0; pending < 8; ++pending) {
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) break;
    out = out || error == GL_OUT_OF_MEMORY;
  }
  return out;
}

}  // namespace

// The flag stays set until this is called with false. Uploads still reach GL meanwhile, but each
// one reports failure.
void d3d8RunTextureUploadsOutOfMemory(bool out) { uploadsRunOutOfMemory = out; }

HRESULT TextureStorage::create(Device& device, const char* call, UINT width, UINT height,
                               UINT levelsWanted, DWORD usageFlags, D3DFORMAT formatWanted,
                               D3DPOOL poolWanted, int faces) {
  // The checks come before any GL object is made, so a refused request leaves the texture name 0
  // and destroy() has nothing to delete.
  format = findPixelFormat(formatWanted);
  if (!format) return failCall(call, D3DERR_INVALIDCALL, "format not supported for textures");
  if (usageFlags & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL))
    return failCall(call, D3DERR_INVALIDCALL, "render-target and depth textures are not supported");
  if (poolWanted > D3DPOOL_SYSTEMMEM) return failCall(call, D3DERR_INVALIDCALL, "unknown pool");
  const DWORD maxSize = device.caps().MaxTextureWidth;
  if (width == 0 || height == 0 || width > maxSize || height > maxSize)
    return failCall(call, D3DERR_INVALIDCALL, "size is zero or above the device's limit");
  DWORD fullChain = 1;
  // Counts the halvings of the longer side down to 1, plus the top level: 256 × 64 takes 8
  // halvings, so the full chain has 9 levels.
  for (UINT size = width > height ? width : height; size > 1; size >>= 1) ++fullChain;
  if (levelsWanted > fullChain) return failCall(call, D3DERR_INVALIDCALL, "more levels than the chain has");
  usage = usageFlags;
  pool = poolWanted;
  levels = levelsWanted == 0 ? fullChain : levelsWanted;
  faceCount = faces;
  images.resize(static_cast<size_t>(faces) * levels);
  for (int face = 0; face < faces; ++face) {
    for (DWORD level = 0; level < levels; ++level) {
      // Levels of one face lie together: with 9 levels, face 2 level 3 is at 2 * 9 + 3 = 21.
      Level& image = images[face * levels + level];
      // The shorter side reaches 0 before the chain ends and is held at 1: for 256 × 64, level 7
      // is 2 × 1 and level 8 is 1 × 1.
      image.width = width >> level ? width >> level : 1;
      image.height = height >> level ? height >> level : 1;
      image.texels.assign(static_cast<size_t>(image.width) * image.height * format->bytesPerPixel, 0);
    }
  }
  device.makeCurrent();
  glGenTextures(1, &texture);
  countGlObjectMade(GlObjectKind::Texture);
  const GLenum bindTarget = target();
  device.bindTextureToFill(bindTarget, texture);
  glTexParameteri(bindTarget, GL_TEXTURE_BASE_LEVEL, 0);
  // GL's default maximum level is far above a real chain, and a texture missing levels up to it is
  // incomplete under mipmap filtering. Ending at levels - 1 makes a shortened chain complete.
  glTexParameteri(bindTarget, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
  if (device.capabilities().desktopTextureFormats)
    glTexParameteriv(bindTarget, GL_TEXTURE_SWIZZLE_RGBA, format->swizzle);
  // Each level of each face gets its GL storage here, filled with zeros, so the texture is
  // complete before its first lock. On failure the name stays set, and destroy() still deletes it.
  for (int face = 0; face < faces; ++face)
    for (DWORD level = 0; level < levels; ++level)
      if (!upload(device, face, level))
        return failCall(call, D3DERR_OUTOFVIDEOMEMORY, "the GL driver has no memory for the texture");
  return D3D_OK;
}

void TextureStorage::destroy(Device& device) {
  if (!texture) return;
  device.makeCurrent();
  // Runs before the delete, because GL may give a freed name to the next texture that is
  // generated.
  device.gl().forgetTexture(texture);
  glDeleteTextures(1, &texture);
  countGlObjectDeleted(GlObjectKind::Texture);
  texture = 0;
}

TextureStorage::Level* TextureStorage::find(int face, UINT level) {
  // Lock and unlock rely on this for range checks; a face or level outside the storage gives null.
  if (face < 0 || face >= faceCount || level >= levels) return nullptr;
  return &images[face * levels + level];
}

HRESULT TextureStorage::lock(int face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                             DWORD flags) {
  Level* image = find(face, level);
  if (!image || !locked) return failCall("LockRect", D3DERR_INVALIDCALL, "no such level or no result");
  // Default-pool textures live where the processor cannot reach them; only dynamic ones lock.
  const bool dynamic = (usage & D3DUSAGE_DYNAMIC) != 0;
  if (pool == D3DPOOL_DEFAULT && !dynamic)
    return failCall("LockRect", D3DERR_INVALIDCALL, "default-pool textures cannot be locked");
  if ((flags & D3DLOCK_DISCARD) && !dynamic)
    return failCall("LockRect", D3DERR_INVALIDCALL, "discarding is only for dynamic textures");
  if (image->locked) return failCall("LockRect", D3DERR_INVALIDCALL, "level is already locked");
  size_t offset = 0;
  const UINT pitch = image->width * format->bytesPerPixel;
  if (rect) {
    // Right and bottom are exclusive and may equal the level's size. Empty and reversed rectangles
    // are refused too, and the negative checks come before the casts to unsigned.
    if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
        static_cast<UINT>(rect->right) > image->width || static_cast<UINT>(rect->bottom) > image->height)
      return failCall("LockRect", D3DERR_INVALIDCALL, "rectangle outside the level");
    // The pitch stays that of the whole level, even for a rectangle. At 64 texels of 4 bytes the
    // pitch is 256, so left 8, top 2 starts at 2 * 256 + 8 * 4 = 544.
    offset = static_cast<size_t>(rect->top) * pitch + static_cast<size_t>(rect->left) * format->bytesPerPixel;
  }
  // Set only after every check has passed, so a refused lock leaves the level as it was.
  image->locked = true;
  image->readOnly = (flags & D3DLOCK_READONLY) != 0;
  locked->Pitch = static_cast<INT>(pitch);
  locked->pBits = image->texels.data() + offset;
  return D3D_OK;
}

HRESULT TextureStorage::unlock(Device& device, int face, UINT level) {
  Level* image = find(face, level);
  if (!image || !image->locked) return failCall("UnlockRect", D3DERR_INVALIDCALL, "level is not locked");
  image->locked = false;
  // Texels written under a read-only lock are not sent to GL by this unlock.
  if (image->readOnly) return D3D_OK;
  device.makeCurrent();
  device.bindTextureToFill(target(), texture);
  if (!upload(device, face, level))
    return failCall("UnlockRect", D3DERR_INVALIDCALL, "the GL driver has no memory for the level");
  return D3D_OK;
}

bool TextureStorage::upload(const Device& device, int face, UINT level) {
  const Level& image = images[face * levels + level];
  // Rows go up top first, so the platform's v = 0 at the top row is GL's t = 0.
  const GLenum imageTarget = faceCount == 6 ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
  const auto width = static_cast<GLsizei>(image.width), height = static_cast<GLsizei>(image.height);
  if (device.capabilities().desktopTextureFormats) {
    glTexImage2D(imageTarget, static_cast<GLint>(level), static_cast<GLint>(format->internalFormat), width,
                 height, 0, format->uploadFormat, format->uploadType, image.texels.data());
    return !outOfMemory();
  }
  const PortableUpload& portable = format->portable;
  // Holds the rewritten texels when the format needs a conversion; it must outlive the
  // glTexImage2D call, which reads from it.
  std::vector<BYTE> converted;
  glTexImage2D(imageTarget, static_cast<GLint>(level), static_cast<GLint>(portable.internalFormat), width, height,
               0, portable.uploadFormat, portable.uploadType, portableTexels(*format, image.texels, converted).data());
  return !outOfMemory();
}

HRESULT TextureStorage::describe(UINT level, D3DSURFACE_DESC* desc) const {
  if (level >= levels || !desc) return failCall("GetLevelDesc", D3DERR_INVALIDCALL, "no such level");
  // The index is that of face 0, which serves for every face because create() gives them all the
  // same sizes.
  const Level& image = images[level];
  desc->Format = format->format;
  desc->Type = D3DRTYPE_SURFACE;
  desc->Usage = usage;
  desc->Pool = pool;
  desc->Size = image.width * image.height * format->bytesPerPixel;
  desc->MultiSampleType = D3DMULTISAMPLE_NONE;
  desc->Width = image.width;
  desc->Height = image.height;
  return D3D_OK;
}

HRESULT TextureStorage::update(Device& device, const TextureStorage& source) {
  if (source.pool != D3DPOOL_SYSTEMMEM || pool != D3DPOOL_DEFAULT)
    return failCall("UpdateTexture", D3DERR_INVALIDCALL,
                    "source not in system memory or target not in the default pool");
  if (source.faceCount != faceCount || source.format != format)
    return failCall("UpdateTexture", D3DERR_INVALIDCALL, "textures differ in type or format");
  if (source.levels < levels)
    return failCall("UpdateTexture", D3DERR_INVALIDCALL, "source has fewer levels than the target");
  // The chains are matched from their smallest levels up: the target's level i is the
  // source's level i + skipped, and each pair must have one size.
  const DWORD skipped = source.levels - levels;
  for (DWORD level = 0; level < levels; ++level) {
    const Level& from = source.images[level + skipped];
    const Level& to = images[level];
    if (from.width != to.width || from.height != to.height)
      return failCall("UpdateTexture", D3DERR_INVALIDCALL, "matching levels differ in size");
  }
  // Checked for all faces before the first copy, so a locked source level leaves the target
  // unchanged.
  for (int face = 0; face < faceCount; ++face)
    for (DWORD level = 0; level < levels; ++level)
      if (source.images[face * source.levels + level + skipped].locked)
        return failCall("UpdateTexture", D3DERR_INVALIDCALL, "a source level is locked");
  device.makeCurrent();
  device.bindTextureToFill(target(), texture);
  for (int face = 0; face < faceCount; ++face) {
    for (DWORD level = 0; level < levels; ++level) {
      // Each side uses its own level count as the stride, since the source may have more levels
      // per face.
      images[face * levels + level].texels =
          source.images[face * source.levels + level + skipped].texels;
      if (!upload(device, face, level))
        return failCall("UpdateTexture", D3DERR_INVALIDCALL, "the GL driver has no memory for the texture");
    }
  }
  return D3D_OK;
}

// TextureStorage has no destructor of its own, so its owner must release the GL texture here.
Texture::~Texture() { storage.destroy(device); }

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) { return storage.describe(level, desc); }

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  return storage.lock(0, level, locked, rect, flags);
}

HRESULT Texture::UnlockRect(UINT level) { return storage.unlock(device, 0, level); }

CubeTexture::~CubeTexture() { storage.destroy(device); }

HRESULT CubeTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
  return storage.describe(level, desc);
}

HRESULT CubeTexture::LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked,
                              const RECT* rect, DWORD flags) {
  // The face is not checked here; find() refuses a value outside 0 to 5.
  return storage.lock(static_cast<int>(face), level, locked, rect, flags);
}

HRESULT CubeTexture::UnlockRect(D3DCUBEMAP_FACES face, UINT level) {
  return storage.unlock(device, static_cast<int>(face), level);
}

TextureStorage* textureStorageOf(IDirect3DBaseTexture8* texture) {
  // The casts test the object's real class, so a null pointer or another implementation of the
  // interface ends in null.
  if (auto* plain = dynamic_cast<Texture*>(texture)) return &plain->storage;
  if (auto* cube = dynamic_cast<CubeTexture*>(texture)) return &cube->storage;
  return nullptr;
}
