// Nearest-neighbour placement and BMP input/output of a 24 MP picture.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>

#include "platform/block.h"
#include "zanto.h"

namespace {

// The whole block is filled with seeded random words, four bytes at a time. This is noise, not a
// photograph.
struct Picture {
  void* header = nullptr;
  void* pixels = nullptr;
  Picture(int32_t w, int32_t h) {
    int32_t stride;
    CreateFullColorBitmap(&header, &pixels, w, h, &stride, nullptr);
    std::mt19937 rng(1);
    auto* p = static_cast<uint8_t*>(pixels);
    for (size_t i = 0; i < size_t(stride) * h; i += 4) {
      uint32_t v = rng();
      std::memcpy(p + i, &v, 4);
    }
  }
  ~Picture() {
    BlockFree(header);
    BlockFree(pixels);
  }
};

constexpr int32_t kW = 6000, kH = 4000;

void SetMegapixels(benchmark::State& state, double pixels) {
  state.counters["MP/s"] =
      benchmark::Counter(pixels / 1e6 * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_DoReSizeM0(benchmark::State& state) {
  // Each benchmark keeps its own function-local picture. It is built on first use and kept until
  // exit.
  static Picture src(kW, kH);
  for (auto _ : state) {
    void *h, *p;
    DoReSizeM0(src.header, src.pixels, &h, &p, kW, kH, 1600, 1067, 0, 0);
    BlockFree(h);
    BlockFree(p);
  }
  // Unlike the others, this counts output pixels: 1600 * 1067, about 1.71 MP.
  SetMegapixels(state, 1600.0 * 1067);
}
BENCHMARK(BM_DoReSizeM0)->Unit(benchmark::kMillisecond);

// All three BMP benchmarks use this one name. The load benchmarks rewrite the file before timing,
// and each benchmark removes it at the end.
std::string BenchFile() { return "/tmp/zanto-bench-" + std::to_string(getpid()) + ".bmp"; }

void BM_SaveBMP(benchmark::State& state) {
  static Picture src(kW, kH);
  const std::string path = BenchFile();
  for (auto _ : state) SaveBMP(path.c_str(), src.header, src.pixels);
  SetMegapixels(state, double(kW) * kH);
  unlink(path.c_str());
}
BENCHMARK(BM_SaveBMP)->Unit(benchmark::kMillisecond);

void BM_LoadBMP(benchmark::State& state) {
  static Picture src(kW, kH);
  const std::string path = BenchFile();
  SaveBMP(path.c_str(), src.header, src.pixels);
  for (auto _ : state) {
    void *h, *p;
    LoadBMP(path.c_str(), 0, &h, &p, 0);
    BlockFree(h);
    BlockFree(p);
  }
  SetMegapixels(state, double(kW) * kH);
  unlink(path.c_str());
}
BENCHMARK(BM_LoadBMP)->Unit(benchmark::kMillisecond);

void BM_LoadBMPPreview(benchmark::State& state) {
  static Picture src(kW, kH);
  const std::string path = BenchFile();
  SaveBMP(path.c_str(), src.header, src.pixels);
  for (auto _ : state) {
    void *h, *p;
    // This differs from BM_LoadBMP only in this last argument.
    LoadBMP(path.c_str(), 0, &h, &p, 160);
    BlockFree(h);
    BlockFree(p);
  }
  // No MP/s counter is set for this benchmark.
  unlink(path.c_str());
}
BENCHMARK(BM_LoadBMPPreview)->Unit(benchmark::kMillisecond);

}  // namespace
