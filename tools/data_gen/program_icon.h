// The program's icon for the desktop's menus: a light ball and its warm pool on a brick wall,
// in a rounded square, with transparency outside it.
#pragma once

#include "picture.h"

// The icon theme's sizes for applications, in pixels (square).
constexpr int programIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// Red, green, blue and alpha.
Picture drawProgramIcon(int size);
