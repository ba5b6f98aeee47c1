// The process heap in use, as the host's C library counts it.
#pragma once

#include <cstddef>

size_t heapBytesInUse();
