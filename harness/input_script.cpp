// Reading the input script of a deterministic run.
#include "input_script.h"

#include "run_platform.h"

#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Turns the text of an input script into ScriptCommand records, one line at a time.
// readInputScript hands each line to parseScriptLine, which copies it, has splitWords cut the copy
// into words and passes these to parseCommand; that picks the action by the second word and fills
// in the command's numbers. Errors travel back as pointers to fixed texts, and readInputScript
// prints them with file and line number. The first bad line ends the reading, and commands
// appended before it stay in the array.
struct NamedKey {
    const char* name;
    int code;
};

constexpr NamedKey namedKeys[] = {
    {"Escape", VK_ESCAPE},  {"Space", VK_SPACE},      {"Shift", VK_SHIFT},
    {"Ctrl", VK_CONTROL},   {"Enter", VK_RETURN},     {"Backspace", VK_BACK},
    {"Tab", VK_TAB},        {"Left", VK_LEFT},        {"Right", VK_RIGHT},
    {"Up", VK_UP},          {"Down", VK_DOWN},        {"PageUp", VK_PRIOR},
    {"PageDown", VK_NEXT},  {"Home", VK_HOME},        {"End", VK_END},
    {"Insert", VK_INSERT},  {"Delete", VK_DELETE},
};

// The longest commands have four words. Room for a fifth lets parseCommand answer one extra word
// with the usage of that very command, while a sixth gives only "too many words".
constexpr int maxWords = 5;

// Splits at blanks, in place; stops at '#'. Returns the word count, or maxWords + 1 when
// there are too many.
int splitWords(char* text, char* words[maxWords]) {
    int count = 0;
    for (char* cursor = text; *cursor;) {
        // The word loop below stops at '#' too, so in "5 key W down#jump" the terminator written
        // here also ends the word "down".
        if (*cursor == '#') {
            *cursor = '\0';
            break;
        }
        // Each blank becomes a terminator, which ends the word before it; runs of blanks therefore
        // yield no empty words.
        if (*cursor == ' ' || *cursor == '\t' || *cursor == '\r' || *cursor == '\n') {
            *cursor++ = '\0';
            continue;
        }
        // Checked before storing, so a sixth word never writes past the end of words.
        if (count == maxWords) return maxWords + 1;
        words[count++] = cursor;
        while (*cursor && *cursor != ' ' && *cursor != '\t' && *cursor != '\r' &&
               *cursor != '\n' && *cursor != '#')
            ++cursor;
    }
    return count;
}

// A whole decimal number within [low, high].
bool readNumber(const char* text, std::int64_t low, std::int64_t high, int& value) {
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would make
    // a good number look bad.
    errno = 0;
    const std::int64_t number = std::strtoll(text, &end, 10);
    // Refuses text without digits, trailing characters as in "12x", and numbers out of range.
    // value is left untouched then, and the cast below loses nothing as long as the caller's
    // bounds fit an int.
    if (end == text || *end != '\0' || errno == ERANGE || number < low || number > high)
        return false;
    value = static_cast<int>(number);
    return true;
}

bool readDirection(const char* text, int& down) {
    if (std::strcmp(text, "down") == 0) {
        down = 1;
        return true;
    }
    if (std::strcmp(text, "up") == 0) {
        down = 0;
        return true;
    }
    return false;
}

// Mouse steps and wheel turns beyond these are typing mistakes, not input.
constexpr std::int64_t maxMouseStep = 10000;
constexpr std::int64_t maxWheelNotches = 100;
// The largest 32-bit int, so a frame number that passes the check fits ScriptCommand::frame.
constexpr std::int64_t maxFrame = 0x7FFFFFFF;

