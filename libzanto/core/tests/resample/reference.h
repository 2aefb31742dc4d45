// Slow, literal forms of the three canvas resamplers: every canvas pixel is
// computed on its own from the per-pixel rules, in double precision, in the
// order the rules give. The tests compare the library against them and the
// benchmark times them beside it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace zanto::reference {

// One call's inputs. Each reference widens them to int64 before any arithmetic, so offsets near
// the int32 limits do not overflow.
struct Args {
  const uint8_t* src = nullptr;  // rows of DibStride(src_w) bytes, bottom-up
  int32_t src_w = 0, src_h = 0;
  int32_t scaled_w = 0, scaled_h = 0;
  int32_t canvas_w = 0, canvas_h = 0;
  int32_t offset_x = 0, offset_y = 0;
  int32_t red = 0, green = 0, blue = 0;
};

// A canvas in DIB layout: rows bottom-up, stride padded to four bytes.
struct Canvas {
  // The stride rounds 3 * width up to a multiple of four. Width 5 gives 15 bytes of pixels and a
  // stride of 16. The vector starts zeroed, so padding bytes stay 0.
  int64_t width = 0, height = 0, stride = 0;
  std::vector<uint8_t> bytes;
  Canvas(int64_t w, int64_t h)
      : width(w), height(h), stride((w * 3 + 3) / 4 * 4), bytes(size_t(stride * h)) {}
  // Row y counts from the bottom, and the pointer is to the pixel's blue byte.
  uint8_t* at(int64_t x, int64_t y) { return &bytes[size_t(y * stride + x * 3)]; }
};

// The exact value of an averaged byte as the fraction sum / count, for
// telling rounding ties apart; count 0 for bytes copied or set.
struct Exact {
  // sum is the plain integer total of the samples and count is their number.
  int64_t sum = 0, count = 0;
};
using ExactBytes = std::vector<Exact>;  // indexed like Canvas::bytes

namespace detail {

// Throws on any read outside the source, so a reference that strays fails its test instead of
// reading past the buffer. The stride comes from src_w, not from a header.
inline const uint8_t* SourcePixel(const Args& a, int64_t x, int64_t y) {
  if (x < 0 || x >= a.src_w || y < 0 || y >= a.src_h)
    throw std::out_of_range("reference read outside the source");
  const int64_t stride = (int64_t{a.src_w} * 3 + 3) / 4 * 4;
  return a.src + y * stride + x * 3;
}

// Writes in DIB byte order: blue, green, red.
inline void Background(const Args& a, uint8_t* out) {
  out[0] = uint8_t(a.blue);
  out[1] = uint8_t(a.green);
  out[2] = uint8_t(a.red);
}

// The bounds are clamped to the canvas, so callers may pass negative or oversized ranges.
inline void FillBackground(const Args& a, Canvas& c, int64_t row_begin, int64_t row_end,
                           int64_t col_begin, int64_t col_end) {
  for (int64_t y = std::max<int64_t>(row_begin, 0); y < std::min<int64_t>(row_end, c.height); ++y)
    for (int64_t x = std::max<int64_t>(col_begin, 0); x < std::min<int64_t>(col_end, c.width); ++x)
      Background(a, c.at(x, y));
}

// The margins: whole rows below and above the picture, then the columns left
// and right of it in the rows the picture spans.
inline void Margins(const Args& a, Canvas& c) {
  // u is the first canvas row the picture occupies and top is one past its last, capped at ch.
  // With oy = -4, dh = 11, ch = 13, u = 0 and top = 7, and rows 7..12 get whole background rows.
  const int64_t ox = a.offset_x, oy = a.offset_y, dw = a.scaled_w, dh = a.scaled_h;
  const int64_t cw = a.canvas_w, ch = a.canvas_h;
  const int64_t u = oy >= 1 ? oy : 0;
  const int64_t top = std::min(ch, dh + oy);
  if (oy >= 1) FillBackground(a, c, 0, oy, 0, cw);
  if (dh + oy < ch) FillBackground(a, c, dh + oy, ch, 0, cw);
  if (ox >= 1) FillBackground(a, c, u, top, 0, ox);
  if (dw + ox < cw) FillBackground(a, c, u, top, dw + ox, cw);
}

// Rounds half up: 127.5 becomes 128. Sums of 256 or more become 255.
inline uint8_t Rounded(double sum) {
  if (sum >= 256) return 255;
  // Sums just under 256 cannot come from bytes; kept in range all the same.
  return uint8_t(std::min(255.0, double(int64_t(sum + 0.5))));
}

}  // namespace detail

