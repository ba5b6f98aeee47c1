// The host's turn between frames: the browser composites the page and delivers input only
// while the program waits; a desktop needs no such turn.
#pragma once

void giveHostItsTurn();
