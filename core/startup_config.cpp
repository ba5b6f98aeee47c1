/*
 * Defines the start-up settings with their initial values, such as 800 x 600 full screen.
 */
#include "startup_config.h"

int configWidth = 800;
int configHeight = 600;
int configColorBits = 16;
bool fullscreen = true;
Language language = LanguageEnglish;
bool synchronization = false;
int multisample = 0;
