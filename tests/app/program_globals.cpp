/*
 * Overwrites these shared globals with fixed values, so nothing an earlier test in the same
 * process left there reaches the next.
 */
#include "program_globals.h"

#include <cstring>

#include "core/device_globals.h"
#include "core/input_state.h"
#include "core/startup_config.h"

#include <win32_hooks.h>

void prepareProgramGlobals() {
    win32SetAutoAnswerMessageBoxes(true);
    std::memset(inputState.keys, 0, sizeof inputState.keys);
    inputState.windowActive = true;
    appInstance = GetModuleHandleA(nullptr);
    fullscreen = false;
    language = LanguageEnglish;
}
