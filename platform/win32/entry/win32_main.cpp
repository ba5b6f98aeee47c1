// The process entry: keeps the arguments where the Windows C run-time keeps them and calls the
// program's WinMain with the command line after the program name.
#include <windows.h>

#include <string>

int main(int argc, char** argv) {
    __argc = argc;
    __argv = argv;
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOWDEFAULT);
}
