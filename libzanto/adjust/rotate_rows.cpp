#include "adjust/rotate_rows.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "adjust/rotate_free.h"

namespace zanto::adjust {

namespace {
bool g_baseline_only = false;
}  // namespace

void UseBaselineRotation(bool on) { g_baseline_only = on; }

namespace {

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

// A position whose four samples all lie in the picture: 0 <= X < W - 1 and
// 0 <= Z < H - 1.
inline bool Inside(const Sampling& s, double X, double Z) {
  return X >= 0 && Z >= 0 && X < static_cast<double>(s.pic.width - 1) &&
         Z < static_cast<double>(s.pic.height - 1);
}

// Sample for an inside position, without the edge cases.
inline void SampleInside(const Sampling& s, double X, double Z, uint8_t* out) {
  const int64_t ix = static_cast<int64_t>(X), iz = static_cast<int64_t>(Z);
  const double fx = X - ix, fz = Z - iz;
  const uint8_t* p = s.src + s.pic.at(ix, iz);
  const uint8_t* q = p + s.pic.stride;
  for (int c = 0; c < 3; ++c) {
    const double v =
        (1 - fx) * ((1 - fz) * p[c] + fz * q[c]) + fx * ((1 - fz) * p[3 + c] + fz * q[3 + c]) + 0.5;
    out[c] = static_cast<uint8_t>(static_cast<int32_t>(v));
  }
}

inline void SampleAny(const Sampling& s, double X, double Z, uint8_t* out) {
  if (Inside(s, X, Z))
    SampleInside(s, X, Z, out);
  else
    Sample(s, X, Z, out);
}

void RotateRowPortable(const Sampling& s, const RowArgs& r, uint8_t* o) {
  for (size_t i = 0; i < r.count; ++i, o += 3)
    SampleAny(s, r.cos_dx[i] - r.sin_dy + r.hw, r.sin_dx[i] + r.cos_dy + r.hh, o);
}

#if defined(__x86_64__)
// How many source rows ahead the vector rows ask for lines: the rows a few
// destination rows further on read the lines just above these, and a turned
// row crosses a new source row every few pixels, which the hardware does not
// foresee.
constexpr int64_t kAhead = 4;

// The samples of four pixels: each group of four bytes holds one sample of
// one channel for the four pixels. lower_bg: s00 blue, s10 blue, s00 green,
// s10 green; lower_r: s00 red, s10 red; upper_bg and upper_r the same for s01
// and s11.
struct GroupBytes {
  __m128i lower_bg, lower_r, upper_bg, upper_r;
};

struct Weights {
  __m256d fx, gx, fz, gz;  // gx = 1 - fx, gz = 1 - fz
};

// One channel of four pixels from the low 8 bytes of lower (s00, s10) and
// upper (s01, s11), truncated; the same operations in the same order as
// SampleInside.
__attribute__((target("avx2"), always_inline)) inline __m128i Blend(const Weights& w, __m128i lower,
                                                                    __m128i upper) {
  const __m256i l = _mm256_cvtepu8_epi32(lower), u = _mm256_cvtepu8_epi32(upper);
  const __m256d s00 = _mm256_cvtepi32_pd(_mm256_castsi256_si128(l));
  const __m256d s10 = _mm256_cvtepi32_pd(_mm256_extracti128_si256(l, 1));
  const __m256d s01 = _mm256_cvtepi32_pd(_mm256_castsi256_si128(u));
  const __m256d s11 = _mm256_cvtepi32_pd(_mm256_extracti128_si256(u, 1));
  const __m256d a = _mm256_add_pd(_mm256_mul_pd(w.gz, s00), _mm256_mul_pd(w.fz, s01));
  const __m256d b = _mm256_add_pd(_mm256_mul_pd(w.gz, s10), _mm256_mul_pd(w.fz, s11));
  const __m256d v = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(w.gx, a), _mm256_mul_pd(w.fx, b)),
                                  _mm256_set1_pd(0.5));
  return _mm256_cvttpd_epi32(v);
}

