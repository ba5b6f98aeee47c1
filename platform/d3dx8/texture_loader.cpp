// The texture loaders: a picture file, from disk or from memory, is decoded, colour-keyed,
// scaled to the texture's size, filtered down its mip chain and written level by level through
// the device's own texture interface (for the default pool, through a system-memory copy).
#include <d3dx8.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "image_decoders.h"
#include "image_resample.h"
#include "texel_packing.h"

namespace {

// No valid picture file comes near this size; larger files are not read at all.
constexpr long maxFileBytes = 1L << 30;

// Turns a picture in memory into a filled texture or cube texture. The entry points pack their
// arguments into LoadSettings and go through guardedLoad to createTexture or createCubeTexture;
// the file variant first reads the whole file, then calls the in-memory one. Both creators decode
// the picture, settle size and level count from the device limits, create the texture in the first
// format that works, and fill it. A Held owns the new texture until the last step has succeeded,
// so a failure releases it and the caller's pointer stays null.
struct LoadSettings {
  // Width and height may each be 0 or D3DX_DEFAULT, which takes that dimension from the picture.
  UINT width;
  UINT height;
  UINT mipLevels;
  // Applies to the texture handed to the caller; the system-memory twin is created with usage 0.
  DWORD usage;
  D3DFORMAT format;
  D3DPOOL pool;
  // Used for level 0, whereas mipFilter makes the levels below it.
  DWORD filter;
  DWORD mipFilter;
  // 0 switches colour keying off.
  D3DCOLOR colorKey;
};

// Both 0 and D3DX_DEFAULT mean "not given". For a level count the same test selects the full mip
// chain.
bool takenFromFile(UINT value) { return value == 0 || value == D3DX_DEFAULT; }

// The low 16 bits hold one filter kind and the high bits hold flags. Box with dither passes; a
// kind of 0 or an unknown flag does not.
bool validFilter(DWORD filter) {
  if (filter == D3DX_DEFAULT) return true;
  const DWORD kind = filter & 0xFFFF;
  const DWORD flags = filter & ~DWORD(0xFFFF);
  return kind >= D3DX_FILTER_NONE && kind <= D3DX_FILTER_BOX &&
         (flags & ~DWORD(D3DX_FILTER_MIRROR | D3DX_FILTER_DITHER)) == 0;
}

// No filter places the picture at the top left over transparent black; point takes the pixel
// under each centre; the others, and the default mip filter, average by area.
void scalePicture(DWORD filter, const std::vector<uint8_t>& source, UINT sourceWidth,
                  UINT sourceHeight, std::vector<uint8_t>& target, UINT width, UINT height) {
  // The buffer is reused from level to level, so old pixels must be cleared as well as the size
  // set. The zeros are what shows wherever the picture does not reach.
  target.assign(size_t(width) * height * 4, 0);
  // D3DX_DEFAULT has to be tested before masking, since its low 16 bits are not a filter kind.
  const DWORD kind = filter == D3DX_DEFAULT ? D3DX_FILTER_BOX : filter & 0xFFFF;
  // At equal sizes every filter comes down to a plain copy.
  if (kind == D3DX_FILTER_NONE || (width == sourceWidth && height == sourceHeight)) {
    // Copies the overlap alone. A 64 x 32 picture in a 32 x 64 level gives 32 columns and 32 rows,
    // and the lower 32 rows stay transparent black.
    const UINT columns = width < sourceWidth ? width : sourceWidth;
    const UINT rows = height < sourceHeight ? height : sourceHeight;
    // Source and target rows have different lengths, so each side steps by its own width.
    for (UINT y = 0; y < rows; ++y)
      std::memcpy(&target[size_t(y) * width * 4], &source[size_t(y) * sourceWidth * 4],
                  size_t(columns) * 4);
  } else if (kind == D3DX_FILTER_POINT) {
    resamplePoint(source.data(), sourceWidth, sourceHeight, target.data(), width, height);
  } else {
    // Linear, triangle and box requests all end here.
    resampleBox(source.data(), sourceWidth, sourceHeight, target.data(), width, height);
  }
}

// Serves the description returned to the caller; the format of the texture itself comes from
// formatCandidates.
D3DFORMAT closestFormat(SourceFormat format) {
  switch (format) {
    case SourceFormat::R8G8B8:
      return D3DFMT_R8G8B8;
    case SourceFormat::X8R8G8B8:
      return D3DFMT_X8R8G8B8;
    case SourceFormat::A8R8G8B8:
      return D3DFMT_A8R8G8B8;
    case SourceFormat::X1R5G5B5:
      return D3DFMT_X1R5G5B5;
    case SourceFormat::A1R5G5B5:
      return D3DFMT_A1R5G5B5;
    case SourceFormat::P8:
      return D3DFMT_P8;
    case SourceFormat::L8:
      return D3DFMT_L8;
  }
  return D3DFMT_UNKNOWN;
}

// The requested format first, then the nearest ones the loader can fill. A request naming no
// format the loader fills is answered from the picture: alpha if it has any or is keyed.
std::vector<D3DFORMAT> formatCandidates(D3DFORMAT requested, bool pictureHasAlpha) {
  // Each list holds formats that texelBytes knows, because fillLevels refuses any other. A request
  // for A8R8G8B8 does not fall back to 16 bits, while the other named formats accept that as their
  // last or first choice.
  switch (requested) {
    case D3DFMT_R8G8B8:
      return {D3DFMT_R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_R5G6B5};
    case D3DFMT_X8R8G8B8:
      return {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_R8G8B8, D3DFMT_R5G6B5};
    case D3DFMT_A8R8G8B8:
      return {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8};
    case D3DFMT_R5G6B5:
      return {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_R8G8B8};
    default:
      if (pictureHasAlpha) return {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8};
      return {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_R8G8B8};
  }
}

// Judged by the file's format, not its pixels: an A8R8G8B8 picture that is opaque throughout still
// counts as having alpha.
bool pictureHasAlpha(const DecodedImage& image, D3DCOLOR colorKey) {
  return colorKey != 0 || image.sourceFormat == SourceFormat::A8R8G8B8 ||
         image.sourceFormat == SourceFormat::A1R5G5B5;
}

// Asks the Direct3D object whether the adapter takes the format; when the device cannot say,
// creating the texture decides.
bool deviceOffers(IDirect3DDevice8* device, D3DFORMAT format, DWORD usage,
                  D3DRESOURCETYPE type) {
  // GetDirect3D adds a reference, which is given back below once the question has been answered.
  IDirect3D8* direct3d = nullptr;
  if (FAILED(device->GetDirect3D(&direct3d)) || direct3d == nullptr) return true;
  bool offered = true;
  D3DDISPLAYMODE mode{};
  // If the display mode cannot be read, offered stays true and the format is still tried.
  if (SUCCEEDED(device->GetDisplayMode(&mode)))
    offered = SUCCEEDED(direct3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL,
                                                    mode.Format, usage, type, format));
  direct3d->Release();
  return offered;
}

