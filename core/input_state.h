// InputState: the process-wide key array the window procedure writes and the frame reads.
// There are no edge flags: a command that acts once per press clears its own slot.
#pragma once

// Slots of the key array that carry no keyboard key.
constexpr int KeyLeftButton = 0x01;
constexpr int KeyRightButton = 0x02;
constexpr int KeyWheelUp = 0x7C;
constexpr int KeyWheelDown = 0x7D;

struct InputState {
    unsigned char keys[256];
    bool windowActive;
};

// Survives the window/full-screen switch: it lives as long as the process.
extern InputState inputState;
