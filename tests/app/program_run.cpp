// The child-process runner and the picture measures of the whole-program tests.
#include "program_run.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <csignal>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Single quotes make the shell take spaces and characters such as $ literally; the text must hold
// no single quote of its own, which would end the quoting early.
std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

// A file that cannot be opened reads as an empty string, the same as an empty file, so callers
// cannot tell the two apart.
std::string readWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A GL driver's error or warning in a run with TARNWICK_GL_DEBUG set (the GL tests set it) ends
// the test that started the run, with the driver's messages and where they came from.
void throwOnGlMessages(const std::string& errors) {
    // Only a line that begins with "gl: " counts, so the text is looked for at the very start or
    // right after a newline. In "abc\ngl: x" the match is at 3, and the thrown message carries
    // everything from there on, later lines included.
    const size_t first = errors.rfind("gl: ", 0) == 0 ? 0 : errors.find("\ngl: ");
    if (first == std::string::npos) return;
    throw std::runtime_error("the program's GL driver reported:\n" + errors.substr(first));
}

void runShell(const std::string& command) {
    if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

}  // namespace

ProgramRun runProgram(const std::string& folder, const std::string& arguments) {
    // mkstemp writes the chosen name over the X's, so this must be a writable array. It also
    // creates the file, which gives runs going on at the same time separate names.
    char pattern[] = "/tmp/program_errors_XXXXXX";
    const int descriptor = mkstemp(pattern);
    if (descriptor < 0) throw std::runtime_error("no temporary file");
    // Only the name is needed from here on: the shell opens the file again for the 2> redirection.
    close(descriptor);
    const std::string errorsPath = pattern;
    // The program must never wait for a person: stdin is empty and a hang ends by timeout.
    const std::string command = "cd " + quoted(folder) + " && timeout 300 " +
                                quoted(std::string(TARNWICK_BINARY_DIR) + "/vost_tarnwick") +
                                " " + arguments + " </dev/null >/dev/null 2>" +
                                quoted(errorsPath);
    const int status = std::system(command.c_str());
    ProgramRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (run.exitCode == 124) run.exitCode = -1;  // timeout's own code
    run.errors = readWhole(errorsPath);
    std::remove(errorsPath.c_str());
    // Comes last because it may throw: by now the temporary file is read and removed, so a throw
    // leaves nothing behind.
    throwOnGlMessages(run.errors);
    return run;
}

namespace {

// Finds the line in Linux's /proc status text; strtol starts after the six characters of "VmRSS:",
// skips the blanks and stops at the unit, so "VmRSS:  5120 kB" gives 5120. It returns -1 when the
// file or the line is absent, as for a process that has ended but is not yet reaped.
long residentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

}  // namespace

// Since the shell replaces itself, the returned pid is the one to signal and to measure. The
// caller has to reap it, for example with waitForProgram.
pid_t startProgram(const std::string& folder, const std::string& arguments) {
    // exec, so the child is the program itself and not the shell.
    const std::string command = "cd " + quoted(folder) + " && exec " +
                                quoted(std::string(TARNWICK_BINARY_DIR) + "/vost_tarnwick") +
                                " " + arguments + " </dev/null >/dev/null 2>/dev/null";
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        // Reached only if the shell could not be started. _exit leaves without running the
        // parent's exit handlers or flushing its copied stdio buffers a second time.
        _exit(127);
    }
    return pid;
}

// Polls about every 10 ms and counts its sleeps rather than reading a clock, so the real wait can
// run a little longer. With a timeout of 25 it polls at 0, 10, 20 and 30 and then kills; with 0 it
// polls once.
int waitForProgram(pid_t pid, int timeoutMs) {
    for (int waited = 0;; waited += 10) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (waited >= timeoutMs) {
            kill(pid, SIGKILL);
            // This wait blocks, which is short after SIGKILL, and reaps the child so that no
            // zombie remains.
            waitpid(pid, &status, 0);
            return -2;
        }
        usleep(10000);
    }
}

// Samples are appended to whatever residentKb already holds. The first ones may still measure the
// shell, before it has become the program.
ProgramRun runProgramSampled(const std::string& folder, const std::string& arguments,
                             int intervalMs, std::vector<long>& residentKb) {
    const pid_t pid = startProgram(folder, arguments);
    ProgramRun run = {-1, ""};
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return run;
        }
        const long kb = residentKilobytes(pid);
        // A reading of -1 means the process ended between the poll and the read; it is dropped so
        // it cannot distort the samples.
        if (kb > 0) residentKb.push_back(kb);
        usleep(static_cast<useconds_t>(intervalMs) * 1000);
    }
}

void copyShippedData(const TempFolder& folder) {
    const std::string source = TARNWICK_SOURCE_DIR;
    // The target folder already exists, so cp places the two directories inside it under their own
    // names.
    runShell("cp -r " + quoted(source + "/data") + " " + quoted(source + "/Shaders") + " " +
             quoted(folder.path()));
}

const ProgramPicture& ScriptedRun::at(int frame) const {
    // Static, so the reference returned for a missing frame stays valid after the call; its width
    // and height are 0.
    static const ProgramPicture none;
    auto found = pictures.find(frame);
    return found == pictures.end() ? none : found->second;
}