// 100 becomes 128, 64 stays 64 and 0 becomes 1. The value must not exceed 2^31: the shift would
// wrap to 0 and the loop would not end.
UINT roundUpToPowerOfTwo(UINT value) {
  UINT power = 1;
  while (power < value) power <<= 1;
  return power;
}

// The texture size the device can hold for the requested one.
void fitToDevice(const D3DCAPS8& caps, bool cube, UINT& width, UINT& height) {
  // The order matters: rounding first, then squaring, which keeps a power of two, then the caps.
  // On a device wanting both, 100 x 60 becomes 128 x 64, then 128 x 128.
  if (caps.TextureCaps & (cube ? D3DPTEXTURECAPS_CUBEMAP_POW2 : D3DPTEXTURECAPS_POW2)) {
    width = roundUpToPowerOfTwo(width);
    height = roundUpToPowerOfTwo(height);
  }
  // The larger side wins, so squaring does not lose detail. Cube faces skip this, as the caller
  // passes the same edge twice.
  if (!cube && (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY))
    width = height = width > height ? width : height;
  // A reported maximum of 0 is taken as no limit.
  if (caps.MaxTextureWidth != 0 && width > caps.MaxTextureWidth) width = caps.MaxTextureWidth;
  if (caps.MaxTextureHeight != 0 && height > caps.MaxTextureHeight)
    height = caps.MaxTextureHeight;
}

