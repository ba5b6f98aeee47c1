// glibc's count: small blocks in use plus the large ones the allocator maps on their own.
#include "heap_in_use.h"

#include <malloc.h>

size_t heapBytesInUse() {
  const struct mallinfo2 heap = mallinfo2();
  return heap.uordblks + heap.hblkhd;
}
