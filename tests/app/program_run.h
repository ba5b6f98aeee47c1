// Running the built program as a child process in a chosen folder, and reading and measuring
// the pictures it writes.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
    int exitCode;  // -1 when the program did not end by itself
    std::string errors;  // everything it wrote to stderr
};

// Runs the program with these arguments (already quoted as the shell needs) in `folder`.
ProgramRun runProgram(const std::string& folder, const std::string& arguments);

// As runProgram, reading the program's resident size (VmRSS, kB) every `intervalMs` while
// it runs; stderr is not kept.
ProgramRun runProgramSampled(const std::string& folder, const std::string& arguments,
                             int intervalMs, std::vector<long>& residentKb);

// A fresh folder under /tmp, removed with everything in it at the end of its life.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return folderPath; }
    std::string file(const std::string& name) const { return folderPath + "/" + name; }
    // Copies the shipped data/ and Shaders/ into the folder, so a test can break them.
    void copyShippedData() const;
    void write(const std::string& name, const std::string& text) const;

private:
    std::string folderPath;
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // rows top to bottom
};

// False when the file is missing or not a picture.
bool readPicture(const std::string& path, Picture& picture);

// Mean of (r + g + b) / 3 over all pixels, 0 to 255.
double meanBrightness(const Picture& picture);
// Share of pixels whose brightest channel exceeds `level`.
double fractionBrighterThan(const Picture& picture, int level);
// Mean absolute channel difference of two pictures of one size, 0 to 255.
double meanDifference(const Picture& a, const Picture& b);