// With a full chain of 9 levels, a request for 4 gives 4, while 0 or 20 gives 9. A device without
// mipmaps gets 1 whatever was asked.
UINT levelCount(UINT requested, UINT width, UINT height, bool deviceHasMips) {
  const UINT full = fullMipChainLength(width, height);
  if (!deviceHasMips) return 1;
  return takenFromFile(requested) || requested > full ? full : requested;
}

// Describes the picture as it was in the file, not the texture made from it. The caller may pass
// null, and a failed load leaves the structure untouched because this runs after the last step
// that can fail.
void describeSource(const DecodedImage& image, D3DXIMAGE_INFO* info) {
  if (info == nullptr) return;
  info->Width = image.width;
  info->Height = image.height;
  info->Depth = 1;
  info->MipLevels = image.mipLevelsInFile;
  info->Format = closestFormat(image.sourceFormat);
  info->ResourceType = image.faceCount == 6 ? D3DRTYPE_CUBETEXTURE : D3DRTYPE_TEXTURE;
  switch (image.fileKind) {
    case SourceFileKind::Bmp:
      info->ImageFileFormat = D3DXIFF_BMP;
      break;
    case SourceFileKind::Jpg:
      info->ImageFileFormat = D3DXIFF_JPG;
      break;
    case SourceFileKind::Tga:
      info->ImageFileFormat = D3DXIFF_TGA;
      break;
    case SourceFileKind::Dds:
      info->ImageFileFormat = D3DXIFF_DDS;
      break;
  }
}

// Releases a device object on every early return.
template <typename Interface>
struct Held {
  // The creation calls write straight into this pointer, and from then on the reference belongs to
  // this object.
  Interface* object = nullptr;
  ~Held() {
    if (object != nullptr) object->Release();
  }
  // Hands the reference to the caller; the destructor then finds null and releases nothing.
  Interface* take() {
    Interface* taken = object;
    object = nullptr;
    return taken;
  }
};

// Fills every level of one texture (or one cube face) from the picture: level 0 scaled with
// the filter, each further level from the one above with the mip filter. The level sizes and
// the format are the ones the texture reports.
template <typename Texture, typename Lock, typename Unlock>
HRESULT fillLevels(Texture* texture, const DecodedImage& image, uint32_t face,
                   const LoadSettings& settings, Lock lock, Unlock unlock) {
  // A working copy, because this buffer is replaced after each level while the decoded picture
  // stays unchanged.
  std::vector<uint8_t> above(image.face(face), image.face(face) + image.faceBytes());
  UINT aboveWidth = image.width, aboveHeight = image.height;
  std::vector<uint8_t> level;
  const DWORD levels = texture->GetLevelCount();
  for (DWORD index = 0; index < levels; ++index) {
    D3DSURFACE_DESC desc{};
    HRESULT result = texture->GetLevelDesc(index, &desc);
    if (FAILED(result)) return result;
    // packRow writes nothing for a format it does not know, so such a level would be left unfilled
    // without any error.
    if (texelBytes(desc.Format) == 0) return D3DERR_INVALIDCALL;
    // Level 0 is scaled from the picture itself. For later levels, above holds the previous level
    // and its size.
    scalePicture(index == 0 ? settings.filter : settings.mipFilter, above, aboveWidth,
                 aboveHeight, level, desc.Width, desc.Height);
    D3DLOCKED_RECT locked{};
    result = lock(index, locked);
    if (FAILED(result)) return result;
    // Rows are placed by the locked pitch, which may be larger than the pixel bytes: five R8G8B8
    // pixels take 15 bytes, but the next row may start at 16.
    for (UINT y = 0; y < desc.Height; ++y)
      packRow(&level[size_t(y) * desc.Width * 4], desc.Width, desc.Format,
              static_cast<uint8_t*>(locked.pBits) + ptrdiff_t(y) * locked.Pitch);
    // Nothing returns between lock and unlock, so a successful lock is paired with its unlock.
    unlock(index);
    // The next level is made from these 8-bit channels, not from the packed texels, so rounding to
    // R5G6B5 does not build up down the chain. Swapping also saves a copy.
    above.swap(level);
    aboveWidth = desc.Width;
    aboveHeight = desc.Height;
  }
  return D3D_OK;
}

