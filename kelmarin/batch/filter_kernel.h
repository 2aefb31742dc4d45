// The 5 × 5 sharpening kernels of the resize modes and the text form in which
// they are written.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace kelmarin {

struct FilterKernel {
  std::array<int32_t, 25> k{};  // row-major; row 0 weighs the neighbours two rows lower
  int32_t divisor = 0;
  bool operator==(const FilterKernel&) const = default;
};

// Reads a kernel text of 2-character cells: "{{" and "}}" frame a row, "//"
// ends the text, any other cell is a number. The divisor is the sum of the
// numbers. False, and out unchanged, unless there are exactly 25 numbers.
bool ParseKernelText(const QString& text, FilterKernel& out);

// True when the outer ring (rows 0 and 4, columns 0 and 4) is all zero, so the
// filter needs only the inner 3 × 3.
bool InnerRingIsZero(const FilterKernel& kernel);

// The strength of a sharpening step grows with the reduction: base b and
// correction q give round(b + (0.5 - r) * b * q / 100 * 2), r being the linear
// reduction ratio (at most 1), rounded half to even.
int32_t StrengthCorrection(int32_t base, int32_t correction, int64_t source_w, int64_t source_h,
                           int64_t target_w, int64_t target_h);

}  // namespace kelmarin
