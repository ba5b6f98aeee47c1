// Reading the deterministic-run flags.
#include "run_flags.h"

#include "run_platform.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <strings.h>

// Walks the command line and stores what it finds in runFlags, or prints a text for --help and
// --version. readRunFlags looks up each argument first among the answers and then among the flag
// readers, whose function checks the value that follows and writes it into runFlags. The first bad
// argument ends the walk, and values stored before it stay. randomSeed reads the same global, so
// --seed counts only for calls made after readRunFlags.
RunFlags runFlags = {};

namespace {

constexpr const char* usage =
    "flags: --frame-time <seconds> --seed <n> --script <file> --frames <n> "
    "--screenshot <frame>:<file.png|file.bmp> (repeatable) --help --version";

// A frame longer than this is a typing mistake: the physics would jump through walls.
constexpr double maxFrameTime = 1.0;

// 64-bit bounds whatever the width of long (32 bits on Windows).
bool readWhole(const char* text, std::int64_t low, std::int64_t high, std::int64_t& value) {
    char* end = nullptr;
    errno = 0;
    // value is overwritten even when the text is then refused, so the callers pass a local and
    // copy it into runFlags only on success.
    value = std::strtoll(text, &end, 10);
    return end != text && *end == '\0' && errno != ERANGE && value >= low && value <= high;
}

bool endsWith(const char* text, const char* suffix) {
    const size_t length = std::strlen(text), suffixLength = std::strlen(suffix);
    // The strict comparison asks for at least one character before the suffix, so a bare ".png" is
    // no file name. Case does not matter: "A.PNG" passes.
    return length > suffixLength && strcasecmp(text + length - suffixLength, suffix) == 0;
}

bool readFrameTime(const char* text) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // strtod also accepts "nan". Written as a negated range, the test refuses it, because every
    // comparison with NaN is false.
    if (end == text || *end != '\0' || !(value > 0.0 && value <= maxFrameTime)) {
        std::fprintf(consoleStream(stderr), "--frame-time: bad value \"%s\"; %s\n", text, usage);
        return false;
    }
    // Shorter frames would step the clock by nothing and last 0 s.
    if (value * fixedClockFrequency < 1.0) {
        // For example, 0.0000005 s is only 0.5 counts at 1000000 counts a second, while 0.016 s is
        // 16000.
        std::fprintf(consoleStream(stderr),
                     "--frame-time: bad value \"%s\": shorter than the clock's step of %g s\n", text,
                     1.0 / fixedClockFrequency);
        return false;
    }
    runFlags.fixedFrameTime = static_cast<float>(value);
    return true;
}

bool readSeed(const char* text) {
    std::int64_t value = 0;
    if (!readWhole(text, 0, 0xFFFFFFFF, value)) return false;
    runFlags.seed = static_cast<unsigned int>(value);
    // 0 is a valid seed, so a separate flag tells "--seed 0" from no seed at all.
    runFlags.seedGiven = true;
    return true;
}

bool readFrameLimit(const char* text) {
    std::int64_t value = 0;
    if (!readWhole(text, 0, 0x7FFFFFFF, value)) return false;
    runFlags.frameLimit = static_cast<int>(value);
    // Needed because a limit of 0 is a real request, to end after start-up, and not the absence of
    // one.
    runFlags.frameLimitGiven = true;
    return true;
}

// "<frame>:<file>" with a file name ending in .png or .bmp.
bool readPicture(const char* text) {
    // Splits at the first colon, so the path may contain more: "5:C:\a.png" gives frame 5 and the
    // path "C:\a.png".
    const char* colon = std::strchr(text, ':');
    ScheduledPicture picture;
    // At most 15 characters may precede the colon, which leaves room in frame for the terminator.
    if (!colon || static_cast<size_t>(colon - text) >= 16) return false;
    char frame[16];
    std::memcpy(frame, text, static_cast<size_t>(colon - text));
    frame[colon - text] = '\0';
    std::int64_t value = 0;
    const char* path = colon + 1;
    // The length check makes the strcpy below fit, terminator included.
    if (!readWhole(frame, 1, 0x7FFFFFFF, value) || std::strlen(path) >= sizeof picture.path ||
        !(endsWith(path, ".png") || endsWith(path, ".bmp")))
        return false;
    picture.frame = static_cast<int>(value);
    std::strcpy(picture.path, path);
    return runFlags.pictures.append(picture);
}