// Default-pool textures cannot be locked: their levels are filled in a system-memory twin of
// the same size, levels and format and handed over with UpdateTexture.
template <typename Texture, typename CreateStaging, typename Fill>
HRESULT fillTexture(IDirect3DDevice8* device, Texture* target, D3DPOOL pool,
                    CreateStaging createStaging, Fill fill) {
  if (pool != D3DPOOL_DEFAULT) return fill(target);
  // The twin is modelled on what the target reports, because UpdateTexture needs both to have the
  // same format.
  D3DSURFACE_DESC desc{};
  HRESULT result = target->GetLevelDesc(0, &desc);
  if (FAILED(result)) return result;
  // Released on return, whether or not the transfer succeeded.
  Held<Texture> staging;
  result = createStaging(desc, target->GetLevelCount(), &staging.object);
  if (FAILED(result)) return result;
  result = fill(staging.object);
  if (FAILED(result)) return result;
  return device->UpdateTexture(staging.object, target);
}

// Sizes beyond the picture limits are refused here already, before any rounding to the
// device's needs; their product is checked once the size is known. The default picture filter
// is a triangle filter with dithering, which is not provided here (the default mip filter is
// the box filter, which is).
bool validSettings(IDirect3DDevice8* device, const void* data, UINT size,
                   const LoadSettings& settings) {
  // The default filter is ruled out here for the picture alone, since validFilter accepts it for
  // the mip filter too. takenFromFile must be asked before the limit, or D3DX_DEFAULT would be
  // refused as a huge size.
  return device != nullptr && data != nullptr && size != 0 && settings.filter != D3DX_DEFAULT &&
         validFilter(settings.filter) &&
         validFilter(settings.mipFilter) &&
         (takenFromFile(settings.width) || settings.width <= maxImageDimension) &&
         (takenFromFile(settings.height) || settings.height <= maxImageDimension);
}

// Checks the arguments, decodes and keys the picture, and reads the device's limits.
HRESULT preparePicture(IDirect3DDevice8* device, const void* data, UINT size,
                       const LoadSettings& settings, DecodedImage& image, D3DCAPS8& caps) {
  if (!validSettings(device, data, size, settings)) return D3DERR_INVALIDCALL;
  if (!decodeImageFile(static_cast<const uint8_t*>(data), size, image))
    return D3DXERR_INVALIDDATA;
  // Keying comes before scaling so that the key is compared with the file's own colours, not with
  // blends of neighbouring pixels. The count covers all faces and is computed in 64 bits.
  if (settings.colorKey != 0)
    applyColourKey(image.rgba.data(), uint64_t(image.width) * image.height * image.faceCount,
                   settings.colorKey);
  return device->GetDeviceCaps(&caps);
}

// Creates the texture in the first candidate format the device offers and accepts.
template <typename Create>
HRESULT createInNearestFormat(IDirect3DDevice8* device, const LoadSettings& settings,
                              const DecodedImage& image, D3DRESOURCETYPE type, Create create) {
  // This is the result when the device offers none of the candidates. Otherwise the caller gets
  // the error of the last creation tried.
  HRESULT result = D3DERR_NOTAVAILABLE;
  for (D3DFORMAT format :
       formatCandidates(settings.format, pictureHasAlpha(image, settings.colorKey))) {
    if (!deviceOffers(device, format, settings.usage, type)) continue;
    result = create(format);
    if (SUCCEEDED(result)) break;
  }
  return result;
}

