// The picture readers: each accepted format and depth, the rejects, truncated files at every
// length, the extension dispatch, and the in-memory BMP file.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <functional>

#include "asset_fixtures.h"
#include "assets/image.h"
#include "jpeg_frame_size.h"

namespace {

// Feeds the picture readers with files built in memory and compares what Image then holds. A test
// makes the bytes with bmpFile, tgaFile or jpegFile, writes them to a temporary folder, loads them
// by path and checks size, depth, colour order and the pixels, which heldPixels copies out as
// width * height * bytesPerPixel bytes without row padding. Reads that must fail are also checked
// for leaving no pixels behind. The later tests start instead from an Image set up by fillImage
// and check its conversions and the BMP file it builds.
Bytes heldPixels(const Image& image) {
    return Bytes(image.pixels, image.pixels + size_t(image.width) * image.height * image.bytesPerPixel);
}

// Bytes 0, 1, 2, ... as picture content, so every byte's place is visible.
Bytes counting(size_t count, uint8_t from = 1) {
    Bytes bytes(count);
    // The first byte is `from`, which is 1 unless given, and values wrap after 255, so contents of
    // up to 256 bytes hold no value twice.
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(from + i);
    return bytes;
}

TEST(BmpReader, TwentyFourBitRowsWithoutPaddingAreHeldAsRead) {
    TempFolder folder;
    const Bytes rows = counting(4 * 3 * 2);  // 4 pixels of 3 bytes: 12 bytes, no padding
    Image image;
    ASSERT_TRUE(image.loadBmp(folder.write("a.bmp", bmpFile(4, 2, 24, rows)).c_str()));
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.bytesPerPixel, 3);
    // BMP stores blue first; with no padding to strip, the bytes are kept in that order.
    EXPECT_TRUE(image.bgrOrder);
    EXPECT_EQ(heldPixels(image), rows);
}

TEST(BmpReader, TwentyFourBitPaddedRowsAreRepackedRedFirst) {
    TempFolder folder;
    // 5 pixels: 15 bytes and one padding byte per row, bottom row first as in the file.
    Bytes rows = counting(16 * 2);
    Image image;
    ASSERT_TRUE(image.loadBmp(folder.write("a.bmp", bmpFile(5, 2, 24, rows)).c_str()));
    EXPECT_FALSE(image.bgrOrder);
    ASSERT_EQ(image.bytesPerPixel, 3);
    Bytes expected;
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 5; ++x) {
            // Rows start 16 bytes apart although only 15 are used: row 1 begins with the values
            // 17, 18, 19, which must be held as 19, 18, 17. The padding bytes, 16 and 32, must not
            // appear.
            const uint8_t* bgr = rows.data() + row * 16 + x * 3;
            expected.insert(expected.end(), {bgr[2], bgr[1], bgr[0]});
        }
    EXPECT_EQ(heldPixels(image), expected);
}

TEST(BmpReader, ThirtyTwoBitIsAlwaysHeldAsRead) {
    TempFolder folder;
    // With 4 bytes a pixel every row is a multiple of 4 long, here 12 bytes, so no width needs
    // padding.
    const Bytes rows = counting(3 * 4 * 2);
    Image image;
    ASSERT_TRUE(image.loadBmp(folder.write("a.bmp", bmpFile(3, 2, 32, rows)).c_str()));
    EXPECT_EQ(image.bytesPerPixel, 4);
    EXPECT_TRUE(image.bgrOrder);
    EXPECT_EQ(heldPixels(image), rows);
}

// Each entry has four bytes in the file's order: blue i, green 255 - i, red i / 2 and a zero.
// Entry 200 is 200, 55, 100, 0. The parts differ so that swapped channels show.
Bytes grayPalette(int entries) {
    Bytes palette;
    for (int i = 0; i < entries; ++i)
        palette.insert(palette.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 0});
    return palette;
}

