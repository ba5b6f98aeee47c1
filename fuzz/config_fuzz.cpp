// Fuzz target: the start-up configuration file, read whole from data/init.txt in a private
// working folder, and its line splitting, whose key and value must stay inside their buffers.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/startup_config_reader.h"
#include "built_in_config.h"
#include "core/startup_config.h"

namespace {

std::string folder;

void removeFolder() {
    std::remove((folder + "/data/init.txt").c_str());
    rmdir((folder + "/data").c_str());
    rmdir(folder.c_str());
}

// A key is lower case, and neither it nor the value holds a blank, '=' or '/'.
void checkSplitLines(const uint8_t* data, size_t size) {
    std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file) return;
    char key[configLineSize], value[configLineSize];
    while (splitConfigLine(file, key, value)) {
        const size_t keyLength = strnlen(key, configLineSize);
        const size_t valueLength = strnlen(value, configLineSize);
        if (keyLength == configLineSize || valueLength == configLineSize) __builtin_trap();
        if (std::strpbrk(key, " \t=/ABCDEFGHIJKLMNOPQRSTUVWXYZ") || std::strpbrk(value, " \t=/"))
            __builtin_trap();
    }
    std::fclose(file);
}

}  // namespace

// The reader opens data/init.txt relative to the working folder, so the target moves into a
// fresh one; corpus and artifact paths given to the fuzzer must therefore be absolute.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char name[] = "/tmp/config-fuzz-XXXXXX";
    if (!mkdtemp(name) || chdir(name) != 0 || mkdir("data", 0700) != 0) std::abort();
    folder = name;
    std::atexit(removeFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen("data/init.txt", "wb");
    if (!file) std::abort();
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
    restoreBuiltInConfig();
    readStartupConfig();
    if (configWidth == 0 || configHeight == 0 || configColorBits == 0) __builtin_trap();
    if (size > 0) checkSplitLines(data, size);
    return 0;
}
