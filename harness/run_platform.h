// What a deterministic run needs of the platform under the program, implemented once over our
// own layers and once over the real Win32 and Direct3D 8.
#pragma once

#include "input_script.h"

#include <windows.h>

#include <cstdio>
#include <vector>

// Where the answers and flag errors meant for `stream` (stdout or stderr) go: the stream
// itself, or on a platform whose GUI-subsystem programs get no standard streams, the console
// of the program that started this one, where there is one.
FILE* consoleStream(FILE* stream);

// Message boxes answered with their default button (still written to stderr) and a cursor
// that only the run moves; with a fixed clock, the performance counter and the millisecond
// clock read what setRunClock set last.
void takeOverPlatform(bool fixedClock, LONGLONG clockFrequency);
void setRunClock(LONGLONG counter, DWORD milliseconds);

// Script input, delivered through the platform's own message path.
void injectKey(int virtualKey, bool down);
void injectButton(int virtualKey, bool down);  // VK_LBUTTON, VK_RBUTTON or VK_MBUTTON
void injectMouseMove(int dx, int dy);  // screen pixels
void injectWheel(int notches);  // forward positive
// The device reports itself lost from now on.
void loseDevice();

// Called before the frame whose picture will be wanted, so a platform that reads the picture
// before presenting can keep it.
void pictureNextFrame();

struct FramePicture {
    int width;
    int height;
    std::vector<unsigned char> rgb;  // rows top first, three bytes a pixel
};

// The picture of the frame just presented; false with a reason when there is none.
bool takeFramePicture(FramePicture& picture, const char*& reason);
