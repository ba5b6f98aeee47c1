// The long deterministic run the memory test and the resident-size benchmark share.
#pragma once

#include <string>

#include "app/program_run.h"

// Copies the shipped data into `folder` with a 160 x 120 window (the frames cost less, and
// what could leak does not depend on the size) and writes script.txt for `frames` frames.
void prepareLongRun(const TempFolder& folder, int frames);

// The program's arguments for that run.
std::string longRunArguments(int frames);
