// Reading data/init.txt into the start-up configuration values, and the full-screen question
// the entry point asks when the file says so.
#pragma once

#include <cstdio>

// Lines are read in pieces of at most this many bytes, terminator included; key and value
// each fit in a buffer of the same size.
constexpr int configLineSize = 100;

// Fills the configuration values from the file; returns askUser: whether the entry point
// must ask about full screen (also when the file cannot be opened).
bool readStartupConfig();

// Reads one line piece and splits it into a lower-case key and a value, blanks removed and
// a '/' comment cut off; false at the end of the file.
bool splitConfigLine(std::FILE* file, char key[configLineSize], char value[configLineSize]);

// Yes/No in the current language; No turns full screen off.
void askFullscreenQuestion();