// The four pixels' bytes in pixel order in the low 12 bytes.
__attribute__((target("avx2"), always_inline)) inline __m128i BlendGroup(const Weights& w,
                                                                         const GroupBytes& g) {
  const __m128i blue = Blend(w, g.lower_bg, g.upper_bg);
  const __m128i green = Blend(w, _mm_srli_si128(g.lower_bg, 8), _mm_srli_si128(g.upper_bg, 8));
  const __m128i red = Blend(w, g.lower_r, g.upper_r);
  const __m128i to_pixels = _mm_setr_epi8(0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -1, -1, -1, -1);
  return _mm_shuffle_epi8(
      _mm_packus_epi16(_mm_packus_epi32(blue, green), _mm_packus_epi32(red, red)), to_pixels);
}

inline int64_t Load64(const uint8_t* p) {
  int64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Four pixels whose samples lie side by side in one pair of rows, p at the
// first: 15 bytes of each row. The upper row is read from one byte before, so
// that the 16-byte read stays inside the block at its last pixel.
__attribute__((target("avx2"), always_inline)) inline GroupBytes ReadSideBySide(const uint8_t* p,
                                                                                int64_t stride) {
  const __m128i lower = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i upper = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + stride - 1));
  const __m128i bg = _mm_setr_epi8(0, 3, 6, 9, 3, 6, 9, 12, 1, 4, 7, 10, 4, 7, 10, 13);
  const __m128i r = _mm_setr_epi8(2, 5, 8, 11, 5, 8, 11, 14, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i one = _mm_set1_epi8(1);
  return {_mm_shuffle_epi8(lower, bg), _mm_shuffle_epi8(lower, r),
          _mm_shuffle_epi8(upper, _mm_add_epi8(bg, one)),
          _mm_shuffle_epi8(upper, _mm_add_epi8(r, one))};
}

// Four pixels anywhere: 8 bytes of each row for each pixel. The upper row is
// read from two bytes before the sample, for the same reason.
__attribute__((target("avx2"), always_inline)) inline GroupBytes ReadScattered(
    const uint8_t* const* p, int64_t stride) {
  // Each 128-bit lane holds the bytes of two pixels; the shuffles put the six
  // bytes used of the two side by side, in the order of GroupBytes.
  const __m256i take_lower =
      _mm256_setr_epi8(0, 8, 3, 11, 1, 9, 4, 12, 2, 10, 5, 13, -1, -1, -1, -1, 0, 8, 3, 11, 1, 9, 4,
                       12, 2, 10, 5, 13, -1, -1, -1, -1);
  const __m256i take_upper =
      _mm256_setr_epi8(2, 10, 5, 13, 3, 11, 6, 14, 4, 12, 7, 15, -1, -1, -1, -1, 2, 10, 5, 13, 3,
                       11, 6, 14, 4, 12, 7, 15, -1, -1, -1, -1);
  const __m256i lower = _mm256_shuffle_epi8(
      _mm256_setr_epi64x(Load64(p[0]), Load64(p[1]), Load64(p[2]), Load64(p[3])), take_lower);
  const __m256i upper =
      _mm256_shuffle_epi8(_mm256_setr_epi64x(Load64(p[0] + stride - 2), Load64(p[1] + stride - 2),
                                             Load64(p[2] + stride - 2), Load64(p[3] + stride - 2)),
                          take_upper);
  // Interleaving the two lanes' 16-bit pairs gives four bytes per group.
  const __m128i l0 = _mm256_castsi256_si128(lower), l1 = _mm256_extracti128_si256(lower, 1);
  const __m128i u0 = _mm256_castsi256_si128(upper), u1 = _mm256_extracti128_si256(upper, 1);
  return {_mm_unpacklo_epi16(l0, l1), _mm_unpackhi_epi16(l0, l1), _mm_unpacklo_epi16(u0, u1),
          _mm_unpackhi_epi16(u0, u1)};
}

