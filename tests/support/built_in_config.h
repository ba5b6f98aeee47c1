// The start-up configuration as it stands before data/init.txt is read, for the tests and the
// fuzz target that read one file after another. The values are taken from the globals as the
// process starts (they are constants until something assigns them), so a changed built-in
// value reaches every test that restores them.
#pragma once

#include "core/startup_config.h"

struct BuiltInConfig {
    int width, height, colorBits;
    bool fullscreen;
    Language language;
    bool synchronization;
    int multisample;
};

inline const BuiltInConfig builtInConfigAtStart = {configWidth, configHeight, configColorBits, fullscreen,
                                                  language, synchronization, multisample};

inline void restoreBuiltInConfig() {
    configWidth = builtInConfigAtStart.width;
    configHeight = builtInConfigAtStart.height;
    configColorBits = builtInConfigAtStart.colorBits;
    fullscreen = builtInConfigAtStart.fullscreen;
    language = builtInConfigAtStart.language;
    synchronization = builtInConfigAtStart.synchronization;
    multisample = builtInConfigAtStart.multisample;
}
