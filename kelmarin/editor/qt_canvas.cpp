/*
 * Adapts a QImage to the library's per-pixel canvas callbacks. The constructor stores this object
 * as the callbacks' user pointer, and the static GetPixel and SetPixel cast that pointer back to
 * reach the image. Reads outside the image return ZANTO_CANVAS_INVALID, and writes outside it are
 * dropped.
 */
#include "qt_canvas.h"

namespace kelmarin {

ImageCanvas::ImageCanvas(QImage& image) : image_(image) {
  // The referenced image itself is replaced by an RGB32 version, so the QRgb scan-line casts in
  // GetPixel and SetPixel index whole pixels.
  if (image_.format() != QImage::Format_RGB32)
    image_ = image_.convertToFormat(QImage::Format_RGB32);
  canvas_.user = this;
  canvas_.get_pixel = &ImageCanvas::GetPixel;
  canvas_.set_pixel = &ImageCanvas::SetPixel;
}

uint32_t ImageCanvas::GetPixel(void* user, int32_t x, int32_t y) {
  const QImage& image = static_cast<ImageCanvas*>(user)->image_;
  if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return ZANTO_CANVAS_INVALID;
  const QRgb c = reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
  // The library speaks 0x00BBGGRR.
  return uint32_t(qRed(c)) | uint32_t(qGreen(c)) << 8 | uint32_t(qBlue(c)) << 16;
}

void ImageCanvas::SetPixel(void* user, int32_t x, int32_t y, uint32_t rgb) {
  QImage& image = static_cast<ImageCanvas*>(user)->image_;
  if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
  // This unpacks the library's 0x00BBGGRR value; qRgb makes the stored pixel fully opaque.
  reinterpret_cast<QRgb*>(image.scanLine(y))[x] =
      qRgb(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

}  // namespace kelmarin
