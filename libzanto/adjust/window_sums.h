// Weighted sums of byte runs: out[b] = sum over t of weights[t] * taps[t][b].
// These are the inner loops of the kernel filters, written with vector types
// and built twice (AVX2 and the baseline) with the choice made at run time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zanto::adjust {

// The sums modulo 2^16. When every possible sum lies in a range of at most
// 65536 values, the sum is recovered exactly as low + uint16_t(out - low).
void WindowSums16(const uint8_t* const* taps, const int32_t* weights, size_t count, int32_t bytes,
                  uint16_t* out);

// The sums in 32 bits; every partial sum must fit.
void WindowSums32(const uint8_t* const* taps, const int32_t* weights, size_t count, int32_t bytes,
                  int32_t* out);

// The sums in 64 bits, for weights too large for 32.
void WindowSums64(const uint8_t* const* taps, const int32_t* weights, size_t count, int32_t bytes,
                  int64_t* out);

// fresh[b] = byte of (s * own[b] - fade[index[b]]) + offset[b], each step in
// double, rounded half away from zero and clamped; the values are finite. A
// null offset adds nothing.
void FadeBytes(const uint8_t* own, const uint16_t* index, double s, const double* fade,
               const double* offset, int32_t bytes, uint8_t* fresh);

// The same without the AVX2 forms, whatever the processor: the tests hold
// the two against each other.
namespace baseline {
void WindowSums16(const uint8_t* const* taps, const int32_t* weights, size_t count, int32_t bytes,
                  uint16_t* out);
void FadeBytes(const uint8_t* own, const uint16_t* index, double s, const double* fade,
               const double* offset, int32_t bytes, uint8_t* fresh);
}  // namespace baseline

}  // namespace zanto::adjust
