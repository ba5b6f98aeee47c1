// The screen font picture: a 16 x 16 grid of 16-pixel cells, glyph g in column g mod 16 and
// row g div 16 from the top. Set 0 (codes 32..127) fills rows 0..5, set 1 (the same codes in
// a bold face) rows 8..13, and set 1's codes 0..31 in rows 6..7 hold the menu frame pieces.
#pragma once

#include "picture.h"

constexpr int fontCell = 16;
constexpr int fontAdvance = 11;  // the text writer steps 11 units per character

Picture buildFontAtlas();
