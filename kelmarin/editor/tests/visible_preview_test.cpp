/*
 * Tests VisiblePreview, which keeps a buffer for a window onto a larger view and, on each Show,
 * calls a render callback only for areas not already in the buffer; the tests read Show's return
 * as the number of strips drawn. The first test counts strips and pixels across a repeat, scrolls,
 * a jump, a resize and an Invalidate. The other two use DrawResizePreview as the callback and
 * check that the buffered window matches the same area drawn whole. Blank, Pixel and SetPixel give
 * top-down 24-bit access to bottom-up DIBs, and Pattern gives each view position a colour to
 * compare.
 */
#include "editor/visible_preview.h"

#include <gtest/gtest.h>

#include "zanto.h"

namespace kelmarin {
namespace {

DibImage Blank(int w, int h) {
  DibImage d;
  int32_t stride = 0;
  // The tests take -1 as success here; the stride comes back through the pointer, but Pixel and
  // SetPixel read d.stride() instead.
  EXPECT_EQ(CreateFullColorBitmap(d.header_slot(), d.pixels_slot(), w, h, &stride, nullptr), -1);
  return d;
}

// Top-down access to a DIB's pixel as 0xRRGGBB.
uint32_t Pixel(const DibImage& d, int x, int y) {
  // Rows are stored bottom-up, so row y from the top is row height-1-y; each pixel is 3 bytes in
  // blue, green, red order.
  const uint8_t* p = d.pixels() + size_t(d.height() - 1 - y) * d.stride() + size_t(x) * 3;
  return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}
void SetPixel(DibImage& d, int x, int y, uint32_t rgb) {
  uint8_t* p = d.pixels() + size_t(d.height() - 1 - y) * d.stride() + size_t(x) * 3;
  p[0] = rgb & 255;
  p[1] = (rgb >> 8) & 255;
  p[2] = rgb >> 16;
}
// Depends on both x and y, so a strip drawn from a wrong origin gives other colours; masked to 24
// bits to fit a pixel.
uint32_t Pattern(int x, int y) { return uint32_t(x * 7 + y * 131) & 0xFFFFFF; }

TEST(VisiblePreview, ScrollDrawsOnlyTheExposedStrips) {
  VisiblePreview preview;
  int drawn_pixels = 0;
  // The callback gets the buffer, the window's origin in view coordinates and the area in buffer
  // coordinates, colours each pixel by its view position and counts the pixels asked for.
  const VisiblePreview::Render render = [&](DibImage& b, QPoint origin, QRect area) {
    drawn_pixels += area.width() * area.height();
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        SetPixel(b, x, y, Pattern(origin.x() + x, origin.y() + y));
  };
  EXPECT_EQ(preview.Show(QRect(0, 0, 50, 40), render), 1);
  // The same rectangle again needs no drawing.
  EXPECT_EQ(preview.Show(QRect(0, 0, 50, 40), render), 0);
  drawn_pixels = 0;
  // Moving 10 right keeps 40 shared columns, so only the new 10 x 40 strip at the right is drawn.
  EXPECT_EQ(preview.Show(QRect(10, 0, 50, 40), render), 1);
  EXPECT_EQ(drawn_pixels, 10 * 40);
  drawn_pixels = 0;
  EXPECT_EQ(preview.Show(QRect(7, 5, 50, 40), render), 2);  // a diagonal move: two strips
  // From (10, 0) to (7, 5): 3 new columns at the left over the 35 shared rows, plus a full-width
  // 50 x 5 strip at the bottom.
  EXPECT_EQ(drawn_pixels, 3 * 35 + 50 * 5);
  EXPECT_EQ(preview.Show(QRect(500, 500, 50, 40), render), 1);  // nothing in common
  // A new size redraws everything; the loop then checks every pixel against its view position.
  preview.Show(QRect(480, 490, 60, 30), render);                // another size
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x)
      ASSERT_EQ(Pixel(preview.buffer(), x, y), Pattern(480 + x, 490 + y)) << x << "," << y;
  // Invalidate forces a full redraw even though the rectangle has not changed.
  preview.Invalidate();
  EXPECT_EQ(preview.Show(QRect(480, 490, 60, 30), render), 1);
}

// At 1:1 with the picture kept at its size, the preview is the picture
// placed at the offset on the margin colour.
TEST(VisiblePreview, ResizePreviewPlacesThePicture) {
  DibImage source = Blank(20, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) SetPixel(source, x, y, Pattern(x, y));
  PreviewGeometry g;
  g.canvas = QSize(30, 16);
  g.scaled = QSize(20, 10);
  g.offset = QPoint(6, 4);
  // The margin colour, which expected packs as 0x010203.
  g.red = 1, g.green = 2, g.blue = 3;
  auto expected = [&](int x, int y) {
    const int sx = x - 6, sy = y - 4;
    return sx >= 0 && sx < 20 && sy >= 0 && sy < 10 ? Pattern(sx, sy) : 0x010203u;
  };
  // Drawn whole, and drawn through a window that scrolls about.
  DibImage whole = Blank(30, 16);
  DrawResizePreview(source, g, whole, QPoint(0, 0), QRect(0, 0, 30, 16));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 30; ++x) ASSERT_EQ(Pixel(whole, x, y), expected(x, y)) << x << "," << y;
  VisiblePreview preview;
  const auto render = [&](DibImage& b, QPoint o, QRect a) {
    DrawResizePreview(source, g, b, o, a);
  };
  // Each window overlaps the one before, so later ones mix reused and newly drawn strips.
  for (QRect r : {QRect(0, 0, 12, 9), QRect(5, 3, 12, 9), QRect(18, 7, 12, 9)}) {
    preview.Show(r, render);
    for (int y = 0; y < r.height(); ++y)
      for (int x = 0; x < r.width(); ++x)
        ASSERT_EQ(Pixel(preview.buffer(), x, y), expected(r.x() + x, r.y() + y)) << x << "," << y;
  }
}

TEST(VisiblePreview, HalfSizePreviewMatchesTheWholeView) {
  DibImage source = Blank(64, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) SetPixel(source, x, y, Pattern(x, y));
  PreviewGeometry g{QSize(40, 30), QSize(32, 24), QPoint(-3, 5), 0.5};
  // The preview is the canvas at the 0.5 scale: 40 x 30 gives 20 x 15.
  EXPECT_EQ(g.Size(), QSize(20, 15));
  DibImage whole = Blank(20, 15);
  DrawResizePreview(source, g, whole, QPoint(0, 0), QRect(0, 0, 20, 15));
  VisiblePreview preview;
  // The window at (4, 3) must equal the same 10 x 8 cut from the whole rendering.
  preview.Show(QRect(4, 3, 10, 8),
               [&](DibImage& b, QPoint o, QRect a) { DrawResizePreview(source, g, b, o, a); });
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x)
      ASSERT_EQ(Pixel(preview.buffer(), x, y), Pixel(whole, 4 + x, 3 + y));
}

}  // namespace
}  // namespace kelmarin
