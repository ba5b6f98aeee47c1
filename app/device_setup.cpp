// The Direct3D steps of window creation. Until the device exists there is nothing to create,
// release or project.
#include "device_setup.h"

bool createDirect3DObject() {
    return true;
}

bool createDirect3DDevice(int, int, int) {
    return true;
}

void readDeviceCapsAndStates() {}

void releaseDirect3DDevice() {}

void setProjection(int, int) {}
