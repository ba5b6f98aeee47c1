// Starts a program as a console starts a GUI-subsystem one: without a console or standard
// handles of its own. Waits for it and writes what this console then shows to a file.
// Usage: console_start.exe <report file> <program> [arguments...]
#include <windows.h>

#include <cstdio>
#include <string>

// Returns the started program's own exit code, or 2 when this starter fails.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: console_start <report file> <program> [arguments...]\n");
        return 2;
    }
    std::string commandLine;
    // Quotes each argument so that paths with spaces stay whole: program and --help become
    // "program" "--help".
    for (int i = 2; i < argc; ++i) commandLine += std::string(i > 2 ? " \"" : "\"") + argv[i] + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    // With no application name given, Windows takes the program from the first quoted part of the
    // command line. DETACHED_PROCESS keeps the child from inheriting this console.
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, DETACHED_PROCESS,
                        nullptr, nullptr, &startup, &process)) {
        std::fprintf(stderr, "console_start: cannot start %s (%lu)\n", argv[2], GetLastError());
        return 2;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 2;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    // CONOUT$ opens the console's screen buffer even when standard output is redirected. Reading
    // its contents needs GENERIC_READ.
    const HANDLE screen = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info;
    FILE* report = std::fopen(argv[1], "wb");
    if (screen == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(screen, &info) || !report) {
        std::fprintf(stderr, "console_start: no console to read\n");
        return 2;
    }
    std::string row(static_cast<size_t>(info.dwSize.X), ' ');
    // Goes from the top of the buffer to the cursor's row inclusive, so text without a final line
    // end is kept.
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        DWORD read = 0;
        ReadConsoleOutputCharacterA(screen, &row[0], static_cast<DWORD>(row.size()), COORD{0, y}, &read);
        // Console rows are padded with blanks, so the trailing ones are cut and an all-blank row
        // becomes an empty line.
        const size_t end = row.find_last_not_of(' ', read ? read - 1 : 0);
        std::fprintf(report, "%s\n", end == std::string::npos ? "" : row.substr(0, end + 1).c_str());
    }
    std::fclose(report);
    CloseHandle(screen);
    return static_cast<int>(exitCode);
}