// Area-average shrink, cell by cell.
inline Canvas ZantoM1a(const Args& a, ExactBytes* exact = nullptr) {
  using namespace detail;
  Canvas c(a.canvas_w, a.canvas_h);
  // Every entry starts with count 0, margins included, and only averaged bytes get a fraction.
  if (exact) exact->assign(c.bytes.size(), Exact{});
  const int64_t sw = a.src_w, sh = a.src_h, dw = a.scaled_w, dh = a.scaled_h;
  const int64_t cw = a.canvas_w, ch = a.canvas_h, ox = a.offset_x, oy = a.offset_y;
  // The number of source pixels per scaled pixel, above 1 for a shrink: 60 / 16 = 3.75.
  const double rx = double(sw) / double(dw);
  const double ry = double(sh) / double(dh);
  // For a cut ox = -2 with rx = 3.75: -int64(-7.5 + 0.5) = 7, so cells start at source column 7,
  // not 7.5. Positive offsets are reset to 0 just below.
  int64_t x0 = -int64_t(double(ox) * rx + 0.5);
  int64_t y0 = -int64_t(double(oy) * ry + 0.5);
  // u and v are the first canvas row and column of the picture. A picture placed inside the canvas
  // starts its cells at source pixel 0.
  int64_t u = 0, v = 0;
  if (oy >= 1) {
    u = oy;
    y0 = 0;
  }
  if (ox >= 1) {
    v = ox;
    x0 = 0;
  }
  Margins(a, c);

  const uint8_t bg[3] = {uint8_t(a.blue), uint8_t(a.green), uint8_t(a.red)};
  // Cells that run past the source edge take the background as their sample, so such cells mix
  // background into their average.
  auto sample = [&](int64_t x, int64_t y, int ch) -> int {
    if (x < 0 || x >= sw || y < 0 || y >= sh) return bg[ch];
    return SourcePixel(a, x, y)[ch];
  };
  int64_t y = y0;
  // Runs dh rows from the first placed row, capped at the canvas. Therefore a picture cut below
  // keeps computing cells past the source's top.
  for (int64_t i = u; i < ch && i < u + dh; ++i) {
    // Cell height is the difference of truncated cumulative positions. With ry = 40 / 11 ≈ 3.636,
    // index 0 gives 3 - 0 = 3 and index 1 gives 7 - 3 = 4.
    const int64_t h = int64_t(double(i + oy + 1) * ry) - int64_t(double(i + oy) * ry);
    int64_t x = x0;
    for (int64_t j = v; j < cw && j < v + dw; ++j) {
      // With rx = 3.75 the widths run 3, 4, 4, 4, …, and the 16 cells add up to 60 columns.
      const int64_t w = int64_t(double(j + ox + 1) * rx) - int64_t(double(j + ox) * rx);
      uint8_t* out = c.at(j, i);
      double sum[3] = {0, 0, 0};
      int64_t whole[3] = {0, 0, 0};
      int64_t count = 0;
      bool averaged = true;
      // Four cases are chosen by size. An area has width of at least 2 and height other than 1. A
      // row piece has width of at least 2 and height 1. One pixel has width below 2 and height 1.
      // A column piece covers the rest.
      if (w >= 2 && h != 1) {  // an area
        for (int64_t k = 0; k < h; ++k)
          for (int64_t l = 0; l < w; ++l) {
            for (int ch = 0; ch < 3; ++ch) {
              const int s = sample(x + l, y + k, ch);
              // Each sample is divided by width, then height, before summing, in this order. whole
              // keeps the integer total for the exact fraction.
              sum[ch] += (double(s) / double(w)) / double(h);
              whole[ch] += s;
            }
            ++count;
          }
        x += w;
      } else if (w >= 2) {  // a row piece
        // A row piece on a row outside the source is set to the background outright and gets no
        // fraction.
        if (y < 0 || y >= sh) {
          Background(a, out);
          averaged = false;
        } else {
          for (int64_t l = 0; l < w; ++l) {
            for (int ch = 0; ch < 3; ++ch) {
              const int s = sample(x + l, y, ch);
              sum[ch] += double(s) / double(w);
              whole[ch] += s;
            }
            ++count;
          }
        }
        x += w;
      } else if (h == 1) {  // one pixel
        // A single pixel is copied, not averaged, so its Exact entry keeps count 0.
        for (int ch = 0; ch < 3; ++ch) out[ch] = uint8_t(sample(x, y, ch));
        averaged = false;
        x += 1;
      } else {  // a column piece
        if (x < 0 || x >= sw) {
          Background(a, out);
          averaged = false;
        } else {
          for (int64_t k = 0; k < h; ++k) {
            for (int ch = 0; ch < 3; ++ch) {
              const int s = sample(x, y + k, ch);
              sum[ch] += double(s) / double(h);
              whole[ch] += s;
            }
            ++count;
          }
        }
        // Column pieces have width below 2 and advance one source column.
        x += 1;
      }
      if (averaged) {
        for (int ch = 0; ch < 3; ++ch) {
          out[ch] = Rounded(sum[ch]);
          // The byte's offset in Canvas::bytes, so the fraction lines up with the same index of
          // the canvas.
          if (exact && count > 0) (*exact)[size_t(out - c.bytes.data()) + ch] = {whole[ch], count};
        }
      }
    }
    y += h;
  }
  return c;
}

