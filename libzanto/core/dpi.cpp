/*
 * Converts between the header's pixels per metre and dots per inch, adding 0.5 before truncating,
 * and returns -1, or 0 for a null header.
 */
#include "dib.h"
#include "zanto.h"

extern "C" {

int32_t GetBMPdpi(const void* header, int32_t* out_dpi_x, int32_t* out_dpi_y) {
  if (!header) return 0;
  zanto::BitmapInfoHeader h = zanto::ReadHeader(header);
  // 3780 pixels per metre × 0.0254 = 96.01, giving 96.
  if (out_dpi_x) *out_dpi_x = static_cast<int32_t>(h.biXPelsPerMeter * 0.0254 + 0.5);
  if (out_dpi_y) *out_dpi_y = static_cast<int32_t>(h.biYPelsPerMeter * 0.0254 + 0.5);
  return -1;
}

int32_t SetBMPdpi(void* header, int32_t dpi_x, int32_t dpi_y) {
  if (!header) return 0;
  zanto::BitmapInfoHeader h = zanto::ReadHeader(header);
  // 96 dpi × 39.37 = 3779.52, giving 3780.
  h.biXPelsPerMeter = static_cast<int32_t>(dpi_x * 39.37 + 0.5);
  h.biYPelsPerMeter = static_cast<int32_t>(dpi_y * 39.37 + 0.5);
  zanto::WriteHeader(header, h);
  return -1;
}

}  // extern "C"
