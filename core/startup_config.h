// The start-up configuration values and the interface language, process-wide, read once
// from data/init.txt before any window exists and kept across the window/full-screen switch.
#pragma once

enum Language { LanguageEnglish = 0, LanguageSlovak = 1 };

extern int configWidth;
extern int configHeight;
extern int configColorBits;
extern bool fullscreen;
extern Language language;
extern bool synchronization;
extern int multisample;

// Picks the text of the current language.
inline const char* inLanguage(const char* english, const char* slovak) {
    return language == LanguageSlovak ? slovak : english;
}