// Expects at least one word. On failure command may already be partly filled, so callers must not
// use it then.
bool parseCommand(char* words[], int count, ScriptCommand& command, const char*& error) {
    if (!readNumber(words[0], 1, maxFrame, command.frame)) {
        error = "the frame must be a whole number from 1";
        return false;
    }
    const char* verb = count > 1 ? words[1] : "";
    if (std::strcmp(verb, "key") == 0) {
        command.action = ScriptKey;
        // The count is tested first because words beyond it are uninitialised. The key's code is
        // stored within the condition, where -1 marks an unknown name.
        if (count != 4 || (command.first = virtualKeyByName(words[2])) < 0 ||
            !readDirection(words[3], command.second)) {
            error = "expected: <frame> key <name|0xNN> down|up";
            return false;
        }
        return true;
    }
    if (std::strcmp(verb, "button") == 0) {
        command.action = ScriptButton;
        // Both flags stay false unless there are exactly four words, so the test below reads
        // words[3] only when it exists.
        const bool left = count == 4 && std::strcmp(words[2], "left") == 0;
        const bool right = count == 4 && std::strcmp(words[2], "right") == 0;
        if ((!left && !right) || !readDirection(words[3], command.second)) {
            error = "expected: <frame> button left|right down|up";
            return false;
        }
        command.first = left ? VK_LBUTTON : VK_RBUTTON;
        return true;
    }
    if (std::strcmp(verb, "mouse") == 0) {
        command.action = ScriptMouse;
        if (count != 4 || !readNumber(words[2], -maxMouseStep, maxMouseStep, command.first) ||
            !readNumber(words[3], -maxMouseStep, maxMouseStep, command.second)) {
            error = "expected: <frame> mouse <dx> <dy>, each within -10000..10000";
            return false;
        }
        return true;
    }
    if (std::strcmp(verb, "wheel") == 0) {
        command.action = ScriptWheel;
        command.second = 0;
        if (count != 3 ||
            !readNumber(words[2], -maxWheelNotches, maxWheelNotches, command.first)) {
            error = "expected: <frame> wheel <notches>, within -100..100";
            return false;
        }
        return true;
    }
    if (std::strcmp(verb, "lose-device") == 0) {
        command.action = ScriptLoseDevice;
        command.first = command.second = 0;
        if (count != 2) {
            error = "expected: <frame> lose-device";
            return false;
        }
        return true;
    }
    error = "unknown command; expected key, button, mouse, wheel or lose-device";
    return false;
}

}  // namespace

int virtualKeyByName(const char* name) {
    const size_t length = std::strlen(name);
    // Windows uses the ASCII codes of the capital letters and digits as their virtual-key codes,
    // so "w" and "W" both give 0x57.
    if (length == 1) {
        const char c = name[0];
        if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
        return -1;
    }
    // Takes exactly two hex digits: "0x41" gives 65, while "0x5" fits no form here and ends as -1.
    // Code 0 is refused as well.
    if (length == 4 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
        char* end = nullptr;
        const long code = std::strtol(name + 2, &end, 16);
        return *end == '\0' && code > 0 && code < 256 ? static_cast<int>(code) : -1;
    }
    // "F12" gives VK_F1 + 11. A lone "F" was already taken as the letter key above, and "F13"
    // falls through to the table, which does not have it.
    if ((name[0] == 'F' || name[0] == 'f') && length <= 3) {
        int number = 0;
        if (readNumber(name + 1, 1, 12, number)) return VK_F1 + number - 1;
    }
    for (const NamedKey& key : namedKeys)
        if (strcasecmp(name, key.name) == 0) return key.code;
    return -1;
}

bool parseScriptLine(const char* line, ScriptCommand& command, bool& isCommand,
                     const char*& error) {
    // splitWords writes terminators into its text, so it works on a copy. The words point into
    // this buffer and end with the call; the command keeps only numbers.
    char text[scriptLineSize];
    isCommand = false;
    if (std::strlen(line) >= sizeof text) {
        error = "line too long";
        return false;
    }
    std::strcpy(text, line);
    char* words[maxWords];
    const int count = splitWords(text, words);
    if (count == 0) return true;
    if (count > maxWords) {
        error = "too many words";
        return false;
    }
    if (!parseCommand(words, count, command, error)) return false;
    isCommand = true;
    return true;
}

bool readInputScript(const char* path, GrowableArray<ScriptCommand>& commands) {
    std::FILE* file = std::fopen(path, "r");
    if (!file) {
        std::fprintf(consoleStream(stderr), "%s: cannot be read\n", path);
        return false;
    }
    // One byte more than a line may have, so an overlong line shows as one.
    char line[scriptLineSize + 1];
    bool ok = true;
    // fgets stores at most 256 characters here, and a line that fills the buffer so far fails the
    // length check in parseScriptLine. Since the loop then ends, the rest of that line is never
    // read as a line of its own.
    for (int number = 1; ok && std::fgets(line, sizeof line, file); ++number) {
        const char* error = nullptr;
        ScriptCommand command;
        bool isCommand = false;
        // error stays null for good, blank and comment lines, so it serves below as the sign of
        // failure for both parsing and appending.
        if (parseScriptLine(line, command, isCommand, error) && isCommand &&
            !commands.append(command))
            error = "out of memory";
        if (error) {
            std::fprintf(consoleStream(stderr), "%s:%d: %s\n", path, number, error);
            ok = false;
        }
    }
    std::fclose(file);
    return ok;
}
