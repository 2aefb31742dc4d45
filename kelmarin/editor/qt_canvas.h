// A QImage seen by the library as a canvas that it reads and paints one
// pixel at a time (the text and arrow boxes copied into the picture).
#pragma once

#include <QImage>

#include "platform/draw_surface.h"

namespace kelmarin {

class ImageCanvas {
 public:
  // The image must outlive the canvas; RGB32 images are read fastest.
  explicit ImageCanvas(QImage& image);
  zanto_canvas* get() { return &canvas_; }

 private:
  static uint32_t GetPixel(void* user, int32_t x, int32_t y);
  static void SetPixel(void* user, int32_t x, int32_t y, uint32_t rgb);

  QImage& image_;
  zanto_canvas canvas_;
};

}  // namespace kelmarin
