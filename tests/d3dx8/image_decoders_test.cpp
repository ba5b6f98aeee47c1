// The picture decoders on small files built in the test: every layout they accept, and the
// files they must refuse without reading past the data.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>

#include "image_decoders.h"
#include "jpeg_frame_size.h"
#include "picture_files.h"

namespace {

using PixelRule = std::function<void(const uint8_t* given, uint8_t* expected)>;

// The rule for layouts that store no alpha: whatever alpha the test picture had is lost, and the
// decoder must supply 255. The 32-bit BMP cases use it too, so their fourth byte must not come
// back as alpha.
void keepColourOpaque(const uint8_t* given, uint8_t* expected) {
  expected[0] = given[0];
  expected[1] = given[1];
  expected[2] = given[2];
  expected[3] = 255;
}

// For 32-bit layouts with real alpha, where all four channels must survive unchanged.
void keepAll(const uint8_t* given, uint8_t* expected) {
  for (int c = 0; c < 4; ++c) expected[c] = given[c];
}

// Cuts each colour to its top five bits and widens it again by copying the top three into the low
// end, so 0 stays 0 and 255 stays 255. For example 200 (0xC8) becomes 0xC8 | 6 = 206. Alpha keeps
// one bit, so 127 gives 0 and 128 gives 255.
void fiveBitsWithOneBitAlpha(const uint8_t* given, uint8_t* expected) {
  for (int c = 0; c < 3; ++c) expected[c] = uint8_t((given[c] & 0xF8) | given[c] >> 5);
  expected[3] = given[3] >= 128 ? 255 : 0;
}

// Grey files are expected to carry the picture's red channel; its green, blue and alpha play no
// part in the comparison.
void greyFromRed(const uint8_t* given, uint8_t* expected) {
  expected[0] = expected[1] = expected[2] = given[0];
  expected[3] = 255;
}

// Applies the rule to each four-byte pixel without moving any. The result therefore stays top row
// first, whatever row order the file under test uses.
Bytes expectedPixels(const TestPicture& picture, const PixelRule& rule) {
  Bytes expected(picture.rgba.size());
  for (size_t i = 0; i < picture.rgba.size(); i += 4) rule(&picture.rgba[i], &expected[i]);
  return expected;
}

// One layout: `write` turns the picture into a file, `rule` says what of each pixel survives that
// layout, and the last two fields are what the decoder must report about the source.
struct DecodeCase {
  std::string name;
  std::function<Bytes(const TestPicture&)> write;
  PixelRule rule;
  SourceFormat format;
  SourceFileKind kind;
};

// GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class DecodesEveryLayout : public testing::TestWithParam<DecodeCase> {};

// Goes through decodeImageFile and not a decoder for one format, so recognising the kind of file
// is tested along with its pixels.
TEST_P(DecodesEveryLayout, GivesThePixelsTopRowFirst) {
  const DecodeCase& c = GetParam();
  // 3 wide so that 24-bit BMP rows carry padding; 5 tall so that bottom-up order shows.
  const TestPicture picture = patternPicture(3, 5);
  // At 24 bits a row of 3 pixels is 9 bytes, which BMP pads to 12; a decoder that ignored the
  // padding would skew the second row.
  const Bytes file = c.write(picture);
  DecodedImage image;
  ASSERT_TRUE(decodeImageFile(file.data(), file.size(), image));
  EXPECT_EQ(image.width, 3u);
  EXPECT_EQ(image.height, 5u);
  EXPECT_EQ(image.faceCount, 1u);
  EXPECT_EQ(image.sourceFormat, c.format);
  EXPECT_EQ(image.fileKind, c.kind);
  EXPECT_EQ(image.rgba, expectedPixels(picture, c.rule));
}

// These helpers fix the layout now and leave the picture for later. The lambda must capture by
// value, since it runs in the test body long after the helper's arguments are gone.
std::function<Bytes(const TestPicture&)> bmp(int bits, bool topDown) {
  return [=](const TestPicture& p) { return bmpFile(p, bits, topDown); };
}
std::function<Bytes(const TestPicture&)> tga(int depth, bool topToBottom, bool runLength) {
  return [=](const TestPicture& p) { return tgaFile(p, depth, topToBottom, runLength); };
}
// The face list holds a single picture, which makes a plain texture and not a cube.
std::function<Bytes(const TestPicture&)> dds(int bits, bool alpha) {
  return [=](const TestPicture& p) { return ddsFile(p.width, p.height, bits, alpha, {p}); };
}

INSTANTIATE_TEST_SUITE_P(
    Files, DecodesEveryLayout,
    testing::Values(
        DecodeCase{"Bmp24BottomUp", bmp(24, false), keepColourOpaque, SourceFormat::R8G8B8,
                   SourceFileKind::Bmp},
        DecodeCase{"Bmp24TopDown", bmp(24, true), keepColourOpaque, SourceFormat::R8G8B8,
                   SourceFileKind::Bmp},
        DecodeCase{"Bmp32BottomUp", bmp(32, false), keepColourOpaque, SourceFormat::X8R8G8B8,
                   SourceFileKind::Bmp},
        DecodeCase{"Bmp32TopDown", bmp(32, true), keepColourOpaque, SourceFormat::X8R8G8B8,
                   SourceFileKind::Bmp},
        DecodeCase{"Tga24BottomLeft", tga(24, false, false), keepColourOpaque,
                   SourceFormat::R8G8B8, SourceFileKind::Tga},
        DecodeCase{"Tga24TopLeft", tga(24, true, false), keepColourOpaque, SourceFormat::R8G8B8,
                   SourceFileKind::Tga},
        DecodeCase{"Tga32", tga(32, false, false), keepAll, SourceFormat::A8R8G8B8,
                   SourceFileKind::Tga},
        DecodeCase{"Tga16", tga(16, true, false), fiveBitsWithOneBitAlpha,
                   SourceFormat::A1R5G5B5, SourceFileKind::Tga},
        DecodeCase{"TgaGrey", tga(8, false, false), greyFromRed, SourceFormat::L8,
                   SourceFileKind::Tga},
        DecodeCase{"TgaRunLength24", tga(24, false, true), keepColourOpaque,
                   SourceFormat::R8G8B8, SourceFileKind::Tga},
        DecodeCase{"TgaRunLength32TopLeft", tga(32, true, true), keepAll, SourceFormat::A8R8G8B8,
                   SourceFileKind::Tga},
        DecodeCase{"TgaRunLengthGrey", tga(8, true, true), greyFromRed, SourceFormat::L8,
                   SourceFileKind::Tga},
        DecodeCase{"Dds24", dds(24, false), keepColourOpaque, SourceFormat::R8G8B8,
                   SourceFileKind::Dds},
        DecodeCase{"Dds32Alpha", dds(32, true), keepAll, SourceFormat::A8R8G8B8,
                   SourceFileKind::Dds},
        DecodeCase{"Dds32NoAlpha", dds(32, false), keepColourOpaque, SourceFormat::X8R8G8B8,
                   SourceFileKind::Dds}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

// Rows of 9 pixels take 2, 5 and 9 bytes at 1, 4 and 8 bits, padded to 4, 8 and 12.
TEST(BmpDecoder, OneFourAndEightBitPalettesGiveTheirColours) {
  // 9 wide, so 1-bit rows cross a byte and every depth pads its rows.
  for (int bits : {1, 4, 8}) {
    SCOPED_TRACE(bits);
    const uint32_t entries = 1u << bits;
    std::vector<uint32_t> palette;
    // The added 0x400000 lifts the red of odd entries, so neighbours differ clearly: entry 0 is
    // 0x010203 and entry 1 is 0x420406.
    for (uint32_t i = 0; i < entries; ++i) palette.push_back(0x010203u * (i + 1) + 0x400000u * (i % 2));
    Bytes indices;
    // The step of 5 scatters the indices and i / 9 shifts the second row by one more. With 16
    // entries the rows start 0, 5, 10 and 14, 3, 8; with 256 the highest index used is 86.
    for (uint32_t i = 0; i < 9 * 2; ++i) indices.push_back(uint8_t((i * 5 + i / 9) % entries));
    const Bytes file = bmpPaletteFile(9, 2, bits, palette, indices, 0);
    Bytes expected;
    // Palette entries hold red in the highest of their three bytes, while decoded pixels are red
    // first with opaque alpha.
    for (uint8_t index : indices) {
      const uint32_t rgb = palette[index];
      expected.insert(expected.end(), {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255});
    }
    DecodedImage image;
    ASSERT_TRUE(decodeBmp(file.data(), file.size(), image));
    EXPECT_EQ(image.sourceFormat, SourceFormat::P8);
    EXPECT_EQ(image.rgba, expected);
  }
}

// The file stores two colours but its last pixel uses index 7. That is not an error: the pixel
// decodes to opaque black and the palette is not read past its end.
TEST(BmpDecoder, PaletteIndicesPastTheStoredColoursReadAsBlack) {
  const Bytes file = bmpPaletteFile(2, 2, 8, {0x102030, 0xA0B0C0}, {0, 1, 1, 7}, 2);
  DecodedImage image;
  ASSERT_TRUE(decodeBmp(file.data(), file.size(), image));
  EXPECT_EQ(image.sourceFormat, SourceFormat::P8);
  EXPECT_EQ(image.rgba, (Bytes{0x10, 0x20, 0x30, 255, 0xA0, 0xB0, 0xC0, 255,  //
                               0xA0, 0xB0, 0xC0, 255, 0, 0, 0, 255}));
}

// Index 200 tells the two readings apart: if a count of 0 meant no colours, the pixel would be
// black as in the test above.
TEST(BmpDecoder, ColoursUsedZeroMeansAFullPalette) {
  std::vector<uint32_t> palette(256, 0);
  palette[200] = 0x445566;
  const Bytes file = bmpPaletteFile(1, 1, 8, palette, {200}, 0);
  DecodedImage image;
  ASSERT_TRUE(decodeBmp(file.data(), file.size(), image));
  EXPECT_EQ(image.rgba, (Bytes{0x44, 0x55, 0x66, 255}));
}

TEST(TgaDecoder, RunPacketRepeatsAcrossRowsAndIsCutAtTheLastPixel) {
  // 2 x 2, bottom-left origin: a run of 3 grey 9s over two rows, then a run that claims 100
  // pixels where one remains.
  Bytes file(18, 0);
  // Type 11 is run-length grey. Width is at byte 12, height at 14 and bits per pixel at 16; byte
  // 17 stays 0, which puts the origin at the bottom left.
  file[2] = 11;
  putU16(file, 12, 2);
  putU16(file, 14, 2);
  file[16] = 8;
  // The top bit of a packet byte marks a run and the low seven bits hold its length less one: 0x82
  // is 3 pixels and 0xE3 is 100.
  file.insert(file.end(), {0x82, 9, 0xE3, 77});
  DecodedImage image;
  ASSERT_TRUE(decodeTga(file.data(), file.size(), image));
  // Stored rows run bottom first: the bottom row is 9 9, the top row 9 77.
  EXPECT_EQ(image.rgba, (Bytes{9, 9, 9, 255, 77, 77, 77, 255, 9, 9, 9, 255, 9, 9, 9, 255}));
}

TEST(TgaDecoder, SkipsTheIdentificationFieldAndAColourMap) {
  Bytes file(18, 0);
  file[0] = 3;  // identification bytes
  file[1] = 1;  // colour map present
  // Two map entries of 24 bits make 6 bytes to skip. Type 2 is uncompressed true colour, so the
  // map is present without being used.
  putU16(file, 5, 2);
  file[7] = 24;
  file[2] = 2;
  putU16(file, 12, 1);
  putU16(file, 14, 1);
  file[16] = 24;
  // After the 18-byte header come 3 identification bytes and 6 map bytes, so the pixel starts at
  // byte 27. It is stored blue first, hence 30, 20, 10 for the colour 10, 20, 30.
  file.insert(file.end(), {'a', 'b', 'c', 1, 2, 3, 4, 5, 6, 30, 20, 10});
  DecodedImage image;
  ASSERT_TRUE(decodeTga(file.data(), file.size(), image));
  EXPECT_EQ(image.rgba, (Bytes{10, 20, 30, 255}));
}

TEST(DdsDecoder, CubeMapKeepsTheSixFacesInFileOrder) {
  std::vector<TestPicture> faces;
  for (int f = 0; f < 6; ++f) {
    TestPicture face = patternPicture(2, 2);
    // Red marks the face, from 0 to 200 in steps of 40, so a swapped or repeated face fails the
    // comparison.
    for (size_t i = 0; i < face.rgba.size(); i += 4) face.rgba[i] = uint8_t(f * 40);
    faces.push_back(face);
  }
  const Bytes file = ddsFile(2, 2, 24, false, faces);
  // The magic and header take 128 bytes, then six faces of four 3-byte pixels take 72. This checks
  // the written file before the decoder is blamed for anything.
  ASSERT_EQ(file.size(), 128u + 18u * 2 * 2);
  DecodedImage image;
  ASSERT_TRUE(decodeDds(file.data(), file.size(), image));
  ASSERT_EQ(image.faceCount, 6u);
  for (uint32_t f = 0; f < 6; ++f) {
    SCOPED_TRACE(f);
    const Bytes face(image.face(f), image.face(f) + image.faceBytes());
    EXPECT_EQ(face, expectedPixels(faces[f], keepColourOpaque));
  }
}

TEST(DdsDecoder, CubeMapWithAFaceMissingIsRefused) {
  Bytes file = ddsFile(2, 2, 24, false, std::vector<TestPicture>(6, patternPicture(2, 2)));
  // Clears one of the six face bits but leaves the pixels of all six faces in place, so the
  // refusal has to come from the flags and not from short data.
  putU32(file, 112, 0xFE00 & ~0x2000u);
  DecodedImage image;
  EXPECT_FALSE(decodeDds(file.data(), file.size(), image));
}

TEST(DdsDecoder, StoredMipLevelsAreSkippedBetweenCubeFaces) {
  // Each face holds a 2 x 2 level and a 1 x 1 level; the second face starts after both.
  Bytes file = ddsFile(2, 2, 24, false, {});
  putU32(file, 8, 0x2100F);
  putU32(file, 28, 2);
  putU32(file, 108, 0x8);
  putU32(file, 112, 0xFE00);
  // Five pixels per face, four for the 2 x 2 level and one for the 1 x 1, make 15 bytes. Face 1
  // thus starts at 128 + 15 = 143; without the skip it would be read from face 0's last pixel.
  // Blue, stored first, carries the face number.
  for (int f = 0; f < 6; ++f)
    for (int i = 0; i < 5; ++i) file.insert(file.end(), {uint8_t(f), uint8_t(i), 0});
  DecodedImage image;
  ASSERT_TRUE(decodeDds(file.data(), file.size(), image));
  EXPECT_EQ(image.mipLevelsInFile, 2u);
  // Decoded pixels are red first, so index 2 is the blue that holds the face number.
  for (uint32_t f = 0; f < 6; ++f) EXPECT_EQ(image.face(f)[2], f) << f;
}

TEST(JpegDecoder, ColourAndGreyPicturesDecodeCloseToTheirPixels) {
  TestPicture flat{16, 8, Bytes(16 * 8 * 4)};
  for (size_t i = 0; i < flat.rgba.size(); i += 4) {
    // `i` counts bytes: the first 256 of 512 are rows 0 to 3.
    const bool top = i < flat.rgba.size() / 2;
    flat.rgba[i] = top ? 200 : 20;
    flat.rgba[i + 1] = top ? 60 : 220;
    flat.rgba[i + 2] = top ? 90 : 140;
    flat.rgba[i + 3] = 255;
  }
  for (bool grey : {false, true}) {
    SCOPED_TRACE(grey);
    const Bytes file = jpegFile(flat, grey);
    DecodedImage image;
    ASSERT_TRUE(decodeImageFile(file.data(), file.size(), image));
    EXPECT_EQ(image.fileKind, SourceFileKind::Jpg);
    EXPECT_EQ(image.sourceFormat, grey ? SourceFormat::L8 : SourceFormat::R8G8B8);
    ASSERT_EQ(image.width, 16u);
    ASSERT_EQ(image.height, 8u);
    // The top half is the first row held (rows top first) and the bottom half the last.
    for (uint32_t y : {0u, 7u})
      for (int c = 0; c < 4; ++c) {
        // A row is 16 * 4 = 64 bytes. Each half is one flat colour, so its first pixel stands for
        // column 5 as well. A grey file must give red in all three colour channels, and alpha is
        // still 255.
        const int want = grey && c < 3 ? flat.rgba[y * 64] : flat.rgba[y * 64 + c];
        // JPEG is lossy, so the values may be off by up to 3.
        EXPECT_NEAR(image.pixel(0, 5, y)[c], want, 3) << "row " << y << " channel " << c;
      }
  }
}

// `file` is a function so that each file is built only when its own test runs; some cases cover
// more than 16 million pixels.
struct RejectCase {
  std::string name;
  std::function<Bytes()> file;
};

void PrintTo(const RejectCase& c, std::ostream* out) { *out << c.name; }

class RefusesBadFiles : public testing::TestWithParam<RejectCase> {};

TEST_P(RefusesBadFiles, WithoutDecodingAnything) {
  const Bytes file = GetParam().file();
  DecodedImage image;
  EXPECT_FALSE(decodeImageFile(file.data(), file.size(), image));
}

// Works on its own copy and keeps the file's length, so a case differs from a valid file only in
// the patched field. Calls nest to change two fields.
Bytes patched(Bytes file, size_t offset, uint32_t value) {
  putU32(file, offset, value);
  return file;
}
// Needed where a 16-bit field has a neighbour: a 32-bit write to the TGA width at 12 would also
// overwrite the height at 14.
Bytes patched16(Bytes file, size_t offset, uint32_t value) {
  putU16(file, offset, value);
  return file;
}
Bytes bmp24() { return bmpFile(patternPicture(3, 2), 24, false); }
Bytes tga24() { return tgaFile(patternPicture(3, 2), 24, false, false); }
// A 3 x 2 picture has only two mip levels, 3 x 2 and 1 x 1, which is why a claim of three is
// refused below.
Bytes dds24() { return ddsFile(3, 2, 24, false, {patternPicture(3, 2)}); }
// Only the size in the frame header changes; the compressed data is still that of an 8 x 8
// picture.
Bytes jpegWithSize(uint16_t width, uint16_t height) {
  return withJpegFrameSize(jpegFile(patternPicture(8, 8), false), width, height);
}
// Files holding every pixel of their size, so that only the size bound refuses them.
Bytes tgaRunsOfSize(uint16_t width, uint16_t height) {
  // The 1 x 1 file already holds one pixel, so the loop adds one fewer than width * height.
  Bytes file = tgaFile(patternPicture(1, 1), 24, false, true);
  putU16(file, 12, width);
  putU16(file, 14, height);
  // Each 4-byte packet covers up to 128 pixels, and a full one has the header 0x80 + 128 - 1 =
  // 0xFF. For 16385 x 1 the remaining 16384 pixels take exactly 128 packets.
  for (uint64_t left = uint64_t(width) * height - 1; left > 0; left -= left < 128 ? left : 128)
    file.insert(file.end(), {uint8_t(0x80 + (left < 128 ? left : 128) - 1), 1, 2, 3});
  return file;
}
Bytes bmp1OfSize(uint32_t width, uint32_t height) {
  // One index byte per pixel goes in, all 0, and the file packs them into bits. The widening to
  // size_t comes before the multiplication so that the product is not cut to 32 bits.
  return bmpPaletteFile(width, height, 1, {0x000000, 0xFFFFFF}, Bytes(size_t(width) * height), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusesBadFiles,
    testing::Values(
        RejectCase{"Empty", [] { return Bytes{}; }},
        RejectCase{"BmpZeroWidth", [] { return patched(bmp24(), 18, 0); }},
        RejectCase{"BmpNegativeWidth", [] { return patched(bmp24(), 18, uint32_t(-3)); }},
        RejectCase{"BmpZeroHeight", [] { return patched(bmp24(), 22, 0); }},
        RejectCase{"BmpMostNegativeHeight", [] { return patched(bmp24(), 22, 0x80000000u); }},
        RejectCase{"BmpHugeSize", [] { return patched(patched(bmp24(), 18, 1u << 30), 22, 4); }},
        RejectCase{"BmpLargeSizeShortData",
                   [] { return patched(patched(bmp24(), 18, 4000), 22, 4000); }},
        RejectCase{"BmpMorePixelsThanATexture", [] { return bmp1OfSize(4096, 4097); }},
        RejectCase{"BmpEdgeLongerThanATexture", [] { return bmp1OfSize(16385, 1); }},
        RejectCase{"BmpCompressed", [] { return patched(bmp24(), 30, 1); }},
        RejectCase{"Bmp16Bits", [] { return patched16(bmp24(), 28, 16); }},
        RejectCase{"BmpPixelOffsetPastEnd", [] { return patched(bmp24(), 10, 0xFFFFFFF0u); }},
        RejectCase{"BmpPaletteTooLong",
                   [] { return bmpPaletteFile(1, 1, 8, {0}, {0}, 257); }},
        RejectCase{"Bmp1PaletteTooLong", [] { return bmpPaletteFile(1, 1, 1, {0, 0, 0}, {0}, 3); }},
        RejectCase{"Bmp4PaletteTooLong", [] { return bmpPaletteFile(1, 1, 4, std::vector<uint32_t>(17), {0}, 17); }},
        RejectCase{"BmpBadInfoHeader", [] { return patched(bmp24(), 14, 12); }},
        RejectCase{"TgaZeroWidth", [] { return patched16(tga24(), 12, 0); }},
        RejectCase{"TgaZeroHeight", [] { return patched16(tga24(), 14, 0); }},
        RejectCase{"TgaColourMapped", [] { Bytes f = tga24(); f[2] = 1; return f; }},
        RejectCase{"TgaDepth15", [] { Bytes f = tga24(); f[16] = 15; return f; }},
        RejectCase{"TgaHugeRunLength",
                   [] {
                     Bytes f = tgaFile(patternPicture(1, 1), 24, false, true);
                     // 65535 x 65535 pixels at four bytes each is about 17 billion bytes, more
                     // than 32-bit arithmetic can hold.
                     putU16(f, 12, 65535);
                     putU16(f, 14, 65535);
                     return f;
                   }},
        RejectCase{"TgaLargeRunLengthShortData",
                   [] {
                     Bytes f = tgaFile(patternPicture(1, 1), 24, false, true);
                     // 4096 x 4096 is a size the decoders accept, so here the refusal must come
                     // from the data, which holds a single pixel.
                     putU16(f, 12, 4096);
                     putU16(f, 14, 4096);
                     return f;
                   }},
        RejectCase{"TgaMorePixelsThanATexture", [] { return tgaRunsOfSize(4096, 4097); }},
        RejectCase{"TgaEdgeLongerThanATexture", [] { return tgaRunsOfSize(16385, 1); }},
        RejectCase{"DdsBadMagic", [] { Bytes f = dds24(); f[3] = 'X'; return f; }},
        RejectCase{"DdsBadHeaderSize", [] { return patched(dds24(), 4, 100); }},
        RejectCase{"DdsCompressed", [] { return patched(patched(dds24(), 80, 0x4), 84, 0x31545844); }},
        RejectCase{"Dds16Bits", [] { return patched(dds24(), 88, 16); }},
        RejectCase{"DdsZeroWidth", [] { return patched(dds24(), 16, 0); }},
        RejectCase{"DdsHugeSize", [] { return patched(patched(dds24(), 16, 16384), 12, 16384); }},
        RejectCase{"DdsTooManyMipLevels",
                   [] { return patched(patched(dds24(), 8, 0x2100F), 28, 3); }},
        RejectCase{"DdsCubeNotSquare",
                   [] {
                     // All six faces are complete, so only their 3 x 2 shape is wrong.
                     return ddsFile(3, 2, 24, false,
                                    std::vector<TestPicture>(6, patternPicture(3, 2)));
                   }},
        RejectCase{"DdsVolume", [] { return patched(dds24(), 112, 0x200000); }},
        RejectCase{"JpegHugeSize", [] { return jpegWithSize(60000, 60000); }},
        // The library fills in what the data lacks: without the bound these would decode.
        RejectCase{"JpegMorePixelsThanATexture", [] { return jpegWithSize(4096, 4097); }},
        RejectCase{"JpegEdgeLongerThanATexture", [] { return jpegWithSize(16385, 8); }},
        RejectCase{"JpegZeroSize", [] { return jpegWithSize(0, 8); }},
        RejectCase{"JpegNoFrame", [] { return Bytes{0xFF, 0xD8, 0xFF, 0xD9}; }}),
    [](const testing::TestParamInfo<RejectCase>& info) { return info.param.name; });

// The high-water mark of the process, which Linux gives in kilobytes. It never falls, so a
// difference between two readings shows memory that was touched in between even if it has since
// been freed.
long peakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(JpegDecoder, DataEndingAfterTheHeaderCostsNoMoreThanTheHeader) {
  // An 8 x 8 file whose header claims the most pixels the limits allow (64 MB decoded),
  // without its end marker: the data ends in the first row.
  Bytes file = withJpegFrameSize(jpegFile(patternPicture(8, 8), true), 4096, 4096);
  // Drops the two-byte end marker. With the marker kept, a short file claiming this same size does
  // decode, as the next test expects.
  file.resize(file.size() - 2);
  const long before = peakResidentKilobytes();
  DecodedImage image;
  EXPECT_FALSE(decodeImageFile(file.data(), file.size(), image));
  // The bound of 16 MB is a quarter of the decoded picture, so filling the whole output before the
  // data proves short would fail here.
  EXPECT_LT(peakResidentKilobytes() - before, 16 * 1024);
}

// The accepting side of the size cases above: 4096 x 4096 and 16384 x 1024 both hold exactly 2^24
// pixels, and one more row or column of edge is refused there.
TEST(Decoders, TakePicturesUpToTheLargestTexture) {
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {{"jpeg, most pixels", jpegWithSize(4096, 4096)},
               {"jpeg, longest edge", jpegWithSize(16384, 1024)},
               {"bmp, most pixels", bmp1OfSize(4096, 4096)},
               {"tga, longest edge", tgaRunsOfSize(16384, 1024)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DecodedImage image;
    EXPECT_TRUE(decodeImageFile(c.file.data(), c.file.size(), image));
    EXPECT_EQ(uint64_t(image.width) * image.height, uint64_t(1) << 24);
  }
}

TEST(Decoders, EveryTruncationOfAValidFileIsRefused) {
  const std::vector<std::pair<std::string, Bytes>> files = {
      {"bmp24", bmpFile(patternPicture(3, 2), 24, false)},
      {"bmp8", bmpPaletteFile(3, 2, 8, {0x112233, 0x445566}, {0, 1, 0, 1, 1, 0}, 2)},
      {"tga32", tgaFile(patternPicture(3, 2), 32, false, false)},
      {"tgaRunLength", tgaFile(patternPicture(3, 2), 24, true, true)},
      {"ddsCube", ddsFile(2, 2, 32, true, std::vector<TestPicture>(6, patternPicture(2, 2)))},
      {"jpeg", jpegFile(patternPicture(16, 16), false)},
  };
  for (const auto& [name, file] : files) {
    DecodedImage whole;
    // The whole file must decode first; otherwise the refusals below could be due to a bad file
    // and not to the cut.
    ASSERT_TRUE(decodeImageFile(file.data(), file.size(), whole)) << name;
    // Runs from the empty file to one byte short, so cuts inside headers, palettes, packets and
    // the JPEG end marker are all covered.
    for (size_t length = 0; length < file.size(); ++length) {
      // A copy of exactly the cut length, so that reading past it is caught by the sanitizer.
      const Bytes cut(file.begin(), file.begin() + std::ptrdiff_t(length));
      DecodedImage image;
      EXPECT_FALSE(decodeImageFile(cut.data(), cut.size(), image)) << name << " cut at " << length;
    }
  }
}

}  // namespace
