// The program's pictures on another GL driver against llvmpipe's, run by run: the driver under
// test is the one the caller's environment picks (scripts/test-drivers.sh sets it and names it
// in TARNWICK_TESTED_DRIVER); llvmpipe is pinned for the other side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/program_run.h"
#include "gl_drivers.h"

namespace {

// Small, since softpipe takes about a second a frame at 800 x 600.
const std::string smallWindowConfig =
    "width = 320\nheight = 240\ncolorbit = 32\nfullscreen = n\nlanguage = 0\n"
    "synchronization = n\nmultisample = 0\n";
// A window takes the desktop's format; only full screen draws into a 16-bit back buffer.
const std::string sixteenBitScreenConfig =
    "width = 320\nheight = 240\ncolorbit = 16\nfullscreen = y\nlanguage = 0\n"
    "synchronization = n\nmultisample = 0\n";

std::string press(int frame, const std::string& key) {
  return std::to_string(frame) + " key " + key + " down\n" + std::to_string(frame + 1) + " key " + key +
         " up\n";
}

struct Shot {
  int frame;
  const char* name;
  bool grazing = false;  // a floor seen at grazing angles fills much of it
};

struct ComparedRun {
  const char* name;
  const char* flags;
  std::string script;
  std::vector<Shot> shots;
  int lastFrame;
  bool sixteenBit = false;
  // The lighting shows the cube normaliser's faces as hard steps.
  bool faceSteps = false;
};

void PrintTo(const ComparedRun& run, std::ostream* out) { *out << run.name; }

std::string everyMode() {
  std::string script = press(2, "F1");
  for (int mode = 1; mode <= 7; ++mode) script += press(2 * mode + 2, std::to_string(mode));
  return script;
}

// Lights stand still at a millionth of a second a frame; each mode's picture is taken the frame
// its key goes down.
const ComparedRun comparedRuns[] = {
    {"MenuStartAndModes",
     "--frame-time 0.000001 --seed 7",
     everyMode(),
     {{1, "menu"}, {3, "start"}, {4, "mode1"}, {6, "mode2"}, {8, "mode3"}, {10, "mode4"},
      {12, "mode5"}, {14, "mode6"}, {16, "mode7"}},
     16},
    {"Help", "--frame-time 0.000001 --seed 7", press(2, "F1") + press(3, "T") + "5 key H down\n",
     {{7, "help"}}, 7},
    // The pointer, two lines up from the window's centre where a run starts it, highlights the
    // cube normaliser's size in the menu; five steps left make it 2, whose face edges the
    // lighting shows as steps.
    {"SmallestCubeNormalizer",
     "--frame-time 0.000001 --seed 7",
     "1 mouse 0 -21\n" + press(2, "Left") + press(4, "Left") + press(6, "Left") + press(8, "Left") + press(10, "Left") +
         press(12, "F1") + press(15, "4"),
     {{14, "cube_normalizer_2_mode1"}, {15, "cube_normalizer_2_mode4"}},
     15,
     false,
     true},
    {"WalkAndFiredLights",
     "--frame-time 0.02 --seed 7",
     press(1, "F1") + "3 key W down\n25 key W up\n26 mouse 240 0\n28 button left down\n36 button left up\n",
     {{25, "walk"}, {40, "fired", true}},
     40},
    {"SixteenBitModesAndFiredLights",
     "--frame-time 0.02 --seed 7",
     press(1, "F1") + press(3, "4") + press(5, "1") + "7 key W down\n20 key W up\n21 mouse 240 0\n"
                                                  "22 button left down\n30 button left up\n",
     {{4, "sixteen_bit_mode4"}, {6, "sixteen_bit_mode1"}, {35, "sixteen_bit_fired"}},
     35,
     true},
};

// At most `share` of a picture's pixels may differ from llvmpipe's by more than `level` in
// some channel.
struct Bound {
  int level;
  double share;
};

struct DriverBounds {
  const char* driver;
  std::vector<Bound> bounds;
  std::vector<Bound> grazingBounds;
  std::vector<Bound> sixteenBitBounds;
  std::vector<Bound> faceStepBounds;
};

// zink draws through lavapipe, llvmpipe's rasteriser and sampler: the pictures match. softpipe
// rounds and picks mip levels its own way (GL leaves both to the driver): a few dozen pixels a
// picture beyond 8/255, a dozen beyond 16, and on the grazing floor of the fired lights a
// thousand beyond 8, a few dozen beyond 32. A cube-face seam (mode 4: 650 pixels beyond 8, 350
// beyond 16) or a box edge a pixel off (the menu: 540 and 140) passes neither bound.
// In 16 bits a step of red or blue is 8/255, and llvmpipe truncates each pass to it where
// softpipe rounds to the nearest step (GL leaves the rounding open): each additive pass may part
// them by a step, 11 % to 22 % of the pixels beyond 8/255 and up to 3 % beyond 16, but only
// 0.2 % beyond 24 and 0.03 % beyond 32.
// At the smallest cube normaliser the lighting shows each face as a hard step. Which face a
// direction within a few units in the last place of an edge takes (its interpolation's rounding)
// or one exactly on it (the tie) is each driver's own, and a pixel on the other side differs by
// the whole step: measured 0.37 % of the pixels beyond 8/255, 0.12 % beyond 16 and 0.085 %
// beyond 64 (mode 4), nearly all of the last an edge a pixel off on the wall's top seen edge-on.
const DriverBounds driverBounds[] = {
    {"zink", {{8, 0.0001}}, {{8, 0.0001}}, {{8, 0.0001}}, {{8, 0.0001}}},
    {"llvmpipe-gl33", {{8, 0.0001}}, {{8, 0.0001}}, {{8, 0.0001}}, {{8, 0.0001}}},
    {"softpipe", {{8, 0.002}, {16, 0.0002}}, {{32, 0.001}}, {{24, 0.003}, {32, 0.0005}},
     {{8, 0.005}, {16, 0.002}, {64, 0.0015}}},
};

const DriverBounds& boundsOf(const TestedDriver& driver) {
  for (const DriverBounds& bounds : driverBounds)
    if (std::string(bounds.driver) == driver.name) return bounds;
  throw std::runtime_error(std::string("no bounds for ") + driver.name);
}

int largestDifference(const ProgramPicture& a, const ProgramPicture& b, size_t pixel) {
  int largest = 0;
  for (int c = 0; c < 3; ++c)
    largest = std::max(largest, std::abs(a.rgb[pixel * 3 + c] - b.rgb[pixel * 3 + c]));
  return largest;
}

double shareBeyond(const ProgramPicture& a, const ProgramPicture& b, int level) {
  const size_t pixels = a.rgb.size() / 3;
  size_t beyond = 0;
  for (size_t i = 0; i < pixels; ++i) beyond += largestDifference(a, b, i) > level;
  return pixels ? static_cast<double>(beyond) / pixels : 0.0;
}

class DriverComparison : public ::testing::TestWithParam<ComparedRun> {};

TEST_P(DriverComparison, PicturesMatchLlvmpipe) {
  const TestedDriver* driver = testedDriver();
  if (!driver) GTEST_SKIP() << "not a portability run (TARNWICK_TESTED_DRIVER)";
  const ComparedRun& run = GetParam();
  TempFolder folder;
  copyShippedData(folder);
  folder.write("data/init.txt", run.sixteenBit ? sixteenBitScreenConfig : smallWindowConfig);
  std::vector<int> frames;
  for (const Shot& shot : run.shots) frames.push_back(shot.frame);

  std::unique_ptr<ScriptedRun> reference;
  {
    const PinnedLlvmpipe pinned;
    reference = runScripted(folder, "llvmpipe", run.flags, run.script, frames, run.lastFrame, folder.path());
  }
  ASSERT_EQ(reference->run.exitCode, 0) << reference->run.errors;
  ASSERT_EQ(driverLine(reference->run.errors).rfind("llvmpipe", 0), 0u) << reference->run.errors;

  setenv("TARNWICK_D3D8_LOG", "1", 1);
  const auto tested = runScripted(folder, driver->name, run.flags, run.script, frames, run.lastFrame, folder.path());
  unsetenv("TARNWICK_D3D8_LOG");
  ASSERT_EQ(tested->run.exitCode, 0) << tested->run.errors;
  const std::string line = driverLine(tested->run.errors);
  ASSERT_TRUE(isDriver(*driver, line)) << "asked for " << driver->name << ", got " << line;

  for (const Shot& shot : run.shots) {
    const ProgramPicture& expected = reference->at(shot.frame);
    const ProgramPicture& drawn = tested->at(shot.frame);
    ASSERT_EQ(expected.width, 320) << shot.name;
    ASSERT_EQ(drawn.width, expected.width) << shot.name;
    ASSERT_EQ(drawn.height, expected.height) << shot.name;
    const DriverBounds& bounds = boundsOf(*driver);
    for (const Bound& bound : run.sixteenBit  ? bounds.sixteenBitBounds
                              : run.faceSteps ? bounds.faceStepBounds
                              : shot.grazing  ? bounds.grazingBounds
                                              : bounds.bounds) {
      const double share = shareBeyond(expected, drawn, bound.level);
      std::printf("%s %s: beyond %d/255 %.4f %% (bound %.4f %%)\n", driver->name, shot.name, bound.level,
                  share * 100.0, bound.share * 100.0);
      EXPECT_LE(share, bound.share) << shot.name << " beyond " << bound.level << "/255";
    }
    if (const char* keep = std::getenv("TARNWICK_COMPARISON_PICTURES")) {
      writePicture(std::string(keep) + "/" + shot.name + "_llvmpipe.png", expected);
      writePicture(std::string(keep) + "/" + shot.name + "_" + driver->name + ".png", drawn);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, DriverComparison, ::testing::ValuesIn(comparedRuns),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
