// The start-up configuration: a window of 800 x 600, every key present with its meaning.
// The program cuts each line at its first '/', so the explanations are comments.
#include "config_file.h"

std::string startupConfigText() {
    return "/ Start-up settings, read once when the program starts.\n"
           "/ key = value on each line; spaces are ignored; a slash starts a comment.\n"
           "width = 800            / window client width, or full-screen width, in pixels\n"
           "height = 600           / window client height, or full-screen height, in pixels\n"
           "colorbit = 32          / colour depth: 16 or 32 bits (32 also deepens the depth buffer)\n"
           "fullscreen = n         / y: full screen, n: a window, m: ask at start\n"
           "language = 0           / 0: English, 1: Slovak\n"
           "synchronization = n    / y: full-screen frames wait for the vertical retrace\n"
           "multisample = 0        / multisample type for the device, 0: none\n";
}
