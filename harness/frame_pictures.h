// Pictures of a deterministic run: the window's picture of the frame just presented, written
// as PNG or BMP.
#pragma once

// The picture the window shows, at its client size, into `path` (.png or .bmp by its
// ending). False, with the reason on stderr, when any step fails.
bool writeFramePicture(const char* path);
