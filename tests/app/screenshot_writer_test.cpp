// Screenshot files: names in order with gaps reused, never an existing file overwritten, the
// BMP layout with padded rows, and the front buffer read back from the written file.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "assets/image.h"
#include "screen_fixture.h"
#include "screenshot_writer.h"

namespace {

// Checks the screenshot writer in three steps: how a file name is claimed, how rows and headers
// are laid out in memory, and what the finished file holds. A new temporary folder is made before
// each test and removed after it, so numbering starts again at screen000.bmp. Files are judged
// from outside, by existence, size and text, or by reading them back through Image and a Python
// script. The last test presents a real frame and compares the written file with the front buffer.
class Screenshots : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/screenshots_XXXXXX";
        // mkdtemp replaces the X's in place, so the pattern has to be a writable array. The slash
        // added below is needed because names are appended to the folder as they are.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = std::string(pattern) + "/";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string name(int n) const {
        char text[32];
        std::snprintf(text, sizeof text, "screen%03d.bmp", n);
        return folder + text;
    }
    // Takes the next name and returns it (the file is left empty).
    std::string take() {
        std::string path;
        FILE* file = createScreenshotFile(folder.c_str(), path);
        if (!file) return "";
        std::fclose(file);
        // The new file is found by looking, not from the returned path: it is the empty one whose
        // number is not in seen yet. Files with text are passed over by their size, which can be
        // read even when the file's mode is 0.
        for (int n = 0; n < screenshotNameCount; ++n)
            if (std::filesystem::exists(name(n)) && std::filesystem::file_size(name(n)) == 0 &&
                !seen.count(n)) {
                seen.insert(n);
                return name(n);
            }
        // A file was created, but under none of the expected names. The empty string above stands
        // for a refused create, so a failed comparison tells the two apart.
        return "?";
    }
    void writeText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    std::string readText(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string folder;
    // Numbers take() has handed out. A test that deletes such a file must erase its number too, or
    // the recreated file is not recognised.
    std::set<int> seen;
};

TEST_F(Screenshots, NamesInOrderWithAGapReused) {
    for (int n = 0; n < 101; ++n) ASSERT_EQ(take(), name(n));
    std::filesystem::remove(name(10));
    seen.erase(10);
    EXPECT_EQ(take(), name(10)) << "a deleted file is reused before higher numbers";
    EXPECT_EQ(take(), name(101));
}

TEST_F(Screenshots, ExistingFilesAreNeverOverwritten) {
    // An existing file that cannot be read is still taken: the create is exclusive.
    writeText(name(0), "keep");
    chmod(name(0).c_str(), 0);
    EXPECT_EQ(take(), name(1));
    chmod(name(0).c_str(), 0644);
    EXPECT_EQ(readText(name(0)), "keep");

    // With all 999 names taken nothing is written, not even over screen998.bmp.
    for (int n = 2; n < screenshotNameCount; ++n) writeText(name(n), "old");
    const uint8_t rows[4] = {1, 2, 3, 0};
    std::string path;
    EXPECT_EQ(createScreenshotFile(folder.c_str(), path), nullptr);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(saveScreenshot(folder.c_str(), 1, 1, rows));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "screenshot: " + name(998) + " not written: screen000.bmp to screen998.bmp all exist\n");
    EXPECT_EQ(readText(name(998)), "old");
    EXPECT_FALSE(std::filesystem::exists(folder + "screen999.bmp"));
}

// A folder that is gone refuses new files for root too, where a read-only one would not.
TEST_F(Screenshots, FolderThatRefusesFilesWritesNothingAndSaysWhy) {
    std::string path;
    EXPECT_EQ(createScreenshotFile((folder + "missing/").c_str(), path), nullptr);
    const uint8_t rows[4] = {1, 2, 3, 0};
    ::testing::internal::CaptureStderr();
    // The message names screen000.bmp: a missing folder must not count as a taken name, which
    // would lead on through the other numbers to the "all exist" message.
    EXPECT_FALSE(saveScreenshot((folder + "missing/").c_str(), 1, 1, rows));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "screenshot: " + folder + "missing/screen000.bmp not written: No such file or directory\n");
}

