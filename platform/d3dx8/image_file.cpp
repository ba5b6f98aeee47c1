// Picks the decoder for a picture file by its signature.
#include <cstring>

#include "image_decoders.h"

// Compares the first bytes with each known signature, checking the length before each comparison,
// and passes the whole buffer to the chosen decoder, whose result is returned as it is.
bool decodeImageFile(const uint8_t* data, size_t size, DecodedImage& image) {
  if (data == nullptr) return false;
  const auto startsWith = [&](const char* signature, size_t length) {
    return size >= length && std::memcmp(data, signature, length) == 0;
  };
  if (startsWith("BM", 2)) return decodeBmp(data, size, image);
  if (startsWith("DDS ", 4)) return decodeDds(data, size, image);
  if (startsWith("\xFF\xD8", 2)) return decodeJpeg(data, size, image);
  return decodeTga(data, size, image);
}