HRESULT createTexture(IDirect3DDevice8* device, const void* data, UINT size,
                      const LoadSettings& settings, D3DXIMAGE_INFO* info,
                      IDirect3DTexture8** texture) {
  DecodedImage image;
  D3DCAPS8 caps{};
  HRESULT result = preparePicture(device, data, size, settings, image, caps);
  if (FAILED(result)) return result;

  // Each dimension is settled separately: a 256 x 256 picture with width 0 and height 128
  // requested gives 256 x 128.
  UINT width = takenFromFile(settings.width) ? image.width : settings.width;
  UINT height = takenFromFile(settings.height) ? image.height : settings.height;
  fitToDevice(caps, false, width, height);
  // Checked after fitting, since rounding and squaring can enlarge the size. The level count below
  // also needs the final size.
  if (!acceptableImageSize(width, height)) return D3DERR_INVALIDCALL;
  const UINT levels = levelCount(settings.mipLevels, width, height,
                                 caps.TextureCaps & D3DPTEXTURECAPS_MIPMAP);
  Held<IDirect3DTexture8> created;
  // Called once per candidate format until one succeeds; size, levels, usage and pool stay the
  // same throughout.
  result = createInNearestFormat(device, settings, image, D3DRTYPE_TEXTURE, [&](D3DFORMAT f) {
    return device->CreateTexture(width, height, levels, settings.usage, f, settings.pool,
                                 &created.object);
  });
  if (FAILED(result)) return result;

  result = fillTexture(
      device, created.object, settings.pool,
      [&](const D3DSURFACE_DESC& desc, UINT count, IDirect3DTexture8** staging) {
        // The usage is 0 because flags such as render target belong to the default pool and would
        // be refused in system memory.
        return device->CreateTexture(desc.Width, desc.Height, count, 0, desc.Format,
                                     D3DPOOL_SYSTEMMEM, staging);
      },
      [&](IDirect3DTexture8* target) {
        // Reads face 0, so a six-face picture loaded as a plain texture contributes its first
        // face.
        return fillLevels(
            target, image, 0, settings,
            [&](UINT level, D3DLOCKED_RECT& locked) {
              // A null rectangle locks the whole level.
              return target->LockRect(level, &locked, nullptr, 0);
            },
            [&](UINT level) { target->UnlockRect(level); });
      });
  if (FAILED(result)) return result;
  // From here on nothing can fail, so the caller's outputs are written together.
  describeSource(image, info);
  *texture = created.take();
  return D3D_OK;
}

HRESULT createCubeTexture(IDirect3DDevice8* device, const void* data, UINT size,
                          const LoadSettings& settings, D3DXIMAGE_INFO* info,
                          IDirect3DCubeTexture8** texture) {
  DecodedImage image;
  D3DCAPS8 caps{};
  HRESULT result = preparePicture(device, data, size, settings, image, caps);
  if (FAILED(result)) return result;
  // A picture without six faces is refused before any device object has been created.
  if (image.faceCount != 6) return D3DXERR_INVALIDDATA;

  // The width alone is read, as the entry point stores the cube's edge in both dimensions.
  UINT edge = takenFromFile(settings.width) ? image.width : settings.width;
  UINT edgeHeight = edge;
  fitToDevice(caps, true, edge, edgeHeight);
  // The device may cap width and height differently. An edge of 1024 with limits of 1024 x 512
  // comes back as 1024 and 512, and the smaller one fits both.
  if (edgeHeight < edge) edge = edgeHeight;
  if (!acceptableImageSize(edge, edge)) return D3DERR_INVALIDCALL;
  // Cube maps have a mipmap capability bit of their own.
  const UINT levels =
      levelCount(settings.mipLevels, edge, edge, caps.TextureCaps & D3DPTEXTURECAPS_MIPCUBEMAP);
  Held<IDirect3DCubeTexture8> created;
  result = createInNearestFormat(device, settings, image, D3DRTYPE_CUBETEXTURE,
                                 [&](D3DFORMAT f) {
                                   return device->CreateCubeTexture(edge, levels, settings.usage,
                                                                    f, settings.pool,
                                                                    &created.object);
                                 });
  if (FAILED(result)) return result;

  result = fillTexture(
      device, created.object, settings.pool,
      [&](const D3DSURFACE_DESC& desc, UINT count, IDirect3DCubeTexture8** staging) {
        return device->CreateCubeTexture(desc.Width, count, 0, desc.Format, D3DPOOL_SYSTEMMEM,
                                         staging);
      },
      [&](IDirect3DCubeTexture8* target) {
        // The same index selects the face in the picture and in the texture. Each face gets its
        // whole mip chain before the next one starts.
        for (uint32_t face = 0; face < 6; ++face) {
          const auto faceType = D3DCUBEMAP_FACES(face);
          const HRESULT filled = fillLevels(
              target, image, face, settings,
              [&](UINT level, D3DLOCKED_RECT& locked) {
                return target->LockRect(faceType, level, &locked, nullptr, 0);
              },
              [&](UINT level) { target->UnlockRect(faceType, level); });
          // The first failing face ends the load, and the half-filled texture is released by its
          // Held.
          if (FAILED(filled)) return filled;
        }
        return D3D_OK;
      });
  if (FAILED(result)) return result;
  describeSource(image, info);
  *texture = created.take();
  return D3D_OK;
}

