/*
 * Computes per-byte weighted sums over several tap rows in 16-, 32- and 64-bit arithmetic, and
 * turns a scaled byte minus a looked-up double into a rounded, clamped byte. Each public entry
 * point checks AVX2 support once, caches the answer in a function-local static, and then calls
 * either an AVX2 form or a portable form written with vector extensions. Both forms are meant to
 * give identical results. The vector loops work on whole blocks and pass the leftover bytes to
 * scalar loops. Callers own taps, weights, lookup tables and outputs; the cached processor checks
 * are the only state.
 */
#include "adjust/window_sums.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zanto::adjust {
namespace {

using U8x16 = uint8_t __attribute__((vector_size(16)));
using U16x16 = uint16_t __attribute__((vector_size(32)));
using U8x8 = uint8_t __attribute__((vector_size(8)));
using I32x8 = int32_t __attribute__((vector_size(32)));

// memcpy lets p have any alignment and avoids aliasing rules; it reads exactly sizeof(V) bytes.
template <typename V>
V Load(const uint8_t* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

namespace {

// Blocks of 32 bytes keep two accumulators in registers across all taps.
void Sums16Portable(const uint8_t* const* taps, const int32_t* weights, size_t count, int32_t bytes,
                    uint16_t* out) {
  // With bytes = 70, the two 32-byte blocks cover bytes 0..63 and the scalar loop handles bytes
  // 64..69.
  int32_t b = 0;
  for (; b + 32 <= bytes; b += 32) {
    U16x16 a0 = {}, a1 = {};
    for (size_t t = 0; t < count; ++t) {
      // Keeping only the low 16 bits of the weight leaves the result unchanged, because w*x and (w
      // mod 2^16)*x agree modulo 2^16, negative weights included.
      const uint16_t w = static_cast<uint16_t>(weights[t]);
      // Bytes are widened to 16 bits before the multiply, so products wrap modulo 2^16 and not
      // modulo 256.
      a0 += __builtin_convertvector(Load<U8x16>(taps[t] + b), U16x16) * w;
      a1 += __builtin_convertvector(Load<U8x16>(taps[t] + b + 16), U16x16) * w;
    }
    std::memcpy(out + b, &a0, sizeof a0);
    std::memcpy(out + b + 16, &a1, sizeof a1);
  }
  for (; b < bytes; ++b) {
    uint16_t a = 0;
    for (size_t t = 0; t < count; ++t)
      a = static_cast<uint16_t>(a + static_cast<uint16_t>(weights[t]) * taps[t][b]);
    out[b] = a;
  }
}

#if defined(__x86_64__)
__attribute__((target("avx2"), always_inline)) inline __m256i Widen16(const uint8_t* q) {
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)));
}

// Four accumulators of 16 lanes: 64 bytes a pass over the taps. Taps of equal
// weight that follow each other are summed first and multiplied once; the
// sums are taken modulo 2^16, where the order does not matter.
__attribute__((target("avx2"))) void Sums16Avx2(const uint8_t* const* taps, const int32_t* weights,
                                                size_t count, int32_t bytes, uint16_t* out) {
  // count must be at most 162, the size of this array and of rest below.
  size_t run_end[81 * 2];  // the end of the run of equal weights that t starts
  // The loop walks backwards so run_end[t + 1] is already set. Weights {2,2,5,2} give run_end
  // {2,2,3,4}: taps 0 and 1 form one run, taps 2 and 3 stand alone.
  for (size_t t = count; t-- > 0;)
    run_end[t] = t + 1 < count && weights[t + 1] == weights[t] ? run_end[t + 1] : t + 1;
  int32_t b = 0;
  for (; b + 64 <= bytes; b += 64) {
    __m256i a0 = _mm256_setzero_si256(), a1 = a0, a2 = a0, a3 = a0;
    // t jumps from the start of one run to the start of the next, so each tap is loaded exactly
    // once.
    for (size_t t = 0; t < count; t = run_end[t]) {
      const uint8_t* q = taps[t] + b;
      __m256i r0 = Widen16(q), r1 = Widen16(q + 16), r2 = Widen16(q + 32), r3 = Widen16(q + 48);
      // Adding the run's bytes first and multiplying once equals multiplying each tap, since the
      // sums are taken modulo 2^16.
      for (size_t u = t + 1; u < run_end[t]; ++u) {
        q = taps[u] + b;
        r0 = _mm256_add_epi16(r0, Widen16(q));
        r1 = _mm256_add_epi16(r1, Widen16(q + 16));
        r2 = _mm256_add_epi16(r2, Widen16(q + 32));
        r3 = _mm256_add_epi16(r3, Widen16(q + 48));
      }
      // A weight of 1 needs no multiply.
      if (weights[t] != 1) {
        // The int16_t cast keeps the same low 16 bits as the portable path's uint16_t cast, and
        // mullo_epi16 keeps only the low 16 bits of each product.
        const __m256i w = _mm256_set1_epi16(static_cast<int16_t>(weights[t]));
        r0 = _mm256_mullo_epi16(r0, w);
        r1 = _mm256_mullo_epi16(r1, w);
        r2 = _mm256_mullo_epi16(r2, w);
        r3 = _mm256_mullo_epi16(r3, w);
      }
      a0 = _mm256_add_epi16(a0, r0);
      a1 = _mm256_add_epi16(a1, r1);
      a2 = _mm256_add_epi16(a2, r2);
      a3 = _mm256_add_epi16(a3, r3);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + b), a0);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + b + 16), a1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + b + 32), a2);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + b + 48), a3);
  }
  // Fewer than 64 bytes remain; the portable form gets pointers advanced by b, and it may still
  // use one 32-byte block of its own.
  if (b < bytes) {
    const uint8_t* rest[81 * 2];
    for (size_t t = 0; t < count; ++t) rest[t] = taps[t] + b;
    Sums16Portable(rest, weights, count, bytes - b, out + b);
  }
}
#endif

}  // namespace

