// Choosing the folder the program's data is read from.
#include "data_folder.h"

#include <cstring>

#include <windows.h>

namespace {

std::string dataFolder;  // empty: the working directory; else ends in a separator

bool holdsData(const std::string& folder) {
    for (const char* name : {"data", "Shaders"}) {
        const DWORD attributes = GetFileAttributesA((folder + name).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            return false;
    }
    return true;
}

// The executable's folder with its separator, empty when the platform cannot tell it.
std::string executableFolder() {
    char path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    // A path cut short is no path.
    if (length == 0 || length >= sizeof path) return {};
    const char* slash = std::strrchr(path, '/');
    const char* backslash = std::strrchr(path, '\\');
    const char* last = slash > backslash ? slash : backslash;
    return last ? std::string(path, static_cast<size_t>(last - path + 1)) : std::string();
}

}  // namespace

void findDataFolder() {
    dataFolder.clear();
    if (holdsData("")) return;
    const std::string executable = executableFolder();
    if (executable.empty()) return;
    for (const std::string& candidate : {executable, executable + "../share/vost_tarnwick/"}) {
        if (holdsData(candidate)) {
            dataFolder = candidate;
            return;
        }
    }
}

std::string dataFile(const char* relative) {
    return dataFolder + relative;
}
