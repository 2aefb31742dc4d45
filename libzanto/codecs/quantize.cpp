/*
 * Reduces a 24-bit DIB to a palette by median cut over a 512-cell colour cube, then maps each
 * pixel to its nearest entry. Quantize copies the pixels into top-down planes and counts them per
 * cell. MedianCut then splits the occupied cells into at most 2^bits boxes, and the plain mean of
 * each box's cells becomes a palette colour. Finally Nearest picks an entry for each pixel in
 * raster order, and with diffusion on each pixel's error is added into the planes ahead of the
 * walk, so later pixels see the changed values.
 */
#include "quantize.h"

#include <algorithm>
#include <new>

#include "core/dib.h"

namespace zanto::codecs {
namespace {

constexpr int kCells = 512;  // 3 bits of each primary

// One cube cell: rgb holds its coordinates 0..7 per primary, and count holds the pixels that fell
// into it.
struct Cell {
  uint8_t rgb[3];
  int64_t count = 0;
};

struct Box {
  std::vector<int> cells;  // cell numbers
  int64_t count = 0;
  // min and width bound the box per primary on the 0..255 scale; the first box covers the whole
  // cube.
  int min[3] = {0, 0, 0};
  int width[3] = {255, 255, 255};
};

// Planes of red, green and blue, rows top-down.
struct Planes {
  std::vector<uint8_t> c[3];
};

void ReadPlanes(const BitmapInfoHeader& h, const uint8_t* pixels, Planes& p) {
  const int64_t w = h.biWidth, ht = h.biHeight, stride = DibStride(w);
  for (auto& plane : p.c) plane.resize(static_cast<size_t>(w * ht));
  for (int64_t y = 0; y < ht; ++y) {
    // DIB rows are bottom-up, so top row y reads stored row ht-1-y, and each stored pixel is blue,
    // green, red.
    const uint8_t* in = pixels + (ht - 1 - y) * stride;
    for (int64_t x = 0; x < w; ++x, in += 3) {
      const size_t i = static_cast<size_t>(y * w + x);
      p.c[0][i] = in[2];
      p.c[1][i] = in[1];
      p.c[2][i] = in[0];
    }
  }
}

// Splits boxes until there are n or no box holds two cells.
std::vector<Box> MedianCut(const std::array<Cell, kCells>& cells, int64_t pixels, size_t n) {
  std::vector<Box> boxes(1);
  boxes[0].count = pixels;
  for (int i = 0; i < kCells; ++i)
    if (cells[i].count > 0) boxes[0].cells.push_back(i);

  // Stops at n boxes, or earlier when no box has two cells left to share.
  while (boxes.size() < n) {
    int widest = -1;
    size_t chosen = 0;
    int axis = 0;
    for (size_t b = 0; b < boxes.size(); ++b) {
      // Only boxes with at least two cells compete; the widest side wins, and the strict test
      // gives ties to the first box and axis found.
      if (boxes[b].cells.size() < 2) continue;
      for (int a = 0; a < 3; ++a)
        if (boxes[b].width[a] > widest) {
          widest = boxes[b].width[a];
          chosen = b;
          axis = a;
        }
    }
    if (widest < 0) break;

    std::vector<int>& list = boxes[chosen].cells;
    // Cells with equal coordinates keep their order from earlier splits.
    std::stable_sort(list.begin(), list.end(),
                     [&](int a, int b) { return cells[a].rgb[axis] < cells[b].rgb[axis]; });
    // The lower part takes cells while they fit into half the box's count.
    size_t lower = 1;
    int64_t lower_count = cells[list[0]].count;
    int64_t room = boxes[chosen].count / 2 - lower_count;
    // The first cell always stays below and at least one always goes above. For a 100-pixel box
    // with sorted cells of 30, 15, 10 and 45, room starts at 50-30=20; the 15 leaves 5 and joins,
    // the 10 would leave -5, so the lower part keeps two cells.
    while (lower < list.size() && (room -= cells[list[lower]].count) >= 0 &&
           lower + 1 < list.size()) {
      lower_count += cells[list[lower]].count;
      ++lower;
    }
    // Split edges on the 0..255 scale, cell coordinate times 32. With the last lower cell at 2 and
    // the first upper cell at 5 they are 64 and 160, so the old box ends at 64 and the new one
    // spans 160 to the old end.
    const int max_colour = cells[list[lower - 1]].rgb[axis] * 32;
    const int min_colour = cells[list[lower]].rgb[axis] * 32;

    Box upper;
    upper.cells.assign(list.begin() + static_cast<ptrdiff_t>(lower), list.end());
    list.resize(lower);
    Box& old = boxes[chosen];
    std::copy(std::begin(old.min), std::end(old.min), upper.min);
    std::copy(std::begin(old.width), std::end(old.width), upper.width);
    upper.width[axis] = old.min[axis] + old.width[axis] - min_colour;
    upper.min[axis] = min_colour;
    old.width[axis] = max_colour - old.min[axis];
    upper.count = lower_count;
    old.count -= lower_count;
    boxes.push_back(std::move(upper));
  }
  return boxes;
}

uint8_t Clamp(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

size_t Nearest(const std::vector<Rgb>& map, int r, int g, int b) {
  // 765 is the largest possible distance, 3 × 255; the strict test keeps the lowest index among
  // equal distances.
  int best = 765;
  size_t index = 0;
  for (size_t i = 0; i < map.size(); ++i) {
    const int d = std::abs(r - map[i].r) + std::abs(g - map[i].g) + std::abs(b - map[i].b);
    if (d < best) {
      best = d;
      index = i;
    }
  }
  return index;
}

}  // namespace

bool Quantize(const void* header, const void* pixels, int bits, int diffusion, Quantized& out) {
  if (!header || !pixels || bits < 1 || bits > 8 || PixelBytesOf(header) < 0) return false;
  const BitmapInfoHeader h = ReadHeader(header);
  const int64_t w = h.biWidth, ht = h.biHeight;
  const size_t n = size_t{1} << bits;
  try {
    Planes p;
    ReadPlanes(h, static_cast<const uint8_t*>(pixels), p);

    std::array<Cell, kCells> cells{};
    for (int i = 0; i < kCells; ++i) {
      // Cell i has red i>>6, green (i>>3)&7 and blue i&7, the same layout the counting below
      // builds.
      cells[i].rgb[0] = static_cast<uint8_t>(i >> 6);
      cells[i].rgb[1] = static_cast<uint8_t>((i >> 3) & 7);
      cells[i].rgb[2] = static_cast<uint8_t>(i & 7);
    }
    // Each primary keeps its top 3 bits: (200, 100, 30) gives 6, 3, 0, so cell 6*64+3*8+0 = 408.
    for (size_t i = 0; i < p.c[0].size(); ++i)
      ++cells[(p.c[0][i] >> 5) * 64 + (p.c[1][i] >> 5) * 8 + (p.c[2][i] >> 5)].count;

    const std::vector<Box> boxes = MedianCut(cells, w * ht, n);
    // Entries past the number of boxes stay 0,0,0.
    out.map.assign(n, Rgb{});
    for (size_t b = 0; b < boxes.size(); ++b) {
      // The plain mean of the cells, not weighted by their pixels.
      int sum[3] = {0, 0, 0};
      for (int c : boxes[b].cells)
        for (int a = 0; a < 3; ++a) sum[a] += cells[c].rgb[a];
      const int count = static_cast<int>(boxes[b].cells.size());
      // Scaled before dividing, so a mean of 5.5 gives 176 rather than 160.
      out.map[b] = {static_cast<uint8_t>(sum[0] * 32 / count),
                    static_cast<uint8_t>(sum[1] * 32 / count),
                    static_cast<uint8_t>(sum[2] * 32 / count)};
    }

    // Diffusion 100 gives 0.5; 0 or less turns diffusion off.
    const double factor = diffusion > 0 ? diffusion * 0.005 : 0.0;
    out.index.resize(static_cast<size_t>(w * ht));
    for (int64_t y = 0; y < ht; ++y)
      for (int64_t x = 0; x < w; ++x) {
        const size_t i = static_cast<size_t>(y * w + x);
        const size_t k = Nearest(out.map, p.c[0][i], p.c[1][i], p.c[2][i]);
        out.index[i] = static_cast<uint8_t>(k);
        if (factor == 0.0) continue;
        const uint8_t entry[3] = {out.map[k].r, out.map[k].g, out.map[k].b};
        for (int a = 0; a < 3; ++a) {
          // The whole scaled error goes to the right neighbour and again to the one below, each
          // truncated and clamped to 0..255. Neither pixel is mapped yet, so both carry the error
          // into their own choice.
          const double error = (p.c[a][i] - entry[a]) * factor;
          if (x + 1 < w) p.c[a][i + 1] = Clamp(static_cast<int>(p.c[a][i + 1] + error));
          if (y + 1 < ht)
            p.c[a][i + static_cast<size_t>(w)] =
                Clamp(static_cast<int>(p.c[a][i + static_cast<size_t>(w)] + error));
        }
      }
  } catch (const std::bad_alloc&) {
    // out may already be partly filled when memory runs out.
    return false;
  }
  return true;
}

}  // namespace zanto::codecs
