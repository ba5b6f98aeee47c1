// Pictures of a deterministic run: the window's part of the front buffer, right after a
// frame was presented, written as PNG or BMP.
#pragma once

// The picture the window shows, at its client size, into `path` (.png or .bmp by its
// ending). False, with the reason on stderr, when any step fails.
bool writeFramePicture(const char* path);