// Exact-coverage shrink, footprint by footprint. Only for scaled sizes not
// above the source: the clamps of the rule read outside the source otherwise.
inline Canvas ZantoM2b(const Args& a) {
  using namespace detail;
  Canvas c(a.canvas_w, a.canvas_h);
  const int64_t sw = a.src_w, sh = a.src_h, dw = a.scaled_w, dh = a.scaled_h;
  const int64_t cw = a.canvas_w, ch = a.canvas_h, ox = a.offset_x, oy = a.offset_y;
  Margins(a, c);
  // Scaled pixels per source pixel, at most 1 for the sizes this is meant for.
  const double kx = double(dw) / double(sw);
  const double ky = double(dh) / double(sh);

  // The footprint of one scaled pixel on one axis is the source span [f0, f1). It is made of the
  // whole pixels whole0..whole1-1, plus a partly covered pixel at whole0-1 and/or at whole1.
  struct Axis {
    int64_t whole0, whole1;  // whole pixels [whole0, whole1)
    double f0, f1;
    bool partial_lo, partial_hi;
  };
  // Example with kx = 16 / 60 and j - ox = 1: f0 = 3.75 and f1 = 7.5. That gives whole pixels
  // 4..6, a partial pixel 3 at a quarter, and a partial pixel 7 at a half. Ends within 1e-9 above
  // an integer count as that integer.
  auto axis = [](double f0, double f1, int64_t size) {
    Axis r{int64_t(f0), 0, f0, f1, false, false};
    if (f0 - double(r.whole0) >= 1e-9) {
      r.whole0 += 1;
      r.partial_lo = true;
    }
    r.whole1 = int64_t(f1);
    if (f1 - double(r.whole1) >= 1e-9) r.partial_hi = true;
    // A footprint starting at 0 has no left partial.
    if (r.whole0 < 1) {
      r.whole0 = 0;
      r.f0 = 0;
      r.partial_lo = false;
    }
    // A footprint ending before pixel 1 becomes exactly pixel 0 with width 1.
    if (r.whole1 < 1) {
      r.whole0 = 0;
      r.f0 = 0;
      r.whole1 = 1;
      r.f1 = 1;
      r.partial_lo = false;
    }
    // An end at or past the last pixel is pulled back to the source edge with no right partial. If
    // the start is also past it, the footprint becomes the last pixel.
    if (r.whole1 >= size) {
      if (r.whole0 >= size) {
        r.whole0 = size - 1;
        r.f0 = double(size - 1);
      }
      r.whole1 = size;
      r.f1 = double(size);
      r.partial_hi = false;
    }
    return r;
  };

  // Unlike the area shrink, rows stop at dh + oy, so a picture cut below ends early.
  for (int64_t i = oy >= 1 ? oy : 0; i < ch && i < dh + oy; ++i) {
    for (int64_t j = ox >= 1 ? ox : 0; j < cw && j < dw + ox; ++j) {
      // The footprint depends only on the scaled position j - ox, so a cut picture is the uncut
      // one shifted.
      const Axis X = axis(double(j - ox) / kx, double(j - ox + 1) / kx, sw);
      const Axis Y = axis(double(i - oy) / ky, double(i - oy + 1) / ky, sh);
      const int64_t x0 = X.whole0, x1 = X.whole1, y0 = Y.whole0, y1 = Y.whole1;
      for (int k = 0; k < 3; ++k) {
        auto p = [&](int64_t x, int64_t y) { return int64_t(SourcePixel(a, x, y)[k]); };
        // The three pieces of one row: left corner, whole columns, right corner.
        auto pieces = [&](int64_t y, int64_t& left, int64_t& mid, int64_t& right) {
          if (X.partial_lo) left += p(x0 - 1, y);
          for (int64_t x = x0; x < x1; ++x) mid += p(x, y);
          if (X.partial_hi) right += p(x1, y);
        };
        // Nine partial sums, named by place: the bottom, middle and top rows, each split into
        // left, middle and right.
        int64_t bl = 0, b = 0, br = 0, l = 0, in = 0, r = 0, tl = 0, t = 0, tr = 0;
        if (Y.partial_lo) pieces(y0 - 1, bl, b, br);
        for (int64_t y = y0; y < y1; ++y) pieces(y, l, in, r);
        if (Y.partial_hi) pieces(y1, tl, t, tr);

        // A zero-width footprint would divide by zero, so its area is taken as 1.
        double area = (X.f1 - X.f0) * (Y.f1 - Y.f0);
        if (area == 0) area = 1;
        // The covered fractions of the partial pixels. In the example above, left = 0.25 and right
        // = 0.5.
        const double left = double(x0) - X.f0, right = X.f1 - double(x1);
        const double bottom = double(y0) - Y.f0, top = Y.f1 - double(y1);
        double value = double(bl) * (bottom * left / area);
        value += double(b) * (bottom / area);
        value += double(br) * (bottom * right / area);
        value += double(l) * (left / area);
        value += double(in) * (1 / area);
        value += double(r) * (right / area);
        value += double(tl) * (top * left / area);
        value += double(t) * (top / area);
        value += double(tr) * (top * right / area);
        // Clamps to 0..255, then rounds half up.
        if (value >= 255) value = 255;
        if (value <= 0) value = 0;
        c.at(j, i)[k] = uint8_t(int64_t(value + 0.5));
      }
    }
  }
  return c;
}

