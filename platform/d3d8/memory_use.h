// What the program holds, apart from what the GL driver keeps in flight: the GL objects this
// layer has made and not deleted, and the process heap in use. With TARNWICK_MEMORY_LOG set
// to a file, every 20th Present appends a line "present heap-bytes textures buffers programs
// resident-bytes".
#pragma once

#include "d3d8_hooks.h"

enum class GlObjectKind { Texture, Buffer, Program };

void countGlObjectMade(GlObjectKind kind);
void countGlObjectDeleted(GlObjectKind kind);
void logMemoryUseAtPresent();