void WindowSums16(const uint8_t* const* taps, const int32_t* weights, size_t count, int32_t bytes,
                  uint16_t* out) {
#if defined(__x86_64__)
  // The static is set once, on first call, and C++ guarantees thread-safe initialisation.
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return Sums16Avx2(taps, weights, count, bytes, out);
#endif
  Sums16Portable(taps, weights, count, bytes, out);
}

namespace {

// Built twice: once for the baseline and once inside an AVX2 function.
__attribute__((always_inline)) inline void Sums32Body(const uint8_t* const* taps,
                                                      const int32_t* weights, size_t count,
                                                      int32_t bytes, int32_t* out) {
  // Blocks of 16 bytes feed two 8-lane 32-bit accumulators, and the remaining bytes go through the
  // scalar loop.
  int32_t b = 0;
  for (; b + 16 <= bytes; b += 16) {
    I32x8 a0 = {}, a1 = {};
    for (size_t t = 0; t < count; ++t) {
      const int32_t w = weights[t];
      // Eight bytes are widened straight to int32 lanes, so the weight multiplies at full 32-bit
      // width.
      a0 += __builtin_convertvector(Load<U8x8>(taps[t] + b), I32x8) * w;
      a1 += __builtin_convertvector(Load<U8x8>(taps[t] + b + 8), I32x8) * w;
    }
    std::memcpy(out + b, &a0, sizeof a0);
    std::memcpy(out + b + 8, &a1, sizeof a1);
  }
  for (; b < bytes; ++b) {
    int32_t a = 0;
    for (size_t t = 0; t < count; ++t) a += weights[t] * taps[t][b];
    out[b] = a;
  }
}

void Sums32Portable(const uint8_t* const* taps, const int32_t* weights, size_t count, int32_t bytes,
                    int32_t* out) {
  Sums32Body(taps, weights, count, bytes, out);
}

#if defined(__x86_64__)
// The target attribute lets the compiler emit AVX2 instructions for the inlined body's
// vector-extension code.
__attribute__((target("avx2"))) void Sums32Avx2(const uint8_t* const* taps, const int32_t* weights,
                                                size_t count, int32_t bytes, int32_t* out) {
  Sums32Body(taps, weights, count, bytes, out);
}
#endif

}  // namespace

void WindowSums32(const uint8_t* const* taps, const int32_t* weights, size_t count, int32_t bytes,
                  int32_t* out) {
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return Sums32Avx2(taps, weights, count, bytes, out);
#endif
  Sums32Portable(taps, weights, count, bytes, out);
}

// Scalar only: each product is widened to 64 bits before it is added, so large weights times bytes
// up to 255 do not wrap.
void WindowSums64(const uint8_t* const* taps, const int32_t* weights, size_t count, int32_t bytes,
                  int64_t* out) {
  for (int32_t b = 0; b < bytes; ++b) {
    int64_t a = 0;
    for (size_t t = 0; t < count; ++t) a += int64_t{weights[t]} * taps[t][b];
    out[b] = a;
  }
}

