// Where the program reads data/ and Shaders/ from: the working directory when it holds them,
// as when started from the program's own folder; else the executable's folder; else the
// installed data beside it (../share/vost_tarnwick), so an install can move as a whole.
// Screenshots are not data: they always go into the working directory.
#pragma once

#include <string>

// Chooses the folder once, before any file is read. Where none holds both folders the
// working directory stays, and the first missing file names its path there.
void findDataFolder();

// `relative` (as "data/font.bmp") inside the chosen folder.
std::string dataFile(const char* relative);
