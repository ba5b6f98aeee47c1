// The start-up configuration as it stands before data/init.txt is read, for the tests and the
// fuzz target that read one file after another.
#pragma once

#include "core/startup_config.h"

inline void restoreBuiltInConfig() {
    configWidth = 800;
    configHeight = 600;
    configColorBits = 16;
    fullscreen = true;
    language = LanguageEnglish;
    synchronization = false;
    multisample = 0;
}
