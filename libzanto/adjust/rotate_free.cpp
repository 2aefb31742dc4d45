// Rotation by any angle: the size of the turned picture, and the turn itself
// with bilinear sampling into a destination the caller made.
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "adjust/picture.h"
#include "adjust/rotate_free.h"
#include "zanto/adjust.h"

namespace zanto::adjust {

namespace {
bool g_baseline_only = false;
}  // namespace

void UseBaselineRotation(bool on) { g_baseline_only = on; }

namespace {

constexpr int32_t kMaxAngle = 359999;  // thousandths of a degree

double Radians(int32_t angle) { return angle / 1000.0 * 6.283185307 / 360; }

struct Sampling {
  const uint8_t* src;
  Picture pic;
  double margin[3];  // blue, green, red
};

// One destination pixel at source position (X, Z). The reads and the blend
// follow the edge rules exactly: a sample off the picture is the margin
// colour, so a position less than a pixel outside blends with it.
inline void Sample(const Sampling& s, double X, double Z, uint8_t* out) {
  const int64_t W = s.pic.width, H = s.pic.height;
  // Positions far outside are margin; testing before the conversion keeps the
  // truncation in range.
  if (!(X > -2.0 && X < static_cast<double>(W) && Z > -2.0 && Z < static_cast<double>(H))) {
    for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(s.margin[c]);
    return;
  }
  const int64_t ix = static_cast<int64_t>(X);
  const int64_t iz = static_cast<int64_t>(Z);
  const double fx = X >= 0 ? X - ix : 1 - (ix - X);
  const double fz = Z >= 0 ? Z - iz : 1 - (iz - Z);
  // Offsets, not pointers: ix or iz may be -1.
  const int64_t o = s.pic.at(ix, iz), up = s.pic.stride;
  const bool left = ix >= 0, right = ix < W - 1, low = iz >= 0, high = iz < H - 1;
  for (int c = 0; c < 3; ++c) {
    const double m = s.margin[c];
    const double s00 = left && low ? s.src[o + c] : m;
    const double s10 = right && low ? s.src[o + 3 + c] : m;
    const double s01 = left && high ? s.src[o + up + c] : m;
    const double s11 = right && high ? s.src[o + up + 3 + c] : m;
    const double v =
        (1 - fx) * ((1 - fz) * s00 + fz * s01) + fx * ((1 - fz) * s10 + fz * s11) + 0.5;
    out[c] = static_cast<uint8_t>(static_cast<int32_t>(v));
  }
}

// One destination row: columns whose four samples all lie in the picture take
// the inner case, the others Sample. cos_dx and sin_dx hold the products with
// each column's dx; the sums keep the order of the definition.
struct RowArgs {
  const double* cos_dx;
  const double* sin_dx;
  size_t count;
  double sin_dy, cos_dy, hw, hh;
};

inline void InsideScalar(const Sampling& s, double X, double Z, int64_t ix, int64_t iz,
                         uint8_t* out) {
  const double fx = X - ix, fz = Z - iz;
  const uint8_t* p = s.src + s.pic.at(ix, iz);
  const uint8_t* q = p + s.pic.stride;
  for (int c = 0; c < 3; ++c) {
    const double v =
        (1 - fx) * ((1 - fz) * p[c] + fz * q[c]) + fx * ((1 - fz) * p[3 + c] + fz * q[3 + c]) + 0.5;
    out[c] = static_cast<uint8_t>(static_cast<int32_t>(v));
  }
}

template <typename Inside>
inline void RotateRow(const Sampling& s, const RowArgs& r, uint8_t* o, Inside&& inside) {
  const double last_x = static_cast<double>(s.pic.width - 1);
  const double last_z = static_cast<double>(s.pic.height - 1);
  for (size_t i = 0; i < r.count; ++i, o += 3) {
    const double X = r.cos_dx[i] - r.sin_dy + r.hw;
    const double Z = r.sin_dx[i] + r.cos_dy + r.hh;
    if (X >= 0 && Z >= 0 && X < last_x && Z < last_z)
      inside(s, X, Z, static_cast<int64_t>(X), static_cast<int64_t>(Z), o);
    else
      Sample(s, X, Z, o);
  }
}

void RotateRowPortable(const Sampling& s, const RowArgs& r, uint8_t* o) {
  RotateRow(s, r, o, InsideScalar);
}

#if defined(__x86_64__)
__attribute__((target("avx2"), always_inline)) inline __m256d Channels(const uint8_t* p) {
  // Assembled in a register: a 3-byte copy through memory stalls the load.
  const int32_t v = p[0] | p[1] << 8 | p[2] << 16;
  return _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(v)));
}

// The three channels side by side in one vector; every lane does the same
// double operations as InsideScalar.
__attribute__((target("avx2"))) void RotateRowAvx2(const Sampling& s, const RowArgs& r,
                                                   uint8_t* o) {
  const double last_x = static_cast<double>(s.pic.width - 1);
  const double last_z = static_cast<double>(s.pic.height - 1);
  const __m256d one = _mm256_set1_pd(1), half = _mm256_set1_pd(0.5);
  for (size_t i = 0; i < r.count; ++i, o += 3) {
    const double X = r.cos_dx[i] - r.sin_dy + r.hw;
    const double Z = r.sin_dx[i] + r.cos_dy + r.hh;
    if (!(X >= 0 && Z >= 0 && X < last_x && Z < last_z)) {
      Sample(s, X, Z, o);
      continue;
    }
    const int64_t ix = static_cast<int64_t>(X), iz = static_cast<int64_t>(Z);
    const __m256d fx = _mm256_set1_pd(X - ix), fz = _mm256_set1_pd(Z - iz);
    const uint8_t* p = s.src + s.pic.at(ix, iz);
    const uint8_t* q = p + s.pic.stride;
    const __m256d gz = _mm256_sub_pd(one, fz);
    const __m256d a = _mm256_add_pd(_mm256_mul_pd(gz, Channels(p)), _mm256_mul_pd(fz, Channels(q)));
    const __m256d b =
        _mm256_add_pd(_mm256_mul_pd(gz, Channels(p + 3)), _mm256_mul_pd(fz, Channels(q + 3)));
    const __m256d v = _mm256_add_pd(
        _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(one, fx), a), _mm256_mul_pd(fx, b)), half);
    __m128i n = _mm256_cvttpd_epi32(v);
    n = _mm_packus_epi16(_mm_packus_epi32(n, n), n);
    const int32_t bytes = _mm_cvtsi128_si32(n);
    std::memcpy(o, &bytes, 3);
  }
}
#endif

