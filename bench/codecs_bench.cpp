// LoadJPEG and SaveJPEG of a 24 MP photograph-like picture beside the codec
// alone (its stdio source and destination, RGB rows as djpeg and cjpeg use),
// and the reduced preview decode beside the full one.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "platform/block.h"
#include "zanto.h"

namespace {

// Each MP/s counter in this file counts these 24 million source pixels per iteration, including
// the run with argument 160 that makes a smaller picture.
constexpr int32_t kW = 6000, kH = 4000;

// Only the first 3 * kW bytes of each row are written. Each channel is v + 20c plus noise below
// 16; v lies between 68 and 188, so the largest value is 188 + 40 + 15 = 243 and the cast never
// wraps.
struct Picture {
  void* header = nullptr;
  void* pixels = nullptr;
  Picture() {
    int32_t stride;
    CreateFullColorBitmap(&header, &pixels, kW, kH, &stride, nullptr);
    // A fixed seed makes every run encode the same bytes, so timings can be compared.
    std::mt19937 rng(1);
    auto* p = static_cast<uint8_t*>(pixels);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        uint8_t* px = p + size_t(y) * stride + 3 * x;
        const double v = 128 + 60 * std::sin(x / 97.0) * std::cos(y / 61.0);
        for (int c = 0; c < 3; ++c) px[c] = static_cast<uint8_t>(v + c * 20 + rng() % 16);
      }
  }
  ~Picture() {
    BlockFree(header);
    BlockFree(pixels);
  }
};

// The picture is built once, on first call, and shared by every benchmark here. A benchmark run
// alone pays for the 24 MP fill inside whatever first calls it.
const Picture& Source() {
  static Picture p;
  return p;
}

// The process id keeps two runs at the same time from sharing or deleting each other's files.
std::string Path(const char* name) {
  return "/tmp/zanto-bench-" + std::to_string(getpid()) + "-" + name;
}

// One record serves both the source file and BM_SaveJPEG, so the file that LoadJPEG reads is
// encoded the same way as the one SaveJPEG writes.
zanto_jpeg_options Options() { return {90, 0, 0, 0, 0, 2, 2, 1, 1, 1, 1, ""}; }

const std::string& JpegFile() {
  // The lambda runs only on the first call. Its result is not checked, and the file is not removed
  // here.
  static const std::string path = [] {
    std::string p = Path("src.jpg");
    zanto_jpeg_options o = Options();
    SaveJPEG(p.c_str(), nullptr, Source().header, Source().pixels, &o, 0, 0, nullptr);
    return p;
  }();
  return path;
}

void SetMegapixels(benchmark::State& state, double pixels) {
  state.counters["MP/s"] =
      benchmark::Counter(pixels / 1e6 * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_LoadJPEG(benchmark::State& state) {
  const std::string& path = JpegFile();
  for (auto _ : state) {
    void *h, *p;
    // This code counts only -1 as success. The handles are freed even after a failure.
    if (LoadJPEG(path.c_str(), 0, &h, &p, static_cast<int32_t>(state.range(0)), 0) != -1)
      state.SkipWithError("LoadJPEG failed");
    BlockFree(h);
    BlockFree(p);
  }
  SetMegapixels(state, double(kW) * kH);
}
BENCHMARK(BM_LoadJPEG)->Arg(0)->Arg(160)->Unit(benchmark::kMillisecond);

// The codec alone: stdio source, RGB rows into a new buffer of the picture's
// size, as any decode that hands out a new picture must make one.
void BM_LibjpegDecode(benchmark::State& state) {
  const std::string& path = JpegFile();
  for (auto _ : state) {
    // The buffer of 72,000,000 bytes (6000 * 4000 * 3) is zeroed and freed inside the timed loop,
    // as a decode into a new picture would have to do.
    auto* out = static_cast<uint8_t*>(std::calloc(size_t(kW) * kH * 3, 1));
    FILE* f = std::fopen(path.c_str(), "rb");
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, f);
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    // One scanline per call. Rows are packed with no padding, so row n starts at n * output_width
    // * 3.
    while (d.output_scanline < d.output_height) {
      JSAMPROW row = out + size_t(d.output_scanline) * d.output_width * 3;
      jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    std::fclose(f);
    std::free(out);
  }
  SetMegapixels(state, double(kW) * kH);
}
BENCHMARK(BM_LibjpegDecode)->Unit(benchmark::kMillisecond);

// Every iteration overwrites the same file, which is removed once timing ends.
void BM_SaveJPEG(benchmark::State& state) {
  const std::string path = Path("save.jpg");
  zanto_jpeg_options o = Options();
  for (auto _ : state)
    if (SaveJPEG(path.c_str(), nullptr, Source().header, Source().pixels, &o, 0, 0, nullptr) <= 0)
      state.SkipWithError("SaveJPEG failed");
  SetMegapixels(state, double(kW) * kH);
  unlink(path.c_str());
}
BENCHMARK(BM_SaveJPEG)->Unit(benchmark::kMillisecond);

// The codec alone: stdio destination, RGB rows from one buffer, the same
// settings as SaveJPEG's defaults (quality 90, 4:2:0, JFIF).
void BM_LibjpegEncode(benchmark::State& state) {
  const std::string path = Path("encode.jpg");
  std::vector<uint8_t> rgb(size_t(kW) * kH * 3);
  const auto* p = static_cast<const uint8_t*>(Source().pixels);
  // Rows are rounded up to four bytes. For 6000 pixels this is 18000, which is already a multiple
  // of four.
  const size_t stride = (size_t(kW) * 3 + 3) & ~size_t{3};
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // Row kH-1-y becomes row y, and the first and third bytes are swapped. This reordering runs
      // before timing starts.
      const uint8_t* s = p + size_t(kH - 1 - y) * stride + 3 * x;
      uint8_t* d = &rgb[(size_t(y) * kW + x) * 3];
      d[0] = s[2];
      d[1] = s[1];
      d[2] = s[0];
    }
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = kW;
    c.image_height = kH;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the colour space must be set before it is called.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
      JSAMPROW row = rgb.data() + size_t(c.next_scanline) * kW * 3;
      jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
  }
  SetMegapixels(state, double(kW) * kH);
  unlink(path.c_str());
}
BENCHMARK(BM_LibjpegEncode)->Unit(benchmark::kMillisecond);

}  // namespace
