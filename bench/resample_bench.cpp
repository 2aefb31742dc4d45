// The canvas resamplers on a 24 MP picture (6000 × 4000 to 1600 × 1067) and a
// 2× enlargement of 1600 × 1067, each beside the literal per-pixel form of its
// rule. MP/s counts source megapixels for the shrinks (their work grows with
// the source) and canvas megapixels for the enlargement.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "platform/block.h"
#include "reference.h"
#include "zanto.h"

namespace {

// A full-colour bitmap filled from a seeded generator, so every run resamples the same data.
struct Picture {
  void* header = nullptr;
  void* pixels = nullptr;
  int32_t width, height;
  Picture(int32_t w, int32_t h) : width(w), height(h) {
    int32_t stride;
    CreateFullColorBitmap(&header, &pixels, w, h, &stride, nullptr);
    std::mt19937 rng(1);
    auto* p = static_cast<uint8_t*>(pixels);
    // Rows are filled across the whole stride, padding included, 4 bytes at a time. Any tail of
    // fewer than 4 bytes keeps what the allocation left.
    for (size_t i = 0; i + 4 <= size_t(stride) * h; i += 4) {
      uint32_t v = rng();
      std::memcpy(p + i, &v, 4);
    }
  }
  ~Picture() {
    BlockFree(header);
    BlockFree(pixels);
  }
};

const Picture& Large() {
  // The static is built on the first call. That call comes while the benchmark's arguments are
  // evaluated, before the timed loop, and later benchmarks reuse the picture.
  static const Picture picture(6000, 4000);
  return picture;
}
const Picture& Small() {
  static const Picture picture(1600, 1067);
  return picture;
}

using Resampler = int32_t (*)(const void*, const void*, void**, void**, int32_t, int32_t, int32_t,
                              int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                              int32_t, zanto_surface*, int32_t, int32_t);

// kIsRate divides by elapsed seconds. For example, 24 MP × 100 iterations in 1 s gives 2400 MP/s.
void SetMegapixels(benchmark::State& state, double pixels) {
  state.counters["MP/s"] =
      benchmark::Counter(pixels / 1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
}

void RunLibrary(benchmark::State& state, Resampler op, const Picture& src, int32_t w, int32_t h,
                double pixels) {
  for (auto _ : state) {
    void *header, *out;
    // The scaled and canvas sizes are both w × h, and the 255, 255, 255 matches the reference's
    // red, green and blue, so both sides do the same work. Any return other than -1 counts as a
    // failure.
    if (op(src.header, src.pixels, &header, &out, src.width, src.height, w, h, w, h, 0, 0, 255, 255,
           255, nullptr, 1, 0) != -1)
      state.SkipWithError("resampler failed");
    // Freeing inside the loop puts each iteration's release in the timed work, as the reference's
    // result is also destroyed each time.
    BlockFree(header);
    BlockFree(out);
  }
  SetMegapixels(state, pixels);
}

template <typename Reference>
void RunReference(benchmark::State& state, Reference reference, const Picture& src, int32_t w,
                  int32_t h, double pixels) {
  zanto::reference::Args a;
  a.src = static_cast<const uint8_t*>(src.pixels);
  a.src_w = src.width;
  a.src_h = src.height;
  a.scaled_w = a.canvas_w = w;
  a.scaled_h = a.canvas_h = h;
  a.red = a.green = a.blue = 255;
  // DoNotOptimize on the result's data keeps the call from being dropped. The result is destroyed
  // at the end of each iteration.
  for (auto _ : state) benchmark::DoNotOptimize(reference(a).bytes.data());
  SetMegapixels(state, pixels);
}

constexpr double kLargePixels = 6000.0 * 4000;
constexpr double kDoubledPixels = 3200.0 * 2134;

void BM_DoZantoM1a(benchmark::State& state) {
  RunLibrary(state, DoZantoM1a, Large(), 1600, 1067, kLargePixels);
}
void BM_ReferenceZantoM1a(benchmark::State& state) {
  RunReference(
      state, [](const auto& a) { return zanto::reference::ZantoM1a(a); }, Large(), 1600, 1067,
      kLargePixels);
}
void BM_DoZantoM2b(benchmark::State& state) {
  RunLibrary(state, DoZantoM2b, Large(), 1600, 1067, kLargePixels);
}
void BM_ReferenceZantoM2b(benchmark::State& state) {
  RunReference(state, zanto::reference::ZantoM2b, Large(), 1600, 1067, kLargePixels);
}
void BM_DoKakuM2a(benchmark::State& state) {
  RunLibrary(state, DoKakuM2a, Small(), 3200, 2134, kDoubledPixels);
}
void BM_ReferenceKakuM2a(benchmark::State& state) {
  RunReference(state, zanto::reference::KakuM2a, Small(), 3200, 2134, kDoubledPixels);
}

BENCHMARK(BM_DoZantoM1a)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceZantoM1a)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DoZantoM2b)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceZantoM2b)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DoKakuM2a)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceKakuM2a)->Unit(benchmark::kMillisecond);

}  // namespace
