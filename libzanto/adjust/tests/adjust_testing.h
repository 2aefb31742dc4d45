// Shared pieces of the adjustment tests: odd picture sizes, random
// rectangles, a canvas in memory, a progress recorder and a fixed number of
// threads.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "adjust/row_bands.h"
#include "platform/draw_surface.h"
#include "test_image.h"

namespace zanto::testing {

// 1-pixel pictures, single rows and columns, and widths whose rows need
// padding (every width not a multiple of 4).
inline const std::vector<std::pair<int32_t, int32_t>>& OddSizes() {
  static const std::vector<std::pair<int32_t, int32_t>> sizes{
      {1, 1}, {1, 6}, {6, 1}, {2, 2}, {3, 5}, {5, 3}, {7, 9}, {13, 11}, {33, 17}};
  return sizes;
}

struct Area {
  int32_t x, y, w, h;
};

// A rectangle starting inside a w x h picture; it touches the edges often and,
// when past_edges, may reach past the right and the top.
inline Area RandomArea(std::mt19937& rng, int32_t w, int32_t h, bool past_edges) {
  auto pick = [&](int32_t size) {
    std::uniform_int_distribution<int32_t> any(0, size - 1);
    int32_t start = rng() % 4 == 0 ? 0 : any(rng);
    int32_t room = size - start;
    int32_t len = rng() % 4 == 0 ? room : std::uniform_int_distribution<int32_t>(1, room)(rng);
    if (past_edges && rng() % 3 == 0) len += 1 + static_cast<int32_t>(rng() % 5);
    return std::pair{start, len};
  };
  auto [x, rw] = pick(w);
  auto [y, rh] = pick(h);
  return {x, y, rw, rh};
}

inline bool InArea(const Area& a, int32_t x, int32_t y) {
  return x >= a.x && x < a.x + a.w && y >= a.y && y < a.y + a.h;
}

// A canvas of colours 0x00BBGGRR, row 0 at the top.
class MemoryCanvas {
 public:
  MemoryCanvas(int32_t w, int32_t h, uint32_t fill = 0) : w_(w), h_(h), px_(size_t(w) * h, fill) {
    canvas_.user = this;
    canvas_.get_pixel = [](void* u, int32_t x, int32_t y) {
      auto* self = static_cast<MemoryCanvas*>(u);
      ++self->reads;
      return self->Inside(x, y) ? self->px_[self->Index(x, y)] : ZANTO_CANVAS_INVALID;
    };
    canvas_.set_pixel = [](void* u, int32_t x, int32_t y, uint32_t rgb) {
      auto* self = static_cast<MemoryCanvas*>(u);
      if (self->Inside(x, y)) self->px_[self->Index(x, y)] = rgb;
    };
  }
  MemoryCanvas(const MemoryCanvas&) = delete;

  zanto_canvas* canvas() { return &canvas_; }
  uint32_t& at(int32_t x, int32_t y) { return px_[Index(x, y)]; }
  int32_t width() const { return w_; }
  int32_t height() const { return h_; }
  int64_t reads = 0;

 private:
  bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
  size_t Index(int32_t x, int32_t y) const { return size_t(y) * w_ + x; }
  int32_t w_, h_;
  std::vector<uint32_t> px_;
  zanto_canvas canvas_{};
};

// Sets the resolution in pixels per metre.
inline TestImage& SetResolution(TestImage& img, int32_t x, int32_t y) {
  auto* h = static_cast<uint8_t*>(img.header());
  std::memcpy(h + 24, &x, 4);
  std::memcpy(h + 28, &y, 4);
  return img;
}

inline uint32_t Colorref(Bgr c) { return c.r | uint32_t{c.g} << 8 | uint32_t{c.b} << 16; }

// Counts the progress band's paintings and keeps the filled lengths, and
// whether any painting came from a thread other than the one that made it.
struct ProgressLog {
  int calls = 0;
  int32_t last_right = -1;
  std::vector<int32_t> rights;
  std::thread::id owner = std::this_thread::get_id();
  bool other_thread = false;
  zanto_surface surface{this, [](void* u, int32_t, int32_t, int32_t right, int32_t, uint32_t rgb) {
                          auto* self = static_cast<ProgressLog*>(u);
                          if (std::this_thread::get_id() != self->owner) self->other_thread = true;
                          if (rgb == 0xFFFFC0) {
                            ++self->calls;
                            self->last_right = right;
                            self->rights.push_back(right);
                          }
                        }};
};

// The operations split their rows among this many threads while it lives,
// whatever the picture's size and the machine.
class ForcedWorkers {
 public:
  explicit ForcedWorkers(int32_t count) { adjust::ForceWorkers(count); }
  ~ForcedWorkers() { adjust::ForceWorkers(0); }
  ForcedWorkers(const ForcedWorkers&) = delete;
  ForcedWorkers& operator=(const ForcedWorkers&) = delete;
};

}  // namespace zanto::testing