// The red, green, blue a palette entry of grayPalette gives.
Bytes entryColour(int i) { return {uint8_t(i / 2), uint8_t(255 - i), uint8_t(i)}; }

TEST(BmpReader, EightBitWithoutColourCountReadsAllTwoHundredFiftySixEntries) {
    TempFolder folder;
    // The indices reach entry 255, which is right only if the whole table was read. Index 7
    // becomes red 3, green 248, blue 7.
    const Bytes rows = {0, 200, 255, 7};
    Image image;
    ASSERT_TRUE(image.loadBmp(folder.write("a.bmp", bmpFile(4, 1, 8, rows, grayPalette(256))).c_str()));
    EXPECT_FALSE(image.bgrOrder);
    Bytes expected;
    for (uint8_t index : rows) {
        const Bytes colour = entryColour(index);
        expected.insert(expected.end(), colour.begin(), colour.end());
    }
    EXPECT_EQ(heldPixels(image), expected);
}

TEST(BmpReader, PaletteEntriesTheFileLacksAreBlack) {
    TempFolder folder;
    // Index 5 points past the two entries the file carries, so it must give black and not the
    // bytes that follow the palette.
    const Bytes rows = {1, 5, 0, 0};
    Image image;
    ASSERT_TRUE(image.loadBmp(folder.write("a.bmp", bmpFile(4, 1, 8, rows, grayPalette(2), 2)).c_str()));
    const Bytes held = heldPixels(image);
    EXPECT_EQ(Bytes(held.begin(), held.begin() + 3), entryColour(1));
    EXPECT_EQ(Bytes(held.begin() + 3, held.begin() + 6), Bytes({0, 0, 0}));
}

