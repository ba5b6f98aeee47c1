// Live GL object counts and the memory log.
#include "memory_use.h"

#include "heap_in_use.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Keeps running counts of live GL objects, adjusted through counter as the layer makes and deletes
// them, and samples them with the heap for callers and the log.
D3d8MemoryUse live = {};
unsigned presents = 0;

unsigned& counter(GlObjectKind kind) {
  switch (kind) {
    case GlObjectKind::Texture:
      return live.textures;
    case GlObjectKind::Buffer:
      return live.buffers;
    case GlObjectKind::Program:
      break;
  }
  return live.programs;
}

}  // namespace

void countGlObjectMade(GlObjectKind kind) { ++counter(kind); }

void countGlObjectDeleted(GlObjectKind kind) { --counter(kind); }

D3d8MemoryUse d3d8MemoryUse() {
  // The running record never holds a heap size; it is filled in on this copy.
  D3d8MemoryUse use = live;
  use.heapBytes = heapBytesInUse();
  return use;
}

void logMemoryUseAtPresent() {
  static const char* const path = std::getenv("TARNWICK_MEMORY_LOG");
  // Presents are counted only while a log is wanted.
  if (path == nullptr || ++presents % 20 != 0) return;
  FILE* log = std::fopen(path, "a");
  if (log == nullptr) return;
  const D3d8MemoryUse use = d3d8MemoryUse();
  std::fprintf(log, "%u %zu %u %u %u %zu\n", presents, use.heapBytes, use.textures, use.buffers,
               use.programs, residentBytes());
  std::fclose(log);
}