TEST_F(Screenshots, AFailedWriteLeavesNoFileAndKeepsTheName) {
    // A file size limit of 1000 bytes cuts off a 20 x 20 picture (54 + 20 x 60 bytes).
    const uint32_t side = 20;
    std::vector<uint8_t> rows(size_t(bmpRowSize(side)) * side, 0x40);
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*handler)(int) = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
    rlimit limited = saved;
    // Only the soft limit is lowered, since a process without privileges cannot raise a lowered
    // hard limit again.
    limited.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    ::testing::internal::CaptureStderr();
    // The result is only stored here: a fatal check at this point would leave the test with the
    // limit and the ignored signal still in force.
    const bool savedWhileLimited = saveScreenshot(folder.c_str(), side, side, rows.data());
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);
    EXPECT_FALSE(savedWhileLimited);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "screenshot: " + name(0) + " not written: File too large\n");
    EXPECT_FALSE(std::filesystem::exists(name(0))) << "no cut-off file is left behind";

    ASSERT_TRUE(saveScreenshot(folder.c_str(), side, side, rows.data()));
    ASSERT_TRUE(std::filesystem::exists(name(0))) << "the failed write did not use up the name";
    EXPECT_EQ(std::filesystem::file_size(name(0)), 54u + 20u * 60u);
}

TEST_F(Screenshots, WideSurfaceGivesPaddedBottomUpRows) {
    // A 1366-wide surface of 3 rows with a pitch larger than the row.
    const uint32_t width = 1366, height = 3;
    // 5476 bytes a row, the last 12 of them filler. Code that ignored the pitch would take rows 1
    // and 2 from shifted places.
    const int pitch = int(width) * 4 + 12;
    std::vector<uint8_t> surface(size_t(pitch) * height, 0xEE);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = &surface[y * pitch + x * 4];
            // Blue and red together hold the column: x = 1300 is 5 * 256 + 20, so blue is 20 and
            // red is 5.
            p[0] = uint8_t(x);       // blue
            p[1] = uint8_t(y * 40);  // green
            p[2] = uint8_t(x >> 8);  // red
            p[3] = 0x55;             // dropped
        }
    // 1366 * 3 is 4098, rounded up to a multiple of 4.
    EXPECT_EQ(bmpRowSize(width), 4100u);
    // Filled with 0xAA so that padding left unwritten does not pass for zero.
    std::vector<uint8_t> rows(size_t(bmpRowSize(width)) * height, 0xAA);
    packBottomUpRows(surface.data(), pitch, width, height, rows.data());
    for (uint32_t i = 0; i < height; ++i) {
        const uint8_t* row = &rows[i * 4100];
        // Output row 0 comes from surface row 2, whose green is 2 * 40 = 80.
        const uint32_t sourceRow = height - 1 - i;
        EXPECT_EQ(row[0], 0);
        EXPECT_EQ(row[1], sourceRow * 40);
        EXPECT_EQ(row[3 * 1300], uint8_t(1300));
        EXPECT_EQ(row[3 * 1300 + 2], 1300 >> 8);
        EXPECT_EQ(row[4098], 0) << "padding is zero";
        EXPECT_EQ(row[4099], 0);
    }

    uint8_t headers[bmpHeadersSize];
    writeBmpHeaders(headers, width, height);
    // memcpy because fields such as the one at offset 2 are not aligned to 4 bytes.
    auto u32 = [&](int at) { uint32_t v; std::memcpy(&v, headers + at, 4); return v; };
    auto u16 = [&](int at) { return uint32_t(headers[at] | headers[at + 1] << 8); };
    EXPECT_EQ(u16(0), 0x4D42u);
    EXPECT_EQ(u32(2), 54u + 3 * 4100u);
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(18), width);
    EXPECT_EQ(u32(22), height);
    EXPECT_EQ(u16(26), 1u);
    EXPECT_EQ(u16(28), 24u);
    EXPECT_EQ(u32(30), 0u);
    EXPECT_EQ(u32(34), 3 * 4100u);

    ASSERT_TRUE(saveScreenshot(folder.c_str(), width, height, rows.data()));
    EXPECT_EQ(std::filesystem::file_size(name(0)), 54u + 3 * 4100u);
    // Our own reader: top row first after its flip, blue-green-red order.
    Image image;
    ASSERT_TRUE(image.loadBmp(name(0).c_str()));
    ASSERT_EQ(image.width, int(width));
    ASSERT_EQ(image.height, int(height));
    ASSERT_EQ(image.bytesPerPixel, 3);
    // The standard library's reading, independent of ours.
    const std::string command =
        "python3 " TARNWICK_SOURCE_DIR "/tests/app/bmp_check.py " + name(0) + " 1300,0 5,2";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char output[256] = {};
    size_t length = std::fread(output, 1, sizeof output - 1, pipe);
    ASSERT_EQ(pclose(pipe), 0) << output;
    output[length] = 0;
    // The script's pixels come blue, green, red with y counted from the top: (1300, 0) gives 20 0
    // 5 and (5, 2) gives 5 80 0.
    EXPECT_STREQ(output, "1366 3\n20 0 5\n5 80 0\n");
}

