/*
 * Parses kernel text into 25 weights and their sum, tests a kernel's border cells for zero, and
 * scales a sharpening strength by a resize's reduction ratio.
 */
#include "filter_kernel.h"

#include <algorithm>
#include <cmath>

namespace kelmarin {

bool ParseKernelText(const QString& text, FilterKernel& out) {
  FilterKernel parsed;
  int count = 0;
  // Cells are taken two characters at a time, so "10" needs no space and an odd trailing character
  // is ignored; each cell is trimmed before being read.
  for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
    const QStringView cell = QStringView(text).mid(i, 2);
    if (cell == u"//") break;
    if (cell == u"{{" || cell == u"}}") continue;
    bool ok = false;
    const int value = cell.trimmed().toInt(&ok);
    if (!ok || count == 25) return false;
    parsed.k[size_t(count++)] = value;
    parsed.divisor += value;
  }
  if (count != 25) return false;
  out = parsed;
  return true;
}

bool InnerRingIsZero(const FilterKernel& kernel) {
  for (int i = 0; i < 5; ++i)
    if (kernel.k[size_t(i)] || kernel.k[size_t(20 + i)] || kernel.k[size_t(5 * i)] ||
        kernel.k[size_t(5 * i + 4)])
      return false;
  return true;
}

int32_t StrengthCorrection(int32_t base, int32_t correction, int64_t source_w, int64_t source_h,
                           int64_t target_w, int64_t target_h) {
  const double area = double(source_w) * double(source_h);
  double r = area > 0 ? std::sqrt(double(target_w) * double(target_h) / area) : 1.0;
  r = std::min(r, 1.0);
  // Base 10 and correction 50, with 1000 x 1000 shrunk to 250 x 250: r = 0.25 and v =
  // nearbyint(12.5) = 12.
  const double v = std::nearbyint(base + (0.5 - r) * base * correction / 100.0 * 2);
  // Saturated: a result beyond 32 bits is no strength at all, and casting it would be undefined.
  return static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

}  // namespace kelmarin