// Runs a loader with its output cleared first, and reports running out of memory as such.
template <typename Texture, typename Load>
HRESULT guardedLoad(Texture** texture, Load load) {
  // Without an output pointer there is nowhere to put the texture. Otherwise it is cleared before
  // any work, so that a failed load leaves null.
  if (texture == nullptr) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  try {
    return load();
  } catch (const std::bad_alloc&) {
    // Keeps the exception from leaving the API call. Device objects held at that moment are
    // released as the stack unwinds.
    return E_OUTOFMEMORY;
  }
}

}  // namespace

HRESULT WINAPI D3DXCreateTextureFromFileInMemoryEx(LPDIRECT3DDEVICE8 pDevice, LPCVOID pSrcData,
                                                   UINT SrcDataSize, UINT Width, UINT Height,
                                                   UINT MipLevels, DWORD Usage, D3DFORMAT Format,
                                                   D3DPOOL Pool, DWORD Filter, DWORD MipFilter,
                                                   D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo,
                                                   PALETTEENTRY* /*pPalette*/,
                                                   LPDIRECT3DTEXTURE8* ppTexture) {
  // The values must follow the field order of LoadSettings; several neighbours share a type, so a
  // swap would still build.
  const LoadSettings settings{Width, Height, MipLevels, Usage, Format,
                              Pool,  Filter, MipFilter, ColorKey};
  return guardedLoad(ppTexture, [&] {
    return createTexture(pDevice, pSrcData, SrcDataSize, settings, pSrcInfo, ppTexture);
  });
}

HRESULT WINAPI D3DXCreateCubeTextureFromFileInMemoryEx(
    LPDIRECT3DDEVICE8 pDevice, LPCVOID pSrcData, UINT SrcDataSize, UINT Size, UINT MipLevels,
    DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, DWORD Filter, DWORD MipFilter,
    D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* /*pPalette*/,
    LPDIRECT3DCUBETEXTURE8* ppCubeTexture) {
  // The single edge length fills both width and height, so validSettings can check cubes and plain
  // textures alike.
  const LoadSettings settings{Size, Size, MipLevels, Usage, Format,
                              Pool, Filter, MipFilter, ColorKey};
  return guardedLoad(ppCubeTexture, [&] {
    return createCubeTexture(pDevice, pSrcData, SrcDataSize, settings, pSrcInfo, ppCubeTexture);
  });
}

HRESULT WINAPI D3DXCreateTextureFromFileExA(LPDIRECT3DDEVICE8 pDevice, LPCSTR pSrcFile, UINT Width,
                                            UINT Height, UINT MipLevels, DWORD Usage,
                                            D3DFORMAT Format, D3DPOOL Pool, DWORD Filter,
                                            DWORD MipFilter, D3DCOLOR ColorKey,
                                            D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* pPalette,
                                            LPDIRECT3DTEXTURE8* ppTexture) {
  // Repeats the output handling of guardedLoad, since the file steps below can return before the
  // in-memory loader is reached.
  if (ppTexture == nullptr || pSrcFile == nullptr) return D3DERR_INVALIDCALL;
  *ppTexture = nullptr;
  // Closes the file on each return path; the deleter is not run when the open failed.
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(pSrcFile, "rb"), std::fclose);
  if (!file) return D3DXERR_INVALIDDATA;
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return D3DXERR_INVALIDDATA;
  const long length = std::ftell(file.get());
  // The end position is the length. Empty files are refused, and the upper limit lets the size fit
  // in a UINT. Seeking back is needed before the read.
  if (length <= 0 || length > maxFileBytes || std::fseek(file.get(), 0, SEEK_SET) != 0)
    return D3DXERR_INVALIDDATA;
  std::vector<uint8_t> bytes;
  // This allocation happens outside guardedLoad, so it needs a handler of its own.
  try {
    bytes.resize(size_t(length));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  // A short read, as from a file that shrank meanwhile, is treated as bad data and not decoded in
  // part.
  if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
    return D3DXERR_INVALIDDATA;
  // The buffer lives until this call returns, which is long enough because the texture receives
  // its own pixels.
  return D3DXCreateTextureFromFileInMemoryEx(pDevice, bytes.data(), UINT(bytes.size()), Width,
                                             Height, MipLevels, Usage, Format, Pool, Filter,
                                             MipFilter, ColorKey, pSrcInfo, pPalette, ppTexture);
}