TEST_F(Screenshots, FileHoldsTheFrontBuffer) {
    ScreenFixture screen;
    ASSERT_TRUE(screen.ok());
    screen.beginFrame(0xFF336699);
    // The second colour in one corner makes the picture lopsided, so a flipped or mirrored file
    // cannot match.
    const D3DRECT corner = {0, 0, 40, 30};
    screen.device->Clear(1, &corner, D3DCLEAR_TARGET, 0xFFFF8000, 1.0f, 0);
    Picture window = screen.endFrame();
    ASSERT_FALSE(window.pixels.empty());

    writeScreenshot(screen.device, folder.c_str());
    Image image;
    ASSERT_TRUE(image.loadBmp(name(0).c_str()));
    EXPECT_FALSE(std::filesystem::exists(name(1)));

    // The file is the whole front-buffer surface, pixel for pixel.
    D3DDISPLAYMODE mode;
    screen.device->GetDisplayMode(&mode);
    IDirect3DSurface8* surface = nullptr;
    // GetFrontBuffer fills an A8R8G8B8 surface of the display's size, which can be larger than the
    // 800 x 600 window.
    ASSERT_EQ(screen.device->CreateImageSurface(mode.Width, mode.Height, D3DFMT_A8R8G8B8, &surface), D3D_OK);
    ASSERT_EQ(screen.device->GetFrontBuffer(surface), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    ASSERT_EQ(image.width, int(mode.Width));
    ASSERT_EQ(image.height, int(mode.Height));
    int differing = 0, windowPixels = 0;
    for (int y = 0; y < image.height; ++y) {
        // The reader holds the bottom row first.
        const uint8_t* fileRow = image.pixels + size_t(image.height - 1 - y) * image.width * 3;
        const uint8_t* surfaceRow = static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch;
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* a = fileRow + 3 * x;
            const uint8_t* b = surfaceRow + 4 * x;
            // The display's width decides the order Image holds: 24-bit rows that need padding are
            // repacked red first, the others stay blue first. The surface's bytes are blue, green,
            // red, alpha.
            if (!image.bgrOrder ? (a[0] != b[2] || a[1] != b[1] || a[2] != b[0])
                                : (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]))
                ++differing;
            if (b[0] == 0x99 && b[1] == 0x66 && b[2] == 0x33) ++windowPixels;
        }
    }
    surface->UnlockRect();
    surface->Release();
    EXPECT_EQ(differing, 0);
    // 480000 window pixels less the 1200 of the corner are 478800; the extra 1 turns the strict
    // comparison into "at least that many".
    EXPECT_GT(windowPixels, 800 * 600 - 40 * 30 - 1);
}

}  // namespace
