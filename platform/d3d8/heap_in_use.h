// The process heap in use, as the host's C library counts it, and the memory the process
// occupies, which also counts what the GL driver holds outside that heap.
#pragma once

#include <cstddef>

size_t heapBytesInUse();
size_t residentBytes();
