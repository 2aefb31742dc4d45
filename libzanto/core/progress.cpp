/*
 * Paints a progress band as two rectangles, the done part up to x 12 + p and the rest from 13 + p
 * to 411.
 */
#include "dib.h"

namespace zanto {

void PaintProgress(zanto_surface* target, int32_t stages, int32_t start, int32_t row,
                   int32_t rows) {
  if (!target || !target->fill_rect || rows <= 0 || stages <= 0) return;
  // For row 50 of 100, 2 stages and start 1: filled is 200, so p = 100 + 4 = 104.
  int32_t filled = static_cast<int32_t>(static_cast<double>(row) / rows * 400.0);
  int32_t p = filled / stages + 4 * start;
  constexpr uint32_t kDone = 0xFFFFC0;  // RGB(192, 255, 255)
  constexpr uint32_t kLeft = 0x800000;  // RGB(0, 0, 128)
  target->fill_rect(target->user, 12, 32, 12 + p, 55, kDone);
  target->fill_rect(target->user, 13 + p, 32, 411, 55, kLeft);
}

}  // namespace zanto
