// The process: its module handle, its executable's path and its arguments as the C run-time
// keeps them.
#include <windows.h>

#include <cstring>

#include <unistd.h>

int __argc = 0;
char** __argv = nullptr;

namespace {

int ownModule;

}  // namespace

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName) {
    // Only the program's own module exists; any name is a module not loaded.
    return lpModuleName ? nullptr : reinterpret_cast<HMODULE>(&ownModule);
}

DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
    if (hModule && hModule != reinterpret_cast<HMODULE>(&ownModule)) return 0;
    if (nSize == 0) return 0;
    // Hosts without /proc (the browser's file system) have no path to give: the call fails.
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof path) return 0;
    // A buffer too small gets the path cut to nSize - 1 characters and its terminator, and
    // the result is nSize, as the platform does.
    const DWORD copied = static_cast<DWORD>(length) < nSize ? static_cast<DWORD>(length) : nSize - 1;
    std::memcpy(lpFilename, path, copied);
    lpFilename[copied] = '\0';
    return static_cast<DWORD>(length) < nSize ? copied : nSize;
}