namespace {

// Half away from zero: v + 0.5 truncated, and for v < 0 the result clamps to
// 0 either way.
inline uint8_t FadeByte(double v) {
  // The value is clamped in double before the integer cast, so the cast is always defined. For
  // example, -0.4 gives 0.1 and then 0, 2.5 gives 3.0 and then 3, and 254.7 gives 255.2, clamped
  // to 255.
  return static_cast<uint8_t>(static_cast<int32_t>(std::min(std::max(v + 0.5, 0.0), 255.0)));
}

void FadePortable(const uint8_t* own, const uint16_t* index, double s, const double* fade,
                  const double* offset, int32_t bytes, uint8_t* fresh) {
  for (int32_t b = 0; b < bytes; ++b) {
    // index[b] must be a valid position in fade. The multiply and subtract run in this order in
    // both paths, so the double results match.
    double v = s * own[b] - fade[index[b]];
    if (offset) v = v + offset[b];
    fresh[b] = FadeByte(v);
  }
}

#if defined(__x86_64__)
// Four values: s * own - fade[index], plus the offsets, rounded and cut at
// 255 in double. Below 0 needs no cut: the truncation gives a negative
// number (or the lowest one for values beyond its range), which the packing
// to bytes turns into 0.
template <bool with_offset>
__attribute__((target("avx2"), always_inline)) inline __m128i Fade4(const uint8_t* own,
                                                                    const uint16_t* index,
                                                                    __m256d scale,
                                                                    const double* fade,
                                                                    const double* offset) {
  // Four own bytes are read unaligned, widened to int32 and converted to double.
  int32_t own4;
  std::memcpy(&own4, own, 4);
  const __m256d o = _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(own4)));
  // Four loads beat a gather instruction on the machines measured.
  const __m256d f = _mm256_set_pd(fade[index[3]], fade[index[2]], fade[index[1]], fade[index[0]]);
  __m256d v = _mm256_sub_pd(_mm256_mul_pd(scale, o), f);
  if constexpr (with_offset) v = _mm256_add_pd(v, _mm256_loadu_pd(offset));
  v = _mm256_min_pd(_mm256_add_pd(v, _mm256_set1_pd(0.5)), _mm256_set1_pd(255.0));
  // Truncation toward zero matches the int32_t cast in FadeByte for every value the clamp there
  // would keep.
  return _mm256_cvttpd_epi32(v);
}

template <bool with_offset>
__attribute__((target("avx2"))) void FadeAvx2(const uint8_t* own, const uint16_t* index, double s,
                                              const double* fade, const double* offset,
                                              int32_t bytes, uint8_t* fresh) {
  const __m256d scale = _mm256_set1_pd(s);
  int32_t b = 0;
  for (; b + 8 <= bytes; b += 8) {
    const double* at = with_offset ? offset + b : nullptr;
    const __m128i n0 = Fade4<with_offset>(own + b, index + b, scale, fade, at);
    const __m128i n1 =
        Fade4<with_offset>(own + b + 4, index + b + 4, scale, fade, at ? at + 4 : at);
    // packus_epi32 saturates negatives to 0, giving eight uint16 values. packus_epi16 then makes
    // bytes, and storel writes only the low 8.
    const __m128i n = _mm_packus_epi32(n0, n1);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(fresh + b), _mm_packus_epi16(n, n));
  }
  // The fewer than 8 remaining bytes go through the scalar loop; when bytes - b is 0, it does
  // nothing.
  FadePortable(own + b, index + b, s, fade, with_offset ? offset + b : nullptr, bytes - b,
               fresh + b);
}
#endif

}  // namespace

void FadeBytes(const uint8_t* own, const uint16_t* index, double s, const double* fade,
               const double* offset, int32_t bytes, uint8_t* fresh) {
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  // Choosing the template by whether offset is null keeps that branch out of the inner loop.
  if (avx2 && offset) return FadeAvx2<true>(own, index, s, fade, offset, bytes, fresh);
  if (avx2) return FadeAvx2<false>(own, index, s, fade, offset, bytes, fresh);
#endif
  FadePortable(own, index, s, fade, offset, bytes, fresh);
}

namespace baseline {
// Always portable, whatever the processor.
void WindowSums16(const uint8_t* const* taps, const int32_t* weights, size_t count, int32_t bytes,
                  uint16_t* out) {
  Sums16Portable(taps, weights, count, bytes, out);
}
void FadeBytes(const uint8_t* own, const uint16_t* index, double s, const double* fade,
               const double* offset, int32_t bytes, uint8_t* fresh) {
  FadePortable(own, index, s, fade, offset, bytes, fresh);
}
}  // namespace baseline

}  // namespace zanto::adjust
