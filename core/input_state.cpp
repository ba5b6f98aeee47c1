/*
 * Defines the shared input state, starting with no key down and the window active.
 */
#include "input_state.h"

InputState inputState = {{}, true};
