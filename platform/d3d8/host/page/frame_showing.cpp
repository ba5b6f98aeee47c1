// A page has no swap: the browser composites the canvas at the program's next turn, one each
// animation frame (host_turn.cpp), and so paces the frames itself. SDL's swap would only add a
// yield of its own. Nor can the page wait for a frame: WebGL 2 allows no client wait longer than
// 0 and signals a fence only after the program has yielded.
#include "device.h"

void Device::showFrame() {}
