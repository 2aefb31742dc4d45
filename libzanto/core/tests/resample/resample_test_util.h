// Helpers shared by the resampler tests: calling an operation on a test
// picture, random placements, comparing with the references, and a progress
// target that records.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "reference.h"
#include "test_image.h"
#include "zanto.h"

namespace zanto::testing {

using Resampler = int32_t (*)(const void*, const void*, void**, void**, int32_t, int32_t, int32_t,
                              int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                              int32_t, zanto_surface*, int32_t, int32_t);

// Source and scaled sizes of a table row.
struct Scale {
  const char* name;
  int32_t src_w, src_h, scaled_w, scaled_h;
};

// Canvas, offsets and background.
struct Layout {
  int32_t canvas_w, canvas_h, offset_x, offset_y;
  Bgr background;
};

inline void PrintTo(const Scale& s, std::ostream* os) {
  *os << s.name << " " << s.src_w << "x" << s.src_h << " to " << s.scaled_w << "x" << s.scaled_h;
}

inline std::string ScaleName(const ::testing::TestParamInfo<Scale>& info) {
  return info.param.name;
}

// A layout with the picture placed at random: offsets 0, small positive,
// negative (cut) or anywhere within a scaled size either way; canvas as large
// as the scaled picture, smaller, or larger than picture and margin.
Layout RandomLayout(const Scale& s, std::mt19937& rng);

// The layout the picture exactly fills.
inline Layout Fill(const Scale& s) { return {s.scaled_w, s.scaled_h, 0, 0, {1, 2, 3}}; }

reference::Args ArgsFor(const TestImage& src, const Scale& s, const Layout& l);

// Runs the operation; throws when it fails.
TestImage Resample(Resampler op, const TestImage& src, const Scale& s, const Layout& l,
                   zanto_surface* progress = nullptr, int32_t stages = 1, int32_t start = 0);

// Byte offsets (padding included) where the picture and the canvas differ.
std::vector<size_t> Differences(const TestImage& image, const reference::Canvas& canvas);

// Whether the exact fraction sum / count lies halfway between two levels.
inline bool IsTie(const reference::Exact& e) {
  return e.count > 0 && (2 * e.sum) % e.count == 0 && ((2 * e.sum) / e.count) % 2 == 1;
}

// floor(sum / count + 1/2) of an exact fraction.
inline int RoundHalfUp(const reference::Exact& e) {
  return int((2 * e.sum + e.count) / (2 * e.count));
}

// A progress target that keeps every rectangle painted into it.
struct PaintedRect {
  int32_t left, top, right, bottom;
  uint32_t rgb;
};
struct ProgressRecorder {
  std::vector<PaintedRect> rects;
  zanto_surface surface{this,
                        [](void* user, int32_t l, int32_t t, int32_t r, int32_t b, uint32_t rgb) {
                          static_cast<ProgressRecorder*>(user)->rects.push_back({l, t, r, b, rgb});
                        }};
};

}  // namespace zanto::testing
