// glibc's count: small blocks in use plus the large ones the allocator maps on their own.
#include "heap_in_use.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

size_t heapBytesInUse() {
  const struct mallinfo2 heap = mallinfo2();
  return heap.uordblks + heap.hblkhd;
}

// The second number of statm counts the pages in memory.
size_t residentBytes() {
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  unsigned long size = 0, resident = 0;
  const bool read = std::fscanf(statm, "%lu %lu", &size, &resident) == 2;
  std::fclose(statm);
  return read ? resident * static_cast<size_t>(sysconf(_SC_PAGESIZE)) : 0;
}