TEST(BmpReader, OneAndFourBitPixelsComeMostSignificantFirst) {
    TempFolder folder;
    struct Case {
        int bits;
        Bytes row;  // one row, padded to 4 bytes
        int width;
        std::vector<int> indices;
    };
    // At 1 bit, ten pixels take the whole first byte and the top two bits of the second, 0 and 1.
    // At 4 bits, 0x3A splits into 3 and 10, and the fifth pixel is the upper half of 0x50, whose
    // lower half is unused.
    const Case cases[] = {
        {1, {0b10110000, 0b01000000, 0, 0}, 10, {1, 0, 1, 1, 0, 0, 0, 0, 0, 1}},
        {4, {0x3A, 0xF1, 0x50, 0}, 5, {3, 10, 15, 1, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        Image image;
        // 2 entries for 1 bit and 16 for 4 bits, one for each index a pixel can hold.
        const int entries = 1 << c.bits;
        ASSERT_TRUE(image.loadBmp(
            folder.write("a.bmp", bmpFile(c.width, 1, c.bits, c.row, grayPalette(entries))).c_str()));
        Bytes expected;
        for (int index : c.indices) {
            const Bytes colour = entryColour(index);
            expected.insert(expected.end(), colour.begin(), colour.end());
        }
        EXPECT_EQ(heldPixels(image), expected);
    }
}

TEST(BmpReader, RejectsWhatItDoesNotRead) {
    TempFolder folder;
    const Bytes rows = counting(64);
    struct Case {
        const char* name;
        Bytes file;
    };
    Bytes wrongType = bmpFile(2, 2, 24, rows);
    wrongType[1] = 'A';
    Bytes compressed = bmpFile(2, 2, 24, rows);
    // The info header starts at byte 14 and its compression field lies 16 bytes in, where 0 stands
    // for plain rows.
    compressed[14 + 16] = 1;
    // The last two cases sit just past the limits: 4096 x 4097 is one row more than 4096 x 4096
    // pixels, and 16385 is one more than the longest edge of 16384. Its 16385 bits fill 2049
    // bytes, padded to 2052. The huge sizes would wrap a 32-bit size calculation and could then
    // look small enough to read.
    const Case cases[] = {
        {"zero width", bmpFile(0, 2, 24, rows)},
        {"zero height", bmpFile(2, 0, 24, rows)},
        {"negative width", bmpFile(-2, 2, 24, rows)},
        {"top-down (negative height)", bmpFile(2, -2, 24, rows)},
        {"16 bits", bmpFile(2, 2, 16, rows)},
        {"wrong file type", wrongType},
        {"compressed", compressed},
        {"palette larger than 8 bits address", bmpFile(2, 2, 8, rows, grayPalette(256), 300)},
        {"rows larger than the file", bmpFile(30000, 30000, 24, rows)},
        {"huge width", bmpFile(0x7FFFFFFF, 0x7FFFFFFF, 1, rows, grayPalette(2))},
        // Every row present: only the bound refuses it.
        {"more pixels than a texture may hold",
         bmpFile(4096, 4097, 1, Bytes(size_t(4096 / 8) * 4097), grayPalette(2))},
        {"an edge longer than a texture's", bmpFile(16385, 1, 1, Bytes(2052), grayPalette(2))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        EXPECT_FALSE(image.loadBmp(folder.write("bad.bmp", c.file).c_str()));
        EXPECT_EQ(image.pixels, nullptr);
    }
    Image image;
    EXPECT_FALSE(image.loadBmp(folder.file("missing.bmp").c_str()));
}

TEST(TgaReader, UncompressedTrueColourIsHeldStoredBytesInReversedRows) {
    TempFolder folder;
    for (int depth : {24, 32}) {
        SCOPED_TRACE(depth);
        const int bytes = depth / 8;
        const Bytes stored = counting(size_t(2 * 3 * bytes));  // 2 wide, 3 rows
        Image image;
        // The three identification bytes lie between the header and the pixels; a reader that did
        // not skip them would take every pixel from the wrong place.
        ASSERT_TRUE(image.loadTga(folder.write("a.tga", tgaFile(2, 2, 3, depth, stored, "id!")).c_str()));
        EXPECT_EQ(image.bytesPerPixel, bytes);
        EXPECT_TRUE(image.bgrOrder);
        const size_t row = size_t(2 * bytes);
        Bytes expected;
        // Stored row 2 comes first and row 0 last, while the bytes within a row keep their order.
        for (int r = 2; r >= 0; --r) expected.insert(expected.end(), stored.begin() + r * row, stored.begin() + (r + 1) * row);
        EXPECT_EQ(heldPixels(image), expected);
    }
}

TEST(TgaReader, SixteenBitBecomesRedGreenBlue) {
    TempFolder folder;
    // Little-endian words with five bits a colour and red on top: 0x7C00 is red 31, held as 31 * 8
    // = 0xF8. White therefore becomes 0xF8 in all three, not 0xFF.
    const Bytes stored = {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0xFF, 0x7F};  // red, green, blue, white
    Image image;
    ASSERT_TRUE(image.loadTga(folder.write("a.tga", tgaFile(2, 4, 1, 16, stored)).c_str()));
    EXPECT_EQ(image.bytesPerPixel, 3);
    EXPECT_FALSE(image.bgrOrder);
    EXPECT_EQ(heldPixels(image), Bytes({0xF8, 0, 0, 0, 0xF8, 0, 0, 0, 0xF8, 0xF8, 0xF8, 0xF8}));
}

TEST(TgaReader, RunLengthPacketsRepeatAndCopyPixels) {
    TempFolder folder;
    // 0x83: the next pixel four times; 0x02: three raw pixels. Stored blue, green, red.
    const Bytes packets = {0x83, 1, 2, 3, 0x02, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    Image image;
    ASSERT_TRUE(image.loadTga(folder.write("a.tga", tgaFile(10, 7, 1, 24, packets)).c_str()));
    EXPECT_EQ(image.bytesPerPixel, 3);
    EXPECT_FALSE(image.bgrOrder);
    // Unlike uncompressed pixels, run-length ones are held red first, in both kinds of packet: the
    // raw pixel 4, 5, 6 becomes 6, 5, 4.
    EXPECT_EQ(heldPixels(image), Bytes({3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));
}

TEST(TgaReader, RunLengthKeepsAlphaAndStopsAtTheLastPixel) {
    TempFolder folder;
    // The low seven bits of 0x85 are 5, and a run is one longer than that. The reader has room for
    // 2 * 4 = 8 bytes, so it must stop inside the packet.
    const Bytes packets = {0x85, 1, 2, 3, 4};  // six pixels for a picture of two
    Image image;
    ASSERT_TRUE(image.loadTga(folder.write("a.tga", tgaFile(10, 2, 1, 32, packets)).c_str()));
    // Only blue and red change places; alpha stays the fourth byte.
    EXPECT_EQ(heldPixels(image), Bytes({3, 2, 1, 4, 3, 2, 1, 4}));
}

TEST(TgaReader, RunLengthRowsAreReversedToo) {
    TempFolder folder;
    // 0x80 is a run of a single pixel, so each packet fills one row of this picture.
    const Bytes packets = {0x80, 1, 1, 1, 0x80, 2, 2, 2};  // first stored row 1s, second 2s
    Image image;
    ASSERT_TRUE(image.loadTga(folder.write("a.tga", tgaFile(10, 1, 2, 24, packets)).c_str()));
    EXPECT_EQ(heldPixels(image), Bytes({2, 2, 2, 1, 1, 1}));
}

// Run-length packets of 128 grey pixels (the last one shorter) for a 24-bit TGA of `pixels`.
Bytes everyPixelInRuns(int64_t pixels) {
    Bytes packets;
    // The first byte is 0x80 plus the run length less one. For 16385 pixels, 128 packets of 0xFF
    // cover 16384 and a last one of 0x80 holds the one left over.
    for (int64_t left = pixels; left > 0; left -= 128)
        packets.insert(packets.end(), {uint8_t(0x80 + (left < 128 ? left : 128) - 1), 90, 90, 90});
    return packets;
}

TEST(TgaReader, RejectsWhatItDoesNotRead) {
    TempFolder folder;
    const Bytes data = counting(64);
    struct Case {
        const char* name;
        Bytes file;
    };
    // In the run-length size case a 32-bit packet takes 5 bytes and gives at most 128 pixels, so
    // 64 bytes of data hold 12 whole packets, or 1536 pixels, far from the 65535 x 65535 claimed.
    // Stored plainly, that size needs about 17 billion bytes, which does not fit in 32 bits.
    const Case cases[] = {
        {"8-bit depth", tgaFile(2, 2, 2, 8, data)},
        {"colour-mapped 8-bit", tgaFile(1, 2, 2, 8, data)},
        {"run-length 16-bit", tgaFile(10, 2, 2, 16, data)},
        {"zero width", tgaFile(2, 0, 2, 24, data)},
        {"zero height", tgaFile(2, 2, 0, 24, data)},
        {"pixels larger than the file", tgaFile(2, 65535, 65535, 32, data)},
        {"run-length larger than the file can hold", tgaFile(10, 65535, 65535, 32, data)},
        // Every pixel present: only the bound refuses them.
        {"more pixels than a texture may hold", tgaFile(10, 4096, 4097, 24, everyPixelInRuns(4096 * 4097))},
        {"an edge longer than a texture's", tgaFile(10, 16385, 1, 24, everyPixelInRuns(16385))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        EXPECT_FALSE(image.loadTga(folder.write("bad.tga", c.file).c_str()));
        EXPECT_EQ(image.pixels, nullptr);
    }
}

TEST(JpegReader, ColourPictureIsRedGreenBlueBottomRowFirst) {
    TempFolder folder;
    // 16 x 16: top half red, bottom half blue.
    Bytes pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) pixels.insert(pixels.end(), {uint8_t(y < 8 ? 255 : 0), 0, uint8_t(y < 8 ? 0 : 255)});
    Image image;
    ASSERT_TRUE(image.loadJpeg(folder.write("a.jpg", jpegFile(16, 16, 3, pixels)).c_str()));
    EXPECT_EQ(image.width, 16);
    EXPECT_EQ(image.height, 16);
    EXPECT_EQ(image.bytesPerPixel, 3);
    EXPECT_FALSE(image.bgrOrder);
    const uint8_t* firstHeld = image.pixels;
    // Start of the last held row, the picture's top. Both rows looked at are as far as possible
    // from the edge between the colours, where JPEG blurs most; the bounds of 20 and 235 allow for
    // the remaining loss.
    const uint8_t* lastHeld = image.pixels + 15 * 16 * 3;
    EXPECT_LT(firstHeld[0], 20);  // bottom of the picture: blue
    EXPECT_GT(firstHeld[2], 235);
    EXPECT_GT(lastHeld[0], 235);  // top: red
    EXPECT_LT(lastHeld[2], 20);
}

TEST(JpegReader, GreyPictureHoldsOneBytePerPixel) {
    TempFolder folder;
    const Bytes pixels(8 * 8, 100);
    Image image;
    ASSERT_TRUE(image.loadJpeg(folder.write("a.jpg", jpegFile(8, 8, 1, pixels)).c_str()));
    EXPECT_EQ(image.bytesPerPixel, 1);
    // Byte 27 is row 3, column 3. Compression is lossy, so the grey may be off by up to 2.
    EXPECT_NEAR(image.pixels[27], 100, 2);
}

TEST(JpegReader, DecodingErrorIsAFailedReadNotTheEndOfTheProcess) {
    TempFolder folder;
    // The first 20 bytes and the last two are left alone, so the file still opens like a JPEG and
    // the reader gets as far as the damaged part.
    Bytes broken = jpegFile(8, 8, 1, Bytes(64, 100));
    // Garbage over the frame header and the tables after it.
    for (size_t i = 20; i < broken.size() - 2; ++i) broken[i] = static_cast<uint8_t>(i * 37);
    Image image;
    testing::internal::CaptureStderr();
    // libjpeg's default error handler ends the process, so reaching the line after this is part of
    // the check. The second file fails earlier, at its first bytes.
    EXPECT_FALSE(image.loadJpeg(folder.write("bad.jpg", broken).c_str()));
    EXPECT_FALSE(image.loadJpeg(folder.write("bad.jpg", std::string("not a picture at all")).c_str()));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(image.pixels, nullptr);
}

TEST(JpegReader, PicturesWiderOrTallerThanAnyTextureAreRefused) {
    TempFolder folder;
    struct Case {
        const char* name;
        int width, height;
        bool loads;
    };
    // These sizes have about 131000 pixels, far below the pixel limit, so the length of the edge
    // alone decides.
    const Case cases[] = {{"longest edge wide", 16384, 8, true},
                          {"one column more", 16385, 8, false},
                          {"one row more", 8, 16385, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = jpegFile(c.width, c.height, 1, Bytes(size_t(c.width) * c.height, 90));
        Image image;
        EXPECT_EQ(image.loadJpeg(folder.write("wide.jpg", file).c_str()), c.loads);
    }
}

TEST(JpegReader, TheHeaderSizeIsCheckedBeforeAnyPixelIsDecoded) {
    // An 8 x 8 file claiming another size: the library fills what the data lacks, so without
    // the check a few bytes would make a picture of any size.
    TempFolder folder;
    struct Case {
        const char* name;
        uint16_t width, height;
        bool loads;
    };
    // 4096 * 4096 and 16384 * 1024 are both 16777216 pixels, the limit itself. The last case has
    // 56746842 pixels with both edges under 16384, so only the pixel count can refuse it.
    const Case cases[] = {{"the most pixels a texture may hold", 4096, 4096, true},
                          {"one row more", 4096, 4097, false},
                          {"the longest edge with the most pixels", 16384, 1024, true},
                          {"the longest edge with one row more", 16384, 1025, false},
                          {"the longest edge upright", 1024, 16384, true},
                          {"a 57-megapixel picture from 180 bytes", 10074, 5633, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = withJpegFrameSize(jpegFile(8, 8, 1, Bytes(64, 90)), c.width, c.height);
        Image image;
        // The accepted cases lack most of their data and the decoder warns about it; the capture
        // keeps that out of the test's output.
        testing::internal::CaptureStderr();
        EXPECT_EQ(image.loadJpeg(folder.write("claims.jpg", file).c_str()), c.loads);
        testing::internal::GetCapturedStderr();
        // A refused picture must not leave the claimed width behind.
        EXPECT_EQ(image.width, c.loads ? c.width : 0);
    }
}

// ru_maxrss is in kilobytes on Linux and is a high-water mark: it does not fall when memory is
// freed, so a difference shows only growth beyond the highest use so far.
long peakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(JpegReader, DataEndingAfterTheHeaderStopsTheReadAtOnce) {
    TempFolder folder;
    // An 8 x 8 file whose header claims the largest picture the limits allow (16 MB), cut
    // where its scan ends: filling the picture in would touch all of it.
    Bytes file = withJpegFrameSize(jpegFile(8, 8, 1, Bytes(64, 90)), 16384, 1024);
    file.resize(file.size() - 2);  // no end marker
    const std::string path = folder.write("claims.jpg", file);
    // Taken after the file is built and written, so that only the read itself counts.
    const long before = peakResidentKilobytes();
    Image image;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(image.loadJpeg(path.c_str()));
    const std::string messages = testing::internal::GetCapturedStderr();
    // The claimed grey picture is 16384 * 1024 bytes, or 16384 kB. Filling it in would go well
    // past this bound, which is half of that.
    EXPECT_LT(peakResidentKilobytes() - before, 8 * 1024);
    // The decoder's own message shows that the read failed on the missing data and not on the size
    // check, which this picture passes.
    EXPECT_NE(messages.find("Premature end of JPEG file"), std::string::npos) << messages;
}

// Every proper prefix of a valid file is a failed read and leaves no pixels.
void expectEveryTruncationFails(const Bytes& file, const char* name,
                                const std::function<bool(Image&, const char*)>& read) {
    TempFolder folder;
    Image whole;
    // Checked first because the loop proves nothing for a file the reader refuses even when
    // complete.
    ASSERT_TRUE(read(whole, folder.write(name, file).c_str())) << "the whole file must read";
    testing::internal::CaptureStderr();
    // Runs from the empty file to the one lacking only its last byte. A new Image each time keeps
    // one read from hiding what another left.
    for (size_t length = 0; length < file.size(); ++length) {
        Image image;
        const std::string path = folder.write(name, Bytes(file.begin(), file.begin() + length));
        EXPECT_FALSE(read(image, path.c_str())) << name << " cut to " << length << " bytes";
        EXPECT_EQ(image.pixels, nullptr);
    }
    testing::internal::GetCapturedStderr();
}

TEST(PictureReaders, EveryReaderFailsOnATruncatedFileAtEveryLength) {
    auto bmp = [](Image& image, const char* path) { return image.loadBmp(path); };
    auto tga = [](Image& image, const char* path) { return image.loadTga(path); };
    auto jpeg = [](Image& image, const char* path) { return image.loadJpeg(path); };
    // The data of each file is exactly as long as its size requires, so every cut takes something
    // away. Here rows are 15 bytes plus one of padding, which means that even a file lacking only
    // the final padding byte must be refused.
    expectEveryTruncationFails(bmpFile(5, 3, 24, counting(16 * 3)), "a.bmp", bmp);
    expectEveryTruncationFails(bmpFile(3, 2, 32, counting(24)), "a.bmp", bmp);
    expectEveryTruncationFails(bmpFile(6, 2, 4, counting(8), grayPalette(16)), "a.bmp", bmp);
    expectEveryTruncationFails(tgaFile(2, 3, 2, 24, counting(18), "id"), "a.tga", tga);
    expectEveryTruncationFails(tgaFile(2, 2, 2, 16, counting(8)), "a.tga", tga);
    // Seven pixels: a run of four from 5 bytes, then three raw ones from 13, which puts cuts
    // inside both kinds of packet.
    expectEveryTruncationFails(tgaFile(10, 7, 1, 32, {0x83, 1, 2, 3, 4, 0x02, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}),
                               "a.tga", tga);
    Bytes gradient;
    for (int i = 0; i < 16 * 16 * 3; ++i) gradient.push_back(static_cast<uint8_t>(i * 7));
    expectEveryTruncationFails(jpegFile(16, 16, 3, gradient), "a.jpg", jpeg);
}

TEST(PictureReaders, LoadFileChoosesTheReaderByExtension) {
    TempFolder folder;
    const Bytes bmp = bmpFile(4, 1, 24, counting(12));
    const Bytes jpg = jpegFile(8, 8, 1, Bytes(64, 50));
    struct Case {
        const char* name;
        const Bytes* content;
        bool loads;
        int bytesPerPixel;
    };
    // Case does not matter and letters after a known extension are accepted, as in a.jpegx, but a
    // shortened one such as jp is not. The BMP bytes fail under .png, .tga and no extension, so
    // the content does not choose the reader.
    const Case cases[] = {
        {"a.bmp", &bmp, true, 3},     {"a.Bmp", &bmp, true, 3},       {"a.JPG", &jpg, true, 1},
        {"a.jpeg", &jpg, true, 1},    {"a.jpegx", &jpg, true, 1},     {"a.png", &bmp, false, 0},
        {"a.tga", &bmp, false, 0},    {"noextension", &bmp, false, 0}, {"a.b.jp", &jpg, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        EXPECT_EQ(image.loadFile(folder.write(c.name, *c.content).c_str()), c.loads);
        EXPECT_EQ(image.bytesPerPixel, c.bytesPerPixel);
    }
}

TEST(PictureReaders, AFailedReadDropsThePicturesHeldBefore) {
    TempFolder folder;
    Image image;
    ASSERT_TRUE(image.loadBmp(folder.write("a.bmp", bmpFile(4, 1, 24, counting(12))).c_str()));
    // The 8-bit TGA is refused, and the BMP picture read just before must be gone rather than stay
    // as if it were the result.
    EXPECT_FALSE(image.loadTga(folder.write("a.tga", tgaFile(2, 2, 2, 8, counting(4))).c_str()));
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.width, 0);
}

// Gives the image its own copy of the pixels, made with new[] to match the delete[] that drops the
// old ones. The caller must pass width * height * bytesPerPixel bytes, since heldPixels reads that
// many.
void fillImage(Image& image, int width, int height, int bytesPerPixel, const Bytes& pixels, bool bgr) {
    image.width = width;
    image.height = height;
    image.bytesPerPixel = bytesPerPixel;
    image.bgrOrder = bgr;
    delete[] image.pixels;
    image.pixels = new uint8_t[pixels.size()];
    std::copy(pixels.begin(), pixels.end(), image.pixels);
}

TEST(BmpFileInMemory, FiveByTwoPictureHasPaddedRowsAndCompleteHeaders) {
    Image image;
    fillImage(image, 5, 2, 3, counting(30), false);
    uint32_t size = 0;
    uint8_t* file = image.buildBmpFile(size);
    ASSERT_NE(file, nullptr);
    // Two rows of 15 bytes, each padded to 16, after 54 bytes of headers: 54 + 32 = 86.
    ASSERT_EQ(size, 86u);
    // The returned array belongs to the caller, so it is copied here and released before a failing
    // check could end the test.
    const Bytes bytes(file, file + size);
    delete[] file;
    auto le32 = [&](size_t at) { return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24; };
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(le32(2), 86);
    EXPECT_EQ(le32(10), 54);
    EXPECT_EQ(le32(14), 40);
    EXPECT_EQ(le32(18), 5);
    EXPECT_EQ(le32(22), 2);
    EXPECT_EQ(bytes[26] | bytes[27] << 8, 1);
    EXPECT_EQ(bytes[28] | bytes[29] << 8, 24);
    EXPECT_EQ(le32(30), 0);
    EXPECT_EQ(le32(34), 32);
    // Red-first pixels are written blue first: pixel (1, 1) held as 19, 20, 21.
    EXPECT_EQ(bytes[54 + 16 + 3], 21);
    // Row 1 starts 16 bytes after the headers and its pixel 1 three bytes later. In the image,
    // without padding, the same pixel starts at byte 18.
    EXPECT_EQ(bytes[54 + 16 + 4], 20);
    EXPECT_EQ(bytes[54 + 16 + 5], 19);
}

TEST(BmpFileInMemory, BlueFirstPicturesRoundTripThroughTheReader) {
    TempFolder folder;
    Image image;
    // At 4 pixels a row is 12 bytes and needs no padding, so the reader keeps it blue first and
    // the bytes can be compared unchanged.
    fillImage(image, 4, 3, 3, counting(36), true);
    uint32_t size = 0;
    uint8_t* file = image.buildBmpFile(size);
    ASSERT_NE(file, nullptr);
    Image reread;
    ASSERT_TRUE(reread.loadBmp(folder.write("a.bmp", Bytes(file, file + size)).c_str()));
    delete[] file;
    EXPECT_TRUE(reread.bgrOrder);
    EXPECT_EQ(heldPixels(reread), counting(36));
}

TEST(BmpFileInMemory, RefusesAnythingButThreeBytesPerPixel) {
    for (int bytesPerPixel : {1, 4}) {
        Image image;
        fillImage(image, 2, 2, bytesPerPixel, Bytes(size_t(4 * bytesPerPixel), 9), true);
        // Starts at a value other than 0 so that the reset on refusal can be seen.
        uint32_t size = 123;
        EXPECT_EQ(image.buildBmpFile(size), nullptr);
        EXPECT_EQ(size, 0u);
    }
}

TEST(ImageRows, FlipReversesRowsAndSwapMakesBlueFirst) {
    Image image;
    // With one pixel to a row, the flip shows as whole triples changing places and the swap as a
    // reversal within each triple.
    fillImage(image, 1, 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, false);
    image.flipRows();
    EXPECT_EQ(heldPixels(image), Bytes({7, 8, 9, 4, 5, 6, 1, 2, 3}));
    image.swapToBgr();
    EXPECT_TRUE(image.bgrOrder);
    EXPECT_EQ(heldPixels(image), Bytes({9, 8, 7, 6, 5, 4, 3, 2, 1}));
    image.swapToBgr();  // already blue first: unchanged
    EXPECT_EQ(heldPixels(image), Bytes({9, 8, 7, 6, 5, 4, 3, 2, 1}));
}

TEST(ImageChannels, ExpandCopiesOneByteIntoEveryNewByte) {
    Image image;
    fillImage(image, 2, 1, 1, {10, 20}, false);
    // The arguments are the new number of bytes and the index of the channel to copy.
    ASSERT_TRUE(image.expandChannels(3, 0));
    EXPECT_EQ(image.bytesPerPixel, 3);
    EXPECT_EQ(heldPixels(image), Bytes({10, 10, 10, 20, 20, 20}));
    EXPECT_FALSE(image.expandChannels(3, 0));  // already 3 bytes
    Image grey;
    fillImage(grey, 2, 1, 1, {10, 20}, false);
    // A one-byte picture has only channel 0.
    EXPECT_FALSE(grey.expandChannels(3, 1));  // no such channel
    EXPECT_FALSE(grey.expandChannels(5, 0));
    // A refused call must leave the picture as it was.
    EXPECT_EQ(grey.bytesPerPixel, 1);
}

}  // namespace
