// The host's turn between frames: the browser composites the page and delivers input only
// while the program waits; a desktop needs no such turn.
#pragma once

void giveHostItsTurn();
// Until the host has something for the program: a desktop sleeps in SDL's wait for its next
// event; the page, which must not block the browser, gives it one turn.
void waitForHostNews();
