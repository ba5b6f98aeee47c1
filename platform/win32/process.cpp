// The process: its module handle and its arguments as the C run-time keeps them.
#include <windows.h>

int __argc = 0;
char** __argv = nullptr;

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName) {
    // Only the program's own module exists; any name is a module not loaded.
    static int module;
    return lpModuleName ? nullptr : reinterpret_cast<HMODULE>(&module);
}
