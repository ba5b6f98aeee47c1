// The start-up configuration file: key = value lines, read in 99-character pieces.
#include "startup_config_reader.h"

#include "core/data_folder.h"
#include "core/startup_config.h"

#include <windows.h>

#include <climits>
#include <cstring>

namespace {

// Turns the text settings file into the global start-up values. readStartupConfig pulls pieces
// through splitConfigLine and hands each key and value to applyConfigLine, which writes the
// matching global, so a later line for the same key wins. Only then are zero sizes replaced. The
// returned flag tells the caller whether to ask about full screen, and that question needs the
// language the file may have set.
constexpr const char* configPath = "data/init.txt";

// The C library's atoi rule (leading white space, optional sign, digits up to the first
// other character, 0 when none), but limited to the int range instead of overflowing.
int leadingInteger(const char* text) {
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    // One more than INT_MAX, so that -2147483648 stays reachable. Clamping after each digit keeps
    // the next multiplication by ten far inside long long: "99999999999" ends as 2147483647.
    constexpr long long largestMagnitude = static_cast<long long>(INT_MAX) + 1;
    long long magnitude = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        magnitude = magnitude * 10 + (*text - '0');
        if (magnitude > largestMagnitude) magnitude = largestMagnitude;
    }
    long long value = negative ? -magnitude : magnitude;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

bool meansYes(char first) {
    return first == 'A' || first == 'a' || first == 'Y' || first == 'y';
}

bool meansNo(char first) {
    return first == 'N' || first == 'n';
}

void applyConfigLine(const char* key, const char* value, bool& askUser) {
    // Computed for every key; text without leading digits gives 0, so "language = english" selects
    // English.
    int n = leadingInteger(value);
    char first = value[0];
    if (std::strcmp(key, "width") == 0) {
        configWidth = n;
    } else if (std::strcmp(key, "height") == 0) {
        configHeight = n;
    } else if (std::strcmp(key, "colorbit") == 0) {
        configColorBits = n;
    } else if (std::strcmp(key, "fullscreen") == 0) {
        if (meansYes(first)) fullscreen = true;
        if (meansNo(first)) fullscreen = false;
        // Leaves the full-screen value as it is, and no later line clears the request.
        if (first == 'M' || first == 'm') askUser = true;
    } else if (std::strcmp(key, "language") == 0) {
        if (n == 0) language = LanguageEnglish;
        if (n == 1) language = LanguageSlovak;
    } else if (std::strcmp(key, "synchronization") == 0) {
        if (meansYes(first)) synchronization = true;
        if (meansNo(first)) synchronization = false;
    } else if (std::strcmp(key, "multisample") == 0) {
        multisample = n;
    }
}

}  // namespace

bool splitConfigLine(std::FILE* file, char key[configLineSize], char value[configLineSize]) {
    char line[configLineSize];
    key[0] = '\0';
    value[0] = '\0';
    // The rest of a line longer than 99 characters comes back as the next piece, with a key of its
    // own.
    if (!std::fgets(line, configLineSize, file)) return false;
    int keyLength = 0, valueLength = 0;
    bool inValue = false;
    // A NUL byte read from the file ends the piece like the string it is.
    for (const char* c = line; *c && *c != '\n' && *c != '/'; ++c) {
        if (*c == ' ' || *c == '\t') continue;
        // Later equals signs are dropped too: "a=b=c" gives key "a" and value "bc".
        if (*c == '=') {
            inValue = true;
            continue;
        }
        if (inValue) {
            if (valueLength < configLineSize - 1) value[valueLength++] = *c;
        } else if (keyLength < configLineSize - 1) {
            key[keyLength++] = *c;
        }
    }
    key[keyLength] = '\0';
    value[valueLength] = '\0';
    for (char* c = key; *c; ++c)
        if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
    return true;
}

bool readStartupConfig() {
    // Binary mode may leave a carriage return at the end of a value, which neither the number nor
    // the first-letter test minds.
    std::FILE* file = std::fopen(dataFile(configPath).c_str(), "rb");
    if (!file) return true;
    bool askUser = false;
    char key[configLineSize], value[configLineSize];
    while (splitConfigLine(file, key, value)) applyConfigLine(key, value, askUser);
    std::fclose(file);
    // Zero also results from an unreadable number, so "width = abc" ends as 800.
    if (configWidth == 0) configWidth = 800;
    if (configHeight == 0) configHeight = 600;
    if (configColorBits == 0) configColorBits = 16;
    return askUser;
}

void askFullscreenQuestion() {
    const char* text = inLanguage("Would You Like To Run In Fullscreen Mode?", "Cela obrazovka?");
    const char* caption =
        inLanguage("Start FullScreen?", "Nastavenie obrazovky (pocas behu pomocou F4)");
    int answer = MessageBoxA(nullptr, text, caption, MB_YESNO | MB_ICONQUESTION);
    // Any other answer, including a failed box, keeps the present value.
    if (answer == IDNO) fullscreen = false;
}
