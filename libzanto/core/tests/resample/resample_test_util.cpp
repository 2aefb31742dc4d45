/*
 * Runs the shared helpers behind the resampler tests. RandomLayout draws a placement and
 * background. ArgsFor turns the same Scale and Layout into reference::Args, so a library call and
 * a reference see identical inputs. Resample calls an operation, treats -1 as success and wraps
 * the header and pixels it returns in a TestImage. Differences lists every byte offset, padding
 * included, where that picture and a reference canvas disagree.
 */
#include "resample_test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace zanto::testing {

Layout RandomLayout(const Scale& s, std::mt19937& rng) {
  // A number in [0, n) by modulo. n must be positive.
  auto below = [&rng](int32_t n) { return int32_t(rng() % uint32_t(n)); };
  auto offset = [&](int32_t scaled) {
    switch (below(4)) {
      case 0:
        return 0;
      case 1:
        return 1 + below(5);
      case 2:
        // A cut of up to half the scaled size. The max keeps the divisor at 1 when the scaled size
        // is 1.
        return -(1 + below(std::max(1, scaled / 2)));
      default:
        // Anywhere in [-scaled, scaled].
        return below(2 * scaled + 1) - scaled;
    }
  };
  auto canvas = [&](int32_t scaled, int32_t off) {
    switch (below(3)) {
      case 0:
        return scaled;
      case 1:
        return 1 + below(scaled);
      default:
        // Room for the picture, the offset's width and up to 5 more pixels.
        return scaled + std::abs(off) + below(6);
    }
  };
  Layout l;
  l.offset_x = offset(s.scaled_w);
  l.offset_y = offset(s.scaled_h);
  l.canvas_w = canvas(s.scaled_w, l.offset_x);
  l.canvas_h = canvas(s.scaled_h, l.offset_y);
  l.background = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
  return l;
}

reference::Args ArgsFor(const TestImage& src, const Scale& s, const Layout& l) {
  reference::Args a;
  a.src = src.pixels();
  a.src_w = s.src_w;
  a.src_h = s.src_h;
  a.scaled_w = s.scaled_w;
  a.scaled_h = s.scaled_h;
  a.canvas_w = l.canvas_w;
  a.canvas_h = l.canvas_h;
  a.offset_x = l.offset_x;
  a.offset_y = l.offset_y;
  a.red = l.background.r;
  a.green = l.background.g;
  a.blue = l.background.b;
  return a;
}

TestImage Resample(Resampler op, const TestImage& src, const Scale& s, const Layout& l,
                   zanto_surface* progress, int32_t stages, int32_t start) {
  void* header = nullptr;
  void* pixels = nullptr;
  // Any result other than -1 throws, so a failing call ends the test.
  if (op(src.header(), src.pixels(), &header, &pixels, s.src_w, s.src_h, s.scaled_w, s.scaled_h,
         l.canvas_w, l.canvas_h, l.offset_x, l.offset_y, l.background.r, l.background.g,
         l.background.b, progress, stages, start) != -1)
    throw std::runtime_error("resampler failed");
  return TestImage::Adopt(header, pixels);
}

std::vector<size_t> Differences(const TestImage& image, const reference::Canvas& canvas) {
  if (image.width() != canvas.width || image.height() != canvas.height)
    throw std::runtime_error("canvas sizes differ");
  std::vector<size_t> at;
  for (size_t k = 0; k < image.bytes(); ++k)
    if (image.pixels()[k] != canvas.bytes[k]) at.push_back(k);
  return at;
}

}  // namespace zanto::testing
