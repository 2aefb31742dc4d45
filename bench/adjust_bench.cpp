// The adjustment operations on a 24 MP (6000 x 4000) picture. The yardstick
// is one area-average shrink of the same picture (DoZantoM1a to 1500 x 1000)
// and, beside it, a plain 4 x 4 box average that reads every source byte
// once: the 5 x 5 filter and the rotation are meant to stay within four
// times the shrink. The filters and the rotation share their rows among the
// cores, so these and the yardsticks are timed by the wall clock.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "platform/block.h"
#include "zanto.h"

namespace {

constexpr int32_t kW = 6000, kH = 4000;
constexpr double kPixels = double(kW) * kH;

// A photograph-like picture: smooth gradients and shapes with a little noise,
// so that histograms and medians see realistic data.
struct Picture {
  void* header = nullptr;
  void* pixels = nullptr;
  int32_t stride = 0;
  Picture() {
    CreateFullColorBitmap(&header, &pixels, kW, kH, &stride, nullptr);
    std::mt19937 rng(1);
    auto* p = static_cast<uint8_t*>(pixels);
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) {
        const double u = double(x) / kW, v = double(y) / kH;
        const double shade = 0.5 + 0.4 * std::sin(7 * u + 3 * v) * std::cos(5 * v - 2 * u);
        uint8_t* q = p + size_t(y) * stride + 3 * x;
        const int noise = int(rng() % 9) - 4;
        q[0] = uint8_t(std::clamp(int(255 * shade * 0.8) + noise, 0, 255));
        q[1] = uint8_t(std::clamp(int(255 * shade * (0.6 + 0.4 * u)) + noise, 0, 255));
        q[2] = uint8_t(std::clamp(int(255 * (1 - shade) * (0.5 + 0.5 * v)) + noise, 0, 255));
      }
  }
  ~Picture() {
    BlockFree(header);
    BlockFree(pixels);
  }
};

const Picture& Source() {
  static const Picture picture;
  return picture;
}

// A second block of the same size for the rectangle operations.
struct Destination {
  void* header = nullptr;
  void* pixels = nullptr;
  Destination(int32_t w, int32_t h) {
    int32_t stride;
    CreateFullColorBitmap(&header, &pixels, w, h, &stride, nullptr);
  }
  ~Destination() {
    BlockFree(header);
    BlockFree(pixels);
  }
};

