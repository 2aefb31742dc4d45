/*
 * Holds the steps shared by the canvas resamplers, which ResampleOntoCanvas calls in order.
 * ReadPlacement checks and widens the arguments into a Placement. MakeCanvas makes the canvas and
 * paints everything outside the computed region. MakeAllRows then fills the region one row at a
 * time through a CanvasRows, painting progress after each row.
 */
#include <cstring>
#include <vector>

#include "resample_common.h"

namespace zanto {

bool ReadPlacement(const void* src_header, const void* src_pixels, void** out_header,
                   void** out_pixels, int32_t src_w, int32_t src_h, int32_t scaled_w,
                   int32_t scaled_h, int32_t canvas_w, int32_t canvas_h, int32_t offset_x,
                   int32_t offset_y, int32_t bg_red, int32_t bg_green, int32_t bg_blue,
                   Placement& p) {
  if (!src_header || !src_pixels || !out_header || !out_pixels) return false;
  if (!SourceFits(src_header, src_w, src_h)) return false;
  // A scaled size of 0 has no ratio; a negative one no meaning.
  if (scaled_w < 1 || scaled_h < 1) return false;
  // The source pointer is set after PlacementOf, and src_row0 stays 0, so Row(y) indexes the whole
  // picture.
  p = PlacementOf(src_w, src_h, scaled_w, scaled_h, canvas_w, canvas_h, offset_x, offset_y, bg_red,
                  bg_green, bg_blue);
  p.src = static_cast<const uint8_t*>(src_pixels);
  p.src_stride = DibStride(src_w);
  return true;
}

Placement PlacementOf(int32_t src_w, int32_t src_h, int32_t scaled_w, int32_t scaled_h,
                      int32_t canvas_w, int32_t canvas_h, int32_t offset_x, int32_t offset_y,
                      int32_t bg_red, int32_t bg_green, int32_t bg_blue) {
  Placement p;
  p.src_w = src_w;
  p.src_h = src_h;
  p.scaled_w = scaled_w;
  p.scaled_h = scaled_h;
  p.canvas_w = canvas_w;
  p.canvas_h = canvas_h;
  p.offset_x = offset_x;
  p.offset_y = offset_y;
  // Stored blue first; bg_red 255 with the others 0 gives bytes {0, 0, 255}. Values above 255 keep
  // only their low 8 bits.
  p.background[0] = static_cast<uint8_t>(bg_blue);
  p.background[1] = static_cast<uint8_t>(bg_green);
  p.background[2] = static_cast<uint8_t>(bg_red);
  return p;
}

bool MakeCanvas(const Placement& p, const Region& computed, const void* src_header,
                OwnedImage& canvas) {
  // Refuses a canvas below 1 or above the pixel block limit before its 64-bit sizes are narrowed
  // to int32.
  if (!FitsPixelLimit(p.canvas_w, p.canvas_h)) return false;
  if (!NewImage(static_cast<int32_t>(p.canvas_w), static_cast<int32_t>(p.canvas_h), src_header,
                canvas))
    return false;
  const int64_t stride = DibStride(p.canvas_w);
  const int64_t width_bytes = p.canvas_w * 3;
  // One row of background to copy from; padding bytes stay 0.
  std::vector<uint8_t> background(static_cast<size_t>(width_bytes));
  for (int64_t k = 0; k < width_bytes; k += 3) std::memcpy(&background[k], p.background, 3);

  // Clamping keeps both margin copies non-negative. On a 100-wide canvas, region columns 20 to 130
  // become 20 to 100, giving a 60-byte left copy and an empty right one.
  const int64_t col_begin = std::clamp<int64_t>(computed.col_begin, 0, p.canvas_w);
  const int64_t col_end = std::clamp<int64_t>(computed.col_end, col_begin, p.canvas_w);
  for (int64_t i = 0; i < p.canvas_h; ++i) {
    uint8_t* row = canvas.pixels() + i * stride;
    // Rows outside the region are painted whole. Rows inside get only their side margins, and
    // their middle stays black until the resampler writes it.
    if (computed.empty() || i < computed.row_begin || i >= computed.row_end) {
      std::memcpy(row, background.data(), static_cast<size_t>(width_bytes));
      continue;
    }
    std::memcpy(row, background.data(), static_cast<size_t>(col_begin * 3));
    std::memcpy(row + col_end * 3, background.data(),
                static_cast<size_t>((p.canvas_w - col_end) * 3));
  }
  return true;
}

void MakeAllRows(const Placement& p, const Region& r, CanvasRows& rows, OwnedImage& canvas,
                 zanto_surface* progress, int32_t stages, int32_t start) {
  const int64_t stride = DibStride(p.canvas_w);
  // Progress is measured against canvas_h, not the region height. For region rows 10 to 90 of 100,
  // the last call reports row 89.
  for (int64_t i = r.row_begin; i < r.row_end; ++i) {
    // out points at the region's first column in canvas row i.
    rows.Make(p, i, canvas.pixels() + i * stride + r.col_begin * 3);
    PaintProgress(progress, stages, start, static_cast<int32_t>(i),
                  static_cast<int32_t>(p.canvas_h));
  }
}

}  // namespace zanto
