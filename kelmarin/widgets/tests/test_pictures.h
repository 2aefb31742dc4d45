// Small pictures made in the tests: the DIB's own bottom-up rows, filled by
// picture coordinates (y from the top) so that a flipped row shows.
#pragma once

#include <QColor>
#include <QImage>
#include <functional>
#include <random>

#include "batch/dib_image.h"
#include "zanto.h"

namespace kelmarin {

inline DibImage MakePicture(int w, int h, const std::function<QColor(int x, int y)>& at) {
  DibImage image;
  int32_t stride = 0;
  if (CreateFullColorBitmap(image.header_slot(), image.pixels_slot(), w, h, &stride, nullptr) != -1)
    return {};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const QColor c = at(x, y);
      uint8_t* px = image.pixels() + qsizetype(h - 1 - y) * stride + x * 3;
      px[0] = uint8_t(c.blue()), px[1] = uint8_t(c.green()), px[2] = uint8_t(c.red());
    }
  return image;
}

inline DibImage RandomPicture(int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  return MakePicture(w, h, [&](int, int) { return QColor(rng() % 256, rng() % 256, rng() % 256); });
}

// The colour at picture coordinates.
inline QColor PixelAt(const DibImage& image, int x, int y) {
  const uint8_t* px = image.pixels() + qsizetype(image.height() - 1 - y) * image.stride() + x * 3;
  return QColor(px[2], px[1], px[0]);
}

// The picture as a top-down image, read pixel by pixel.
inline QImage ImageOf(const DibImage& image) {
  QImage out(image.width(), image.height(), QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) out.setPixel(x, y, PixelAt(image, x, y).rgb());
  return out;
}

}  // namespace kelmarin