// Four destination pixels at a time, one in each lane. A group not wholly
// inside goes through the scalar cases pixel by pixel. The work runs in two
// passes over pieces of the row, positions and reads first and the blends
// after: each pass is a short chain of dependent steps, so that the processor
// keeps several groups in flight.
__attribute__((target("avx2"))) void RotateRowAvx2(const Sampling& s, const RowArgs& r,
                                                   uint8_t* o) {
  // Locals, not members: the byte stores could alias them.
  const uint8_t* const src = s.src;
  const int64_t stride = s.pic.stride, last_row = s.pic.height - 1;
  const double* const cos_dx = r.cos_dx;
  const double* const sin_dx = r.sin_dx;
  const size_t count = r.count;
  const __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1);
  const __m256d top_x = _mm256_set1_pd(static_cast<double>(s.pic.width - 1));
  const __m256d top_z = _mm256_set1_pd(static_cast<double>(last_row));
  const __m256d sin_dy = _mm256_set1_pd(r.sin_dy), cos_dy = _mm256_set1_pd(r.cos_dy);
  const __m256d hw = _mm256_set1_pd(r.hw), hh = _mm256_set1_pd(r.hh);
  const __m128i steps = _mm_setr_epi32(0, 1, 2, 3);
  constexpr size_t kPiece = 32;  // groups
  Weights weights[kPiece];
  GroupBytes bytes[kPiece];
  uint8_t* outs[kPiece];
  size_t i = 0;
  while (i + 4 <= count) {
    size_t n = 0;
    for (; n < kPiece && i + 4 <= count; i += 4, o += 12) {
      const __m256d X = _mm256_add_pd(_mm256_sub_pd(_mm256_loadu_pd(cos_dx + i), sin_dy), hw);
      const __m256d Z = _mm256_add_pd(_mm256_add_pd(_mm256_loadu_pd(sin_dx + i), cos_dy), hh);
      const __m256d inside = _mm256_and_pd(
          _mm256_and_pd(_mm256_cmp_pd(X, zero, _CMP_GE_OQ), _mm256_cmp_pd(Z, zero, _CMP_GE_OQ)),
          _mm256_and_pd(_mm256_cmp_pd(X, top_x, _CMP_LT_OQ), _mm256_cmp_pd(Z, top_z, _CMP_LT_OQ)));
      if (_mm256_movemask_pd(inside) != 0xF) {
        alignas(32) double xs[4], zs[4];
        _mm256_store_pd(xs, X);
        _mm256_store_pd(zs, Z);
        for (int k = 0; k < 4; ++k) SampleAny(s, xs[k], zs[k], o + 3 * k);
        continue;
      }
      const __m128i ix = _mm256_cvttpd_epi32(X), iz = _mm256_cvttpd_epi32(Z);
      const __m256d fx = _mm256_sub_pd(X, _mm256_cvtepi32_pd(ix));
      const __m256d fz = _mm256_sub_pd(Z, _mm256_cvtepi32_pd(iz));
      weights[n] = {fx, _mm256_sub_pd(one, fx), fz, _mm256_sub_pd(one, fz)};
      const int32_t x0 = _mm_cvtsi128_si32(ix), z0 = _mm_cvtsi128_si32(iz);
      const uint8_t* p0 = src + z0 * stride + 3 * int64_t{x0};
      if (z0 + kAhead <= last_row)
        _mm_prefetch(reinterpret_cast<const char*>(p0 + kAhead * stride), _MM_HINT_T0);
      // At small angles most groups read four neighbouring pixels of one row.
      const __m128i same_row = _mm_cmpeq_epi32(iz, _mm_shuffle_epi32(iz, 0));
      const __m128i next_columns =
          _mm_cmpeq_epi32(ix, _mm_add_epi32(_mm_shuffle_epi32(ix, 0), steps));
      if (_mm_movemask_epi8(_mm_and_si128(same_row, next_columns)) == 0xFFFF) {
        bytes[n] = ReadSideBySide(p0, stride);
      } else {
        alignas(16) int32_t xi[4], zi[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(xi), ix);
        _mm_store_si128(reinterpret_cast<__m128i*>(zi), iz);
        const uint8_t* p[4];
        for (int k = 0; k < 4; ++k) p[k] = src + zi[k] * stride + 3 * int64_t{xi[k]};
        bytes[n] = ReadScattered(p, stride);
      }
      outs[n++] = o;
    }
    for (size_t k = 0; k < n; ++k) {
      const __m128i v = BlendGroup(weights[k], bytes[k]);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(outs[k]), v);
      const int32_t last4 = _mm_extract_epi32(v, 2);
      std::memcpy(outs[k] + 8, &last4, 4);
    }
  }
  for (; i < count; ++i, o += 3)
    SampleAny(s, cos_dx[i] - r.sin_dy + r.hw, sin_dx[i] + r.cos_dy + r.hh, o);
}
#endif

}  // namespace

void RotateRow(const Sampling& s, const RowArgs& r, uint8_t* out) {
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2 && !g_baseline_only) return RotateRowAvx2(s, r, out);
#endif
  RotateRowPortable(s, r, out);
}

}  // namespace zanto::adjust
