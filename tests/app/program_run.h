// Running the built program as a child process in a chosen folder, and reading and measuring
// the pictures it writes.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

#include "temp_folder.h"

struct ProgramRun {
    int exitCode;  // -1 when the program did not end by itself
    std::string errors;  // everything it wrote to stderr
};

// Runs the program with these arguments (already quoted as the shell needs) in `folder`.
ProgramRun runProgram(const std::string& folder, const std::string& arguments);

// Starts the program with these arguments in `folder` without waiting; stdin, stdout and
// stderr go nowhere.
pid_t startProgram(const std::string& folder, const std::string& arguments);
// Its exit code once it ended; -1 when a signal ended it, -2 when it was still running after
// `timeoutMs` (it is then killed).
int waitForProgram(pid_t pid, int timeoutMs);

// As runProgram, reading the program's resident size (VmRSS, kB) every `intervalMs` while
// it runs; stderr is not kept.
ProgramRun runProgramSampled(const std::string& folder, const std::string& arguments,
                             int intervalMs, std::vector<long>& residentKb);

// Copies the shipped data/ and Shaders/ into the folder, so a test can break them.
void copyShippedData(const TempFolder& folder);

struct ProgramPicture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // rows top to bottom
};

// A run of the program with an input script and the pictures it took.
struct ScriptedRun {
    ProgramRun run;
    std::map<int, ProgramPicture> pictures;

    // The picture after `frame`, empty when it was not taken.
    const ProgramPicture& at(int frame) const;
};

// Writes `script` to <name>.txt in `folder` and runs the program in `workingFolder` (the
// repository root unless given) to frame `lastFrame`, with a picture after each of `frames`
// (kept in `folder` as <name>_<frame>.png).
std::unique_ptr<ScriptedRun> runScripted(const TempFolder& folder, const std::string& name,
                                         const std::string& flags, const std::string& script,
                                         const std::vector<int>& frames, int lastFrame,
                                         const std::string& workingFolder = TARNWICK_SOURCE_DIR);

// A rectangle of picture pixels, right and bottom edges excluded.
struct Region {
    int left, top, right, bottom;
};

// False when the file is missing or not a picture.
bool readPicture(const std::string& path, ProgramPicture& picture);
// As PNG; false when it cannot be written.
bool writePicture(const std::string& path, const ProgramPicture& picture);

// Mean of (r + g + b) / 3 over all pixels, 0 to 255.
double meanBrightness(const ProgramPicture& picture);
// Share of pixels whose brightest channel exceeds `level`.
double fractionBrighterThan(const ProgramPicture& picture, int level);
// Mean absolute channel difference of two pictures of one size, 0 to 255.
double meanDifference(const ProgramPicture& a, const ProgramPicture& b);
// The same measures over a region only.
double meanBrightness(const ProgramPicture& picture, const Region& region);
double meanDifference(const ProgramPicture& a, const ProgramPicture& b, const Region& region);
// Pixels inside (or outside) `region` where some channel differs by more than `level`: the
// count of changed pixels, where a mean would drown a few changed glyphs in a large picture.
int differingPixels(const ProgramPicture& a, const ProgramPicture& b, const Region& region, int level = 24);
int differingPixelsOutside(const ProgramPicture& a, const ProgramPicture& b, const Region& region,
                           int level = 24);
