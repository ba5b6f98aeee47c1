// The page's allocator keeps everything in its one heap: the blocks in use there.
#include "heap_in_use.h"

#include <malloc.h>

size_t heapBytesInUse() {
  const struct mallinfo heap = mallinfo();
  return static_cast<size_t>(heap.uordblks);
}

// The page's whole memory is its one linear memory, in pages of 64 kB.
size_t residentBytes() { return __builtin_wasm_memory_size(0) * size_t{65536}; }
