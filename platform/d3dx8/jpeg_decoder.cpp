// JPEG files through libjpeg, with an error manager that returns control here instead of ending
// the process.
#include <csetjmp>
#include <cstdio>

#include "image_decoders.h"
#include "jpeg_errors.h"

namespace {

// Everything that must survive a longjmp lives outside the function that calls setjmp.
bool decodeWithLibrary(jpeg_decompress_struct& info, JpegErrors& errors,
                       const uint8_t* data, size_t size, DecodedImage& image,
                       std::vector<uint8_t>& row) {
  if (setjmp(errors.escape)) return false;
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
  if (!acceptableImageSize(info.image_width, info.image_height)) return false;
  const bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
  info.out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_start_decompress(&info);
  const uint32_t components = uint32_t(info.output_components);
  if (components != (grey ? 1u : 3u)) return false;

  row.resize(size_t(info.output_width) * components);
  JSAMPROW rows[1] = {row.data()};
  // The first row is decoded before the picture is allocated (and zeroed): a file whose data
  // ends after its header costs no more than the header, whatever size it claims.
  if (jpeg_read_scanlines(&info, rows, 1) != 1) return false;
  allocateImage(image, info.output_width, info.output_height, 1);
  image.fileKind = SourceFileKind::Jpg;
  image.mipLevelsInFile = 1;
  image.sourceFormat = grey ? SourceFormat::L8 : SourceFormat::R8G8B8;
  for (uint32_t y = 0;; ++y) {
    uint8_t* target = image.pixel(0, 0, y);
    for (uint32_t x = 0; x < image.width; ++x, target += 4) {
      const uint8_t* source = row.data() + x * components;
      target[0] = source[0];
      target[1] = source[grey ? 0 : 1];
      target[2] = source[grey ? 0 : 2];
      target[3] = 0xFF;
    }
    if (info.output_scanline == info.output_height) break;
    if (jpeg_read_scanlines(&info, rows, 1) != 1) return false;
  }
  jpeg_finish_decompress(&info);
  return true;
}

}  // namespace

bool decodeJpeg(const uint8_t* data, size_t size, DecodedImage& image) {
  if (size < 2 || data[0] != 0xFF || data[1] != 0xD8) return false;
  jpeg_decompress_struct info{};
  JpegErrors errors;
  info.err = installJpegErrors(errors, false);
  std::vector<uint8_t> row;
  bool decoded = false;
  try {
    decoded = decodeWithLibrary(info, errors, data, size, image, row);
  } catch (...) {
    jpeg_destroy_decompress(&info);
    throw;
  }
  // Safe after a failure at any step, even inside the library's own creation.
  jpeg_destroy_decompress(&info);
  return decoded;
}
