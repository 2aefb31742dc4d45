/*
 * Tests the preview helpers: copying a rectangle between bitmaps, scaled copies kept per size,
 * full copies and a reused work block. Numbered builds a bitmap whose pixels carry their own
 * column and row, and Pixel reads them back as a QPoint, so each expectation names the source
 * pixel it should hold.
 */
#include "editor/preview_parts.h"

#include <gtest/gtest.h>

#include <cstring>

#include "zanto.h"

namespace kelmarin {
namespace {

DibImage Numbered(int w, int h) {
  DibImage d;
  int32_t stride = 0;
  CreateFullColorBitmap(d.header_slot(), d.pixels_slot(), w, h, &stride, nullptr);
  // Each pixel's blue holds its column, green its row from the top.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rows are stored bottom-up, so row y from the top lies at h - 1 - y.
      uint8_t* p = d.pixels() + size_t(h - 1 - y) * stride + size_t(x) * 3;
      p[0] = uint8_t(x);
      p[1] = uint8_t(y);
      p[2] = 7;
    }
  return d;
}

QPoint Pixel(const DibImage& d, int x, int y) {
  const uint8_t* p = d.pixels() + size_t(d.height() - 1 - y) * d.stride() + size_t(x) * 3;
  return {p[0], p[1]};
}

TEST(PreviewParts, CopyAreaMovesARectangleTopDown) {
  const DibImage from = Numbered(30, 20);
  DibImage to = Numbered(10, 8);
  CopyArea(from, QRect(12, 5, 4, 3), to, QPoint(1, 2));
  EXPECT_EQ(Pixel(to, 1, 2), QPoint(12, 5));
  // The rectangle's far corner: (1 + 3, 2 + 2) holds source (12 + 3, 5 + 2).
  EXPECT_EQ(Pixel(to, 4, 4), QPoint(15, 7));
  EXPECT_EQ(Pixel(to, 5, 4), QPoint(5, 4));  // beyond the rectangle: untouched
  EXPECT_EQ(Pixel(to, 0, 2), QPoint(0, 2));
  // Cut at both blocks' edges.
  CopyArea(from, QRect(27, 18, 10, 10), to, QPoint(8, 7));
  EXPECT_EQ(Pixel(to, 9, 7), QPoint(28, 18));
  EXPECT_EQ(Pixel(to, 7, 7), QPoint(7, 7));
  CopyArea(from, QRect(-3, -3, 5, 5), to, QPoint(0, 0));
  // The three rows and columns above zero are cut, so the target start moves from (0, 0) to (3,
  // 3).
  EXPECT_EQ(Pixel(to, 3, 3), QPoint(0, 0));
  EXPECT_EQ(Pixel(to, 4, 4), QPoint(1, 1));
}

TEST(PreviewParts, ScaledCopiesAreKeptPerSize) {
  const DibImage picture = Numbered(200, 100);
  ScaledCopies copies;
  EXPECT_EQ(copies.At(picture, QSize(200, 100)), &picture);
  const DibImage* half = copies.At(picture, ScaledSize(QSize(200, 100), 0.5));
  ASSERT_TRUE(half);
  EXPECT_EQ(half->width(), 100);
  EXPECT_EQ(copies.At(picture, QSize(100, 50)), half);
  const DibImage* tiny = copies.At(picture, QSize(10, 5));
  EXPECT_EQ(copies.At(picture, QSize(100, 50)), half);  // two are kept
  EXPECT_EQ(tiny->height(), 5);
  // 3 x 0.1 = 0.3 still gives a side of 1.
  EXPECT_EQ(ScaledSize(QSize(3, 1000), 0.1), QSize(1, 100));
}

TEST(PreviewParts, CopyOfHoldsThePixels) {
  const DibImage picture = Numbered(13, 7);
  const DibImage copy = CopyOf(picture);
  ASSERT_TRUE(copy);
  EXPECT_EQ(std::memcmp(copy.pixels(), picture.pixels(), size_t(picture.stride()) * 7), 0);
  WorkBlock work;
  DibImage* block = work.Ensure(QSize(5, 4));
  ASSERT_TRUE(block);
  EXPECT_EQ(work.Ensure(QSize(5, 4)), block);
  EXPECT_EQ(work.Ensure(QSize(6, 4))->width(), 6);
}

}  // namespace
}  // namespace kelmarin
