// The input script of a deterministic run: at a given frame, press or release a key or a
// mouse button, move the mouse, turn the wheel, or make the device report itself lost.
// One command per line: "<frame> key <name|0xNN> down|up", "<frame> button left|right
// down|up", "<frame> mouse <dx> <dy>", "<frame> wheel <notches>", "<frame> lose-device";
// '#' starts a comment, blank lines are skipped, frames count from 1.
#pragma once

#include "core/growable_array.h"

enum ScriptAction { ScriptKey, ScriptButton, ScriptMouse, ScriptWheel, ScriptLoseDevice };

struct ScriptCommand {
    int frame;  // the command takes effect before this frame runs
    ScriptAction action;
    int first;   // key or button virtual-key code, mouse dx, wheel notches
    int second;  // 1 down / 0 up, mouse dy
};

// The longest script line taken, terminator included.
constexpr int scriptLineSize = 256;

// One line into `command`; false with a short reason in `error` for a bad line. A blank or
// comment line gives true with `isCommand` false.
bool parseScriptLine(const char* line, ScriptCommand& command, bool& isCommand,
                     const char*& error);

// Reads the whole script in file order. A bad line, or a file that cannot be read, is
// reported on stderr as "<file>:<line>: <reason>" and gives false.
bool readInputScript(const char* path, GrowableArray<ScriptCommand>& commands);

// The virtual-key code of a key name ("W", "F1", "Space", "0x41"...), or -1.
int virtualKeyByName(const char* name);
