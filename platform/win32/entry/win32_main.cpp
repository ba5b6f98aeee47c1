// The process entry: keeps the arguments where the Windows C run-time keeps them and calls the
// program's WinMain with the command line after the program name.
#include <windows.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    __argc = argc;
    __argv = argv;
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    // exit, not return: in the page, once main has waited for the browser, its result no
    // longer reaches the page's run-time, and a failed start would look like a normal end.
    std::exit(WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOWDEFAULT));
}
