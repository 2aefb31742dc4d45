// The rows of the free rotation: bilinear samples of the source at the
// positions a destination row maps to.
#pragma once

#include <cstddef>
#include <cstdint>

#include "adjust/picture.h"

namespace zanto::adjust {

struct Sampling {
  const uint8_t* src;
  Picture pic;
  double margin[3];  // blue, green, red
};

// One destination row: column i maps to X = cos_dx[i] - sin_dy + hw and
// Z = sin_dx[i] + cos_dy + hh, summed in that order. cos_dx and sin_dx hold
// the products with each column's dx, which do not change from row to row.
struct RowArgs {
  const double* cos_dx;
  const double* sin_dx;
  size_t count;
  double sin_dy, cos_dy, hw, hh;
};

// Writes count pixels to out; the vector form where the processor has it.
void RotateRow(const Sampling& s, const RowArgs& r, uint8_t* out);

}  // namespace zanto::adjust