bool readScript(const char* path) {
    // Commands are only appended, so a second --script adds its commands behind those of the
    // first.
    return readInputScript(path, runFlags.script);
}

constexpr const char* helpText =
    "Usage: vost_tarnwick [flags]\n"
    "A first-person walk through a room lit per pixel by many moving lights.\n"
    "Reads data/ and Shaders/ from the working directory, else beside the program, else from\n"
    "../share/vost_tarnwick beside it; screenshots go into the working directory.\n"
    "\n"
    "Flags (any of the first five makes a repeatable run and answers message boxes):\n"
    "  --frame-time <s>           every frame lasts s seconds (0.000001 to 1)\n"
    "  --seed <n>                 seed of the random generator\n"
    "  --script <file>            input to inject, one \"<frame> <command>\" a line\n"
    "  --frames <n>               end after frame n (0: after start-up)\n"
    "  --screenshot <n>:<file>    picture after frame n, .png or .bmp (repeatable)\n"
    "  --help                     this text\n"
    "  --version                  the program's version\n"
    "\n"
    "Keys:\n"
    "  W S / Up Down  walk        A D / Delete Insert  step       Left Right  turn\n"
    "  Page Up/Down   look        Home End  rise, sink            mouse  look around\n"
    "  Shift          slower      left button  fire lights        right button, Space  jump\n"
    "  R   start position         1 to 7  lighting mode           F1  menu\n"
    "  Ctrl+L  English/Slovak     F4  window/full screen          F12  screenshot\n"
    "  H (held)  help             Escape  quit\n";

// Flags that answer at once instead of running.
struct Answer {
    const char* name;
    const char* text;
};

constexpr Answer answers[] = {
    {"--help", helpText},
    {"--version", "vost_tarnwick " TARNWICK_VERSION "\n"},
};

// Ties a flag to the function that checks and stores its value. Each flag in this table takes
// exactly one value, and read returns false to refuse it.
struct FlagReader {
    const char* name;
    bool (*read)(const char* value);
    bool namesItsOwnErrors;  // the script reader names the bad line
};

constexpr FlagReader flagReaders[] = {
    {"--frame-time", readFrameTime, true}, {"--seed", readSeed, false},
    {"--frames", readFrameLimit, false},    {"--screenshot", readPicture, false},
    {"--script", readScript, true},
};

}  // namespace

RunRequest readRunFlags(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // Answers count only where a flag is expected: "--seed 1 --help" prints the help, but in
        // "--seed --help" the second word is taken as the seed and refused.
        for (const Answer& answer : answers) {
            if (std::strcmp(argv[i], answer.name) == 0) {
                std::fputs(answer.text, consoleStream(stdout));
                return RunRequest::answered;
            }
        }
        const FlagReader* reader = nullptr;
        for (const FlagReader& candidate : flagReaders)
            if (std::strcmp(argv[i], candidate.name) == 0) reader = &candidate;
        if (!reader) {
            std::fprintf(consoleStream(stderr), "unknown argument \"%s\"; %s\n", argv[i], usage);
            return RunRequest::bad;
        }
        if (i + 1 == argc) {
            std::fprintf(consoleStream(stderr), "%s wants a value; %s\n", argv[i], usage);
            return RunRequest::bad;
        }
        // Steps over the value, so that the loop goes on with the next flag.
        const char* value = argv[++i];
        if (!reader->read(value)) {
            if (!reader->namesItsOwnErrors)
                std::fprintf(consoleStream(stderr), "%s: bad value \"%s\"; %s\n", reader->name, value,
                             usage);
            return RunRequest::bad;
        }
        // Reached only after a flag's value was accepted, so even --frames alone makes the run
        // deterministic.
        runFlags.deterministic = true;
    }
    return RunRequest::run;
}

unsigned int randomSeed() {
    return runFlags.seedGiven ? runFlags.seed : static_cast<unsigned int>(std::time(nullptr));
}
