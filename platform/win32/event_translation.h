// The translation of one SDL event into the Win32 message the platform would have queued.
// Pure: it reads only the event and the context it is given.
#pragma once

#include <windows.h>

#include <SDL.h>

#include <optional>

// What the message needs beyond the event itself.
struct EventContext {
    HWND window;       // the window the event belongs to
    POINT cursor;      // cursor position in screen coordinates (the wheel message carries it)
    Uint16 modifiers;  // SDL_Keymod held, for MK_SHIFT and MK_CONTROL
    Uint32 buttons;    // SDL button mask held before the event
};

// The window id an event carries, 0 when it has none.
Uint32 eventWindowId(const SDL_Event& event);

// The virtual-key code of a key, 0 for keys that have none. Letters follow the keyboard
// layout (as the platform's codes do), every other key its position.
int virtualKeyFor(const SDL_Keysym& key);

// Pieces of the input messages, shared with injected input.
// Key-message lParam: repeat count 1, the Alt context bit, previous and transition states.
LPARAM keyMessageBits(bool down, bool wasDown, bool alt);
// MK_ flags of the mouse messages' wParam.
WORD mouseKeyFlags(Uint32 buttons, Uint16 modifiers);
// The wheel delta word: 120 per notch, limited to what a signed 16-bit word holds.
WORD wheelDelta(int notches);

// No message for events the program would not hear of (motion, text, focus, ...).
std::optional<MSG> translateSdlEvent(const SDL_Event& event, const EventContext& context);
