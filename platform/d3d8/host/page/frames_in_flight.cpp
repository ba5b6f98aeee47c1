// The page cannot wait for a frame: WebGL 2 allows no client wait longer than 0 and signals a
// fence only after the program has yielded. The browser paces the frames itself, drawing one
// at each yield, so nothing is queued here.
#include "device.h"

void Device::limitFramesInFlight() {}