std::unique_ptr<ScriptedRun> runScripted(const TempFolder& folder, const std::string& name,
                                         const std::string& flags, const std::string& script,
                                         const std::vector<int>& frames, int lastFrame,
                                         const std::string& workingFolder) {
    folder.write(name + ".txt", script);
    std::string arguments = flags + " --script " + folder.file(name + ".txt") + " --frames " +
                            std::to_string(lastFrame);
    for (int frame : frames)
        arguments += " --screenshot " + std::to_string(frame) + ":" +
                     folder.file(name + "_" + std::to_string(frame) + ".png");
    auto result = std::make_unique<ScriptedRun>();
    result->run = runProgram(workingFolder, arguments);
    // The file names must match those passed with --screenshot above. A picture that cannot be
    // read is left out of the map, so at() then gives the empty one; the exit code is left for the
    // caller to check.
    for (int frame : frames) {
        ProgramPicture picture;
        if (readPicture(folder.file(name + "_" + std::to_string(frame) + ".png"), picture))
            result->pictures[frame] = picture;
    }
    return result;
}

bool readPicture(const std::string& path, ProgramPicture& picture) {
    int channels = 0;
    // The final 3 makes stb convert grey or alpha images to RGB, so the buffer has three bytes a
    // pixel whatever the file's own channel count is.
    unsigned char* pixels = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3);
    if (!pixels) return false;
    picture.rgb.assign(pixels, pixels + static_cast<size_t>(picture.width) * picture.height * 3);
    stbi_image_free(pixels);
    return true;
}

bool writePicture(const std::string& path, const ProgramPicture& picture) {
    return stbi_write_png(path.c_str(), picture.width, picture.height, 3, picture.rgb.data(),
                          picture.width * 3) != 0;
}

// Averaging all channels equals averaging the pixel means: a single pixel of 30, 60, 90 gives 60.
// An empty picture gives 0 here, but 255 in the region version.
double meanBrightness(const ProgramPicture& picture) {
    double sum = 0.0;
    for (unsigned char channel : picture.rgb) sum += channel;
    return picture.rgb.empty() ? 0.0 : sum / static_cast<double>(picture.rgb.size());
}

double fractionBrighterThan(const ProgramPicture& picture, int level) {
    size_t count = 0, pixels = picture.rgb.size() / 3;
    for (size_t i = 0; i < pixels; ++i) {
        const unsigned char* p = &picture.rgb[i * 3];
        // The brightest channel exceeds the level exactly when one of them does. The test is
        // strict: at level 24 a pixel of 24, 24, 24 does not count, while 25, 0, 0 does.
        if (p[0] > level || p[1] > level || p[2] > level) ++count;
    }
    return pixels ? static_cast<double>(count) / static_cast<double>(pixels) : 0.0;
}

double meanDifference(const ProgramPicture& a, const ProgramPicture& b) {
    // Answers with the largest possible difference, so a picture that was not taken cannot pass
    // for an unchanged one.
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 255.0;
    double sum = 0.0;
    for (size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(a.rgb[i] - b.rgb[i]);
    return sum / static_cast<double>(a.rgb.size());
}

namespace {

bool inside(const Region& region, int x, int y) {
    return x >= region.left && x < region.right && y >= region.top && y < region.bottom;
}

// Mean of `measure(pixel index)` over the pixels inside (or outside) the region; 255 when
// there are none, so an empty picture never passes for a dark or unchanged one.
template <typename Measure>
double meanOver(const ProgramPicture& picture, const Region& region, bool within, Measure measure) {
    double sum = 0.0;
    size_t count = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            // One comparison serves both cases: it skips outside pixels when within is true and
            // inside pixels when it is false. Parts of the region beyond the picture are never
            // visited.
            if (inside(region, x, y) != within) continue;
            sum += measure(static_cast<size_t>(y) * picture.width + x);
            ++count;
        }
    return count ? sum / static_cast<double>(count) : 255.0;
}

// Both pictures must hold this pixel; the caller checks their sizes first. For 10, 20, 30 against
// 13, 20, 24 the result is (3 + 0 + 6) / 3 = 3.
double pixelDifference(const ProgramPicture& a, const ProgramPicture& b, size_t pixel) {
    double sum = 0.0;
    for (size_t c = 0; c < 3; ++c) sum += std::abs(a.rgb[pixel * 3 + c] - b.rgb[pixel * 3 + c]);
    return sum / 3.0;
}

}  // namespace

double meanBrightness(const ProgramPicture& picture, const Region& region) {
    return meanOver(picture, region, true, [&](size_t pixel) {
        const unsigned char* p = &picture.rgb[pixel * 3];
        return (p[0] + p[1] + p[2]) / 3.0;
    });
}

double meanDifference(const ProgramPicture& a, const ProgramPicture& b, const Region& region) {
    // Needed before the loop, which takes its pixel indices from a alone and uses them on b too.
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 255.0;
    return meanOver(a, region, true, [&](size_t pixel) { return pixelDifference(a, b, pixel); });
}

namespace {

int countDiffering(const ProgramPicture& a, const ProgramPicture& b, const Region& region, bool within,
                   int level) {
    // One more than the pixel count is above any real result, and it is still 1, not 0, for two
    // empty pictures.
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return a.width * a.height + 1;
    int count = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (inside(region, x, y) != within) continue;
            // Byte offset of the pixel's red channel: at width 400, x = 5 and y = 2 give (800 + 5)
            // * 3 = 2415.
            const size_t at = (static_cast<size_t>(y) * a.width + x) * 3;
            for (size_t c = 0; c < 3; ++c)
                if (std::abs(a.rgb[at + c] - b.rgb[at + c]) > level) {
                    ++count;
                    // A pixel counts once, however many of its channels differ.
                    break;
                }
        }
    return count;
}

}  // namespace

int differingPixels(const ProgramPicture& a, const ProgramPicture& b, const Region& region, int level) {
    return countDiffering(a, b, region, true, level);
}

// For pictures of equal size this and differingPixels split the changed pixels between them; with
// an empty region every pixel lies outside.
int differingPixelsOutside(const ProgramPicture& a, const ProgramPicture& b, const Region& region, int level) {
    return countDiffering(a, b, region, false, level);
}