void SetMegapixels(benchmark::State& state) {
  state.counters["MP/s"] =
      benchmark::Counter(kPixels / 1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
}

void Release(void* header, void* pixels) {
  BlockFree(header);
  BlockFree(pixels);
}

// ---- Yardsticks ----

void BM_AreaAverageShrink(benchmark::State& state) {
  const Picture& src = Source();
  for (auto _ : state) {
    void *h, *p;
    DoZantoM1a(src.header, src.pixels, &h, &p, kW, kH, 1500, 1000, 1500, 1000, 0, 0, 255, 255, 255,
               nullptr, 1, 0);
    Release(h, p);
  }
  SetMegapixels(state);
}
BENCHMARK(BM_AreaAverageShrink)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every source byte read once, summed into 4 x 4 boxes.
void BM_BoxAverageLoop(benchmark::State& state) {
  const Picture& src = Source();
  constexpr int32_t kOutW = kW / 4, kOutH = kH / 4;
  std::vector<uint8_t> out(size_t(kOutW) * kOutH * 3);
  std::vector<uint32_t> sums(size_t(kOutW) * 3);
  for (auto _ : state) {
    auto* in = static_cast<const uint8_t*>(src.pixels);
    for (int32_t oy = 0; oy < kOutH; ++oy) {
      std::fill(sums.begin(), sums.end(), 0u);
      for (int32_t k = 0; k < 4; ++k) {
        const uint8_t* row = in + size_t(oy * 4 + k) * src.stride;
        for (int32_t x = 0; x < kOutW * 4; ++x)
          for (int c = 0; c < 3; ++c) sums[size_t(x / 4) * 3 + c] += row[3 * x + c];
      }
      for (size_t i = 0; i < sums.size(); ++i)
        out[size_t(oy) * kOutW * 3 + i] = uint8_t((sums[i] + 8) / 16);
    }
    benchmark::DoNotOptimize(out.data());
  }
  SetMegapixels(state);
}
BENCHMARK(BM_BoxAverageLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- Kernel filters ----

// All 25 weights in use: the slowest 5 x 5 case (an unsharp mask).
constexpr std::array<int32_t, 25> kUnsharp{1,  4, 6, 4,  1,  4,  16, 24, 16, 4, 6, 24, 36,
                                           24, 6, 4, 16, 24, 16, 4,  1,  4,  6, 4, 1};

void BM_ApplyFilter5x5(benchmark::State& state) {
  const Picture& src = Source();
  for (auto _ : state) {
    void *h, *p;
    ApplyFilter(src.header, src.pixels, 1, kUnsharp.data(), 256, 180, 0, 0, 0, 0, kW, kH, &h, &p, 0,
                nullptr, 1, 0);
    Release(h, p);
  }
  SetMegapixels(state);
}
BENCHMARK(BM_ApplyFilter5x5)->Unit(benchmark::kMillisecond)->UseRealTime();

// Weights too large for the table of sums: every value is divided.
void BM_ApplyFilter5x5LargeWeights(benchmark::State& state) {
  const Picture& src = Source();
  std::array<int32_t, 25> kernel = kUnsharp;
  for (auto& w : kernel) w *= 1000;
  for (auto _ : state) {
    void *h, *p;
    ApplyFilter(src.header, src.pixels, 0, kernel.data(), 256000, 100, 0, 0, 0, 0, kW, kH, &h, &p,
                0, nullptr, 1, 0);
    Release(h, p);
  }
  SetMegapixels(state);
}
BENCHMARK(BM_ApplyFilter5x5LargeWeights)->Unit(benchmark::kMillisecond)->UseRealTime();

// The blur effect at its strongest spread: 9 x 9 samples, step 4.
void BM_ApplyFilterExBlur9x9(benchmark::State& state) {
  const Picture& src = Source();
  Destination dst(kW, kH);
  constexpr std::array<int32_t, 25> kBlur{0, 0, 1, 1, 2, 0,  1,  1, 2, 5, 1,  1, 2,
                                          7, 8, 1, 2, 7, 10, 10, 2, 5, 8, 10, 1};
  for (auto _ : state)
    ApplyFilterEx(dst.header, src.pixels, 0, kBlur.data(), 249, 100, 0, 0, 0, 0, 0, 0, kW, kH,
                  dst.pixels, 2, 4, nullptr, 1, 0);
  SetMegapixels(state);
}
BENCHMARK(BM_ApplyFilterExBlur9x9)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- Median ----

// The noise tool's masks: 5, 9, 13 and 21 samples; then the full 25.
void BM_NoiseCut(benchmark::State& state) {
  const int strength = int(state.range(0));
  const int levels[25] = {0, 1, 2, 1, 0, 1, 3, 4, 3, 1, 2, 4, 4,
                          4, 2, 1, 3, 4, 3, 1, 0, 1, 2, 1, 0};
  std::array<int32_t, 25> mask;
  for (size_t i = 0; i < 25; ++i) mask[i] = strength == 5 || levels[i] > 4 - strength ? 1 : 0;
  const Picture& src = Source();
  Destination dst(kW, kH);
  for (auto _ : state)
    NoiseCut(dst.header, src.pixels, mask.data(), 0, 0, kW, kH, dst.pixels, strength <= 2, nullptr,
             1, 0);
  SetMegapixels(state);
  int n = 0;
  for (int32_t m : mask) n += m;
  state.SetLabel(std::to_string(n) + " samples");
}
BENCHMARK(BM_NoiseCut)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

// ---- Rotation ----

void BM_RotateBitsFree3_5Degrees(benchmark::State& state) {
  const Picture& src = Source();
  int32_t w, h;
  GetRotateSize(kW, kH, 3500, 2, &w, &h);
  Destination dst(w, h);
  for (auto _ : state)
    RotateBitsFree(src.header, src.pixels, 3500, 2, 255, 255, 255, 0, 0, w, h, dst.header,
                   dst.pixels, nullptr, 1, 0);
  SetMegapixels(state);
}
BENCHMARK(BM_RotateBitsFree3_5Degrees)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RotateBitsQuarterTurn(benchmark::State& state) {
  const Picture& src = Source();
  for (auto _ : state) {
    void *h, *p;
    RotateBits(src.header, src.pixels, 1, &h, &p);
    Release(h, p);
  }
  SetMegapixels(state);
}
BENCHMARK(BM_RotateBitsQuarterTurn)->Unit(benchmark::kMillisecond);

// ---- Tone ----

void BM_AutoColorAdjBits(benchmark::State& state) {
  const Picture& src = Source();
  for (auto _ : state) {
    void *h, *p;
    AutoColorAdjBits(src.header, src.pixels, 100, 1, 10, &h, &p);
    Release(h, p);
  }
  SetMegapixels(state);
}
BENCHMARK(BM_AutoColorAdjBits)->Unit(benchmark::kMillisecond);

void BM_ChangeSaturationBits(benchmark::State& state) {
  const Picture& src = Source();
  for (auto _ : state) {
    void *h, *p;
    ChangeSaturationBits(src.header, src.pixels, 130, &h, &p);
    Release(h, p);
  }
  SetMegapixels(state);
}
BENCHMARK(BM_ChangeSaturationBits)->Unit(benchmark::kMillisecond);

}  // namespace