// Bilinear enlargement, pixel by pixel.
inline Canvas KakuM2a(const Args& a) {
  using namespace detail;
  Canvas c(a.canvas_w, a.canvas_h);
  const int64_t sw = a.src_w, sh = a.src_h, dw = a.scaled_w, dh = a.scaled_h;
  const int64_t cw = a.canvas_w, ch = a.canvas_h, ox = a.offset_x, oy = a.offset_y;
  Margins(a, c);
  // Source pixels per scaled pixel, below 1 here: 16 / 60 ≈ 0.267. A scaled pixel maps to (index)
  // * ratio with no half-pixel shift.
  const double rx = double(sw) / double(dw);
  const double ry = double(sh) / double(dh);
  for (int64_t i = oy >= 1 ? oy : 0; i < ch && i < dh + oy; ++i) {
    for (int64_t j = ox >= 1 ? ox : 0; j < cw && j < dw + ox; ++j) {
      const double vy = double(i - oy) * ry;
      int64_t y0 = int64_t(vy), y1 = y0 + 1;
      double fy = vy - double(y0);
      if (y0 < 0) y0 = y1 = 0, fy = 0;
      // A position whose upper neighbour would fall outside repeats the last source row. With the
      // ratio 0.267, scaled row 57 gives 15.2, so y0 = y1 = 15 and fy = 0.
      if (y1 >= sh) y0 = y1 = sh - 1, fy = 0;
      const double vx = double(j - ox) * rx;
      int64_t x0 = int64_t(vx), x1 = x0 + 1;
      double fx = vx - double(x0);
      if (x0 < 0) x0 = x1 = 0, fx = 0;
      if (x1 >= sw) x0 = x1 = sw - 1, fx = 0;
      for (int k = 0; k < 3; ++k) {
        auto p = [&](int64_t x, int64_t y) { return double(SourcePixel(a, x, y)[k]); };
        // Interpolates along y in each of the two columns, then along x. The result is truncated,
        // not rounded.
        const double c0 = p(x0, y0) * (1 - fy) + p(x0, y1) * fy;
        const double c1 = p(x1, y0) * (1 - fy) + p(x1, y1) * fy;
        c.at(j, i)[k] = uint8_t(int64_t((1 - fx) * c0 + c1 * fx));
      }
    }
  }
  return c;
}

}  // namespace zanto::reference
