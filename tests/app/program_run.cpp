// The child-process runner and the picture measures of the whole-program tests.
#include "program_run.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

std::string readWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void runShell(const std::string& command) {
    if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

}  // namespace

ProgramRun runProgram(const std::string& folder, const std::string& arguments) {
    char pattern[] = "/tmp/program_errors_XXXXXX";
    const int descriptor = mkstemp(pattern);
    if (descriptor < 0) throw std::runtime_error("no temporary file");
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
    return run;
}

namespace {

long residentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

}  // namespace

ProgramRun runProgramSampled(const std::string& folder, const std::string& arguments,
                             int intervalMs, std::vector<long>& residentKb) {
    // exec, so the sampled process is the program itself and not the shell.
    const std::string command = "cd " + quoted(folder) + " && exec " +
                                quoted(std::string(TARNWICK_BINARY_DIR) + "/vost_tarnwick") +
                                " " + arguments + " </dev/null >/dev/null 2>/dev/null";
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ProgramRun run = {-1, ""};
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return run;
        }
        const long kb = residentKilobytes(pid);
        if (kb > 0) residentKb.push_back(kb);
        usleep(static_cast<useconds_t>(intervalMs) * 1000);
    }
}

TempFolder::TempFolder() {
    char pattern[] = "/tmp/tarnwick_run_XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("no temporary folder");
    folderPath = pattern;
}

TempFolder::~TempFolder() {
    std::system(("rm -rf " + quoted(folderPath)).c_str());
}

void TempFolder::copyShippedData() const {
    const std::string source = TARNWICK_SOURCE_DIR;
    runShell("cp -r " + quoted(source + "/data") + " " + quoted(source + "/Shaders") + " " +
             quoted(folderPath));
}

void TempFolder::write(const std::string& name, const std::string& text) const {
    std::ofstream out(file(name), std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + name);
}

bool readPicture(const std::string& path, Picture& picture) {
    int channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3);
    if (!pixels) return false;
    picture.rgb.assign(pixels, pixels + static_cast<size_t>(picture.width) * picture.height * 3);
    stbi_image_free(pixels);
    return true;
}

double meanBrightness(const Picture& picture) {
    double sum = 0.0;
    for (unsigned char channel : picture.rgb) sum += channel;
    return picture.rgb.empty() ? 0.0 : sum / static_cast<double>(picture.rgb.size());
}

double fractionBrighterThan(const Picture& picture, int level) {
    size_t count = 0, pixels = picture.rgb.size() / 3;
    for (size_t i = 0; i < pixels; ++i) {
        const unsigned char* p = &picture.rgb[i * 3];
        if (p[0] > level || p[1] > level || p[2] > level) ++count;
    }
    return pixels ? static_cast<double>(count) / static_cast<double>(pixels) : 0.0;
}

double meanDifference(const Picture& a, const Picture& b) {
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 255.0;
    double sum = 0.0;
    for (size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(a.rgb[i] - b.rgb[i]);
    return sum / static_cast<double>(a.rgb.size());
}
