// The page's allocator keeps everything in its one heap: the blocks in use there.
#include "heap_in_use.h"

#include <malloc.h>

size_t heapBytesInUse() {
  const struct mallinfo heap = mallinfo();
  return static_cast<size_t>(heap.uordblks);
}