void RotateRowAny(const Sampling& s, const RowArgs& r, uint8_t* o) {
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2 && !g_baseline_only) return RotateRowAvx2(s, r, o);
#endif
  RotateRowPortable(s, r, o);
}

}  // namespace
}  // namespace zanto::adjust

using namespace zanto;
using namespace zanto::adjust;

extern "C" int32_t GetRotateSize(int32_t width, int32_t height, int32_t angle, int32_t size_mode,
                                 int32_t* out_width, int32_t* out_height) {
  if (width < 1 || height < 1 || std::abs(int64_t{angle}) > kMaxAngle || !out_width || !out_height)
    return 0;
  int64_t w = width, h = height;
  if (size_mode != 1) {
    const double theta = Radians(angle);
    const double c = std::cos(theta), s = std::sin(theta);
    const int64_t hw = width / 2, hh = height / 2;
    const std::array<std::array<int64_t, 2>, 4> corners{{{-hw, hh},
                                                         {width - 1 - hw, hh},
                                                         {-hw, -(height - 1 - hh)},
                                                         {width - 1 - hw, -(height - 1 - hh)}}};
    std::array<double, 4> xs, ys;
    for (size_t i = 0; i < 4; ++i) {
      const double x = static_cast<double>(corners[i][0]);
      const double y = static_cast<double>(corners[i][1]);
      xs[i] = std::round(x * c + y * s);
      ys[i] = std::round(x * s - y * c);
    }
    std::sort(xs.begin(), xs.end(), std::greater<>());
    std::sort(ys.begin(), ys.end(), std::greater<>());
    // Mode 0 spans the two middle corners, which lie on the cut rectangle.
    const size_t a = size_mode == 0 ? 1 : 0, b = size_mode == 0 ? 2 : 3;
    w = static_cast<int64_t>(std::fabs(xs[a]) + std::fabs(xs[b])) + 1;
    h = static_cast<int64_t>(std::fabs(ys[a]) + std::fabs(ys[b])) + 1;
    if (w > INT32_MAX || h > INT32_MAX) return 0;
  }
  *out_width = static_cast<int32_t>(w);
  *out_height = static_cast<int32_t>(h);
  return w - 1 <= 0 || h - 1 <= 0 ? 1 : -1;
}

extern "C" int32_t RotateBitsFree(const void* src_header, const void* src_pixels, int32_t angle,
                                  int32_t /*size_mode*/, int32_t margin_red, int32_t margin_green,
                                  int32_t margin_blue, int32_t x, int32_t y, int32_t rect_width,
                                  int32_t rect_height, void* dst_header, void* dst_pixels,
                                  zanto_surface* progress, int32_t stages, int32_t start) {
  Picture src, dst;
  if (!src_pixels || !dst_pixels || src_pixels == dst_pixels || !ReadPicture(src_header, src) ||
      !ReadPicture(dst_header, dst) || std::abs(int64_t{angle}) > kMaxAngle ||
      !IsByte(margin_red) || !IsByte(margin_green) || !IsByte(margin_blue))
    return 0;
  if (dst.width - 1 <= 0 || dst.height <= 1) return 1;
  Rect r;
  if (!CutRect(dst, x, y, rect_width, rect_height, r)) return 0;

  BitmapInfoHeader dh = ReadHeader(dst_header);
  const BitmapInfoHeader sh = ReadHeader(src_header);
  dh.biXPelsPerMeter = sh.biXPelsPerMeter;
  dh.biYPelsPerMeter = sh.biYPelsPerMeter;
  WriteHeader(dst_header, dh);

  const double theta = Radians(angle);
  const double c = std::cos(theta), s = std::sin(theta);
  const int64_t cx = dst.width / 2, cy = dst.height / 2;  // (size - 1) / 2 rounded half up
  const double hw = src.width / 2, hh = src.height / 2;
  const Sampling sampling{static_cast<const uint8_t*>(src_pixels),
                          src,
                          {double(margin_blue), double(margin_green), double(margin_red)}};

  // The products with dx do not change from row to row.
  std::vector<double> cos_dx(static_cast<size_t>(r.width())), sin_dx(cos_dx.size());
  for (int32_t col = r.x; col < r.x_end; ++col) {
    const double dx = static_cast<double>(col - cx);
    cos_dx[size_t(col - r.x)] = c * dx;
    sin_dx[size_t(col - r.x)] = s * dx;
  }
  auto* out = static_cast<uint8_t*>(dst_pixels);
  for (int32_t row = r.y; row < r.y_end; ++row) {
    const double dy = static_cast<double>(row - cy);
    const RowArgs args{cos_dx.data(), sin_dx.data(), cos_dx.size(), s * dy, c * dy, hw, hh};
    RotateRowAny(sampling, args, out + dst.at(r.x, row));
    PaintProgress(progress, stages, start, row, dst.height - 1);
  }
  return -1;
}
