// Cost of the texture loader's own work, without the device: decoding the largest cube map the
// menu offers, and box-filtering a picture down its mip chain.
#include <benchmark/benchmark.h>

#include <vector>

#include "image_decoders.h"
#include "image_resample.h"

namespace {

// Builds a cube map file in memory: 128 bytes of header, then six faces of three bytes a pixel
// without mip levels. An edge of 64 gives 128 + 18 * 4096 = 73856 bytes.
std::vector<uint8_t> cubeDdsFile(uint32_t edge) {
  std::vector<uint8_t> file(128, 0);
  file.resize(128 + size_t(18) * edge * edge, 0x5A);
  const auto put = [&](size_t offset, uint32_t value) {
    // Least significant byte first whatever the host's order: 0x100F at offset 8 becomes 0F 10 00
    // 00.
    for (int i = 0; i < 4; ++i) file[offset + i] = uint8_t(value >> (8 * i));
  };
  const uint32_t header[][2] = {{0, 0x20534444}, {4, 124},         {8, 0x100F},  {12, edge},
                                {16, edge},      {20, 3 * edge},   {76, 32},     {80, 0x40},
                                {88, 24},        {92, 0xFF0000},   {96, 0xFF00}, {100, 0xFF},
                                {108, 0x8},      {112, 0xFE00}};
  for (const auto& field : header) put(field[0], field[1]);
  return file;
}

void decodeCubeMap(benchmark::State& state) {
  const std::vector<uint8_t> file = cubeDdsFile(uint32_t(state.range(0)));
  for (auto _ : state) {
    // A fresh image each time, so no iteration profits from storage that the last one left.
    DecodedImage image;
    benchmark::DoNotOptimize(decodeDds(file.data(), file.size(), image));
  }
}
BENCHMARK(decodeCubeMap)->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond);

void boxMipChain(benchmark::State& state) {
  uint32_t edge = uint32_t(state.range(0));
  std::vector<uint8_t> top(size_t(edge) * edge * 4);
  // The product wraps at 256, so i = 37 gives 259 - 256 = 3, and neighbouring pixels differ.
  for (size_t i = 0; i < top.size(); ++i) top[i] = uint8_t(i * 7);
  for (auto _ : state) {
    // The chain overwrites its source, so each iteration starts from a new copy of the top level,
    // and that copy is part of the measured time.
    std::vector<uint8_t> level = top, next;
    for (uint32_t size = edge; size > 1; size = nextMipSize(size)) {
      next.resize(size_t(nextMipSize(size)) * nextMipSize(size) * 4);
      resampleBox(level.data(), size, size, next.data(), nextMipSize(size), nextMipSize(size));
      // The result becomes the next source. `next` takes over the larger old buffer, so the later,
      // smaller levels fit without a new allocation.
      level.swap(next);
    }
    benchmark::DoNotOptimize(level.data());
  }
}
BENCHMARK(boxMipChain)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace
