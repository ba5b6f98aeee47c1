// The interface points of start-up and frame.
#include "interface_steps.h"

void startupPointA(Application&) {}

bool startupPointB(Application&) {
    return true;
}

bool startupPointC(Application&) {
    return true;
}

void startupPointD(Application&) {}

bool startupPointE(Application&) {
    return true;
}

void framePointA(Application&) {}

void framePointB(Application&) {}

void framePointC(Application&) {}

void framePointD(Application&) {}

bool framePointE(Application&) {
    return false;
}
