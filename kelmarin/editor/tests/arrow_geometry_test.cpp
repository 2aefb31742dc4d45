/*
 * Checks the arrow geometry against hand-worked coordinates: the seven-point polygon and its box
 * in each direction, clamping off the picture, the reset and clamp ranges, and the record's lines.
 */
#include "editor/arrow_geometry.h"

#include <gtest/gtest.h>

namespace kelmarin {
namespace {

TEST(ArrowGeometry, AHorizontalArrowPointingRight) {
  // Tip (100, 50), tail (20, 50): the tail lies left of the tip.
  const ArrowPolygon a = ArrowPolygonFor({{100, 50, 20, 50}, 24, 10}, 640, 480);
  // Head length 24 puts the head base at x 76. The wings lie 24 and the shaft 10 on either side of
  // y 50, giving 26 and 74, and 40 and 60.
  const std::array<QPoint, 7> expected = {QPoint(100, 50), QPoint(76, 26), QPoint(76, 40),
                                          QPoint(20, 40),  QPoint(20, 60), QPoint(76, 60),
                                          QPoint(76, 74)};
  EXPECT_EQ(a.p, expected);
  EXPECT_EQ(a.left, 20);
  EXPECT_EQ(a.right, 100);
  EXPECT_EQ(a.top, 26);
  EXPECT_EQ(a.bottom, 74);
  // The box is inclusive: 100 − 20 + 1 = 81 and 74 − 26 + 1 = 49.
  EXPECT_EQ(a.box_width(), 81);
  EXPECT_EQ(a.box_height(), 49);
}

TEST(ArrowGeometry, PointingLeftAndUpright) {
  const ArrowPolygon left = ArrowPolygonFor({{20, 50, 100, 50}, 24, 10}, 640, 480);
  EXPECT_EQ(left.p[0], QPoint(20, 50));
  EXPECT_EQ(left.p[1].x(), 44);  // head base 24 to the right of the tip
  EXPECT_EQ(left.p[3].x(), 100);
  EXPECT_EQ(left.p[2].x(), 44);
  // Tip above the tail: the head opens downwards.
  const ArrowPolygon up = ArrowPolygonFor({{50, 20, 50, 100}, 24, 10}, 640, 480);
  EXPECT_EQ(up.p[0], QPoint(50, 20));
  for (int i : {1, 2, 5, 6}) EXPECT_EQ(up.p[size_t(i)].y(), 44) << i;
  EXPECT_EQ(up.p[3].y(), 100);
  EXPECT_EQ(up.left, 26);
  EXPECT_EQ(up.right, 74);
  // Tip below the tail: upside down.
  const ArrowPolygon down = ArrowPolygonFor({{50, 100, 50, 20}, 24, 10}, 640, 480);
  for (int i : {1, 2, 5, 6}) EXPECT_EQ(down.p[size_t(i)].y(), 76) << i;
  EXPECT_EQ(down.top, 20);
}

TEST(ArrowGeometry, ADiagonalArrowKeepsItsWidths) {
  // Along the 45° shaft, offsets of 20 and 10 become about 14 and 7 on each axis, because 20/√2 ≈
  // 14.1 and 10/√2 ≈ 7.1.
  const ArrowPolygon a = ArrowPolygonFor({{100, 100, 0, 0}, 20, 10}, 640, 480);
  // The tail corners lie w to either side of the tail, across the shaft.
  EXPECT_EQ(a.p[3], QPoint(7, -7));
  EXPECT_EQ(a.p[4], QPoint(-7, 7));
  // The wings lie s to either side of the head base.
  EXPECT_EQ(a.p[1], QPoint(100 - 14 + 14, 100 - 14 - 14));
  EXPECT_EQ(a.p[6], QPoint(100 - 14 - 14, 100 - 14 + 14));
}

TEST(ArrowGeometry, ABoxOffThePictureStaysOnItsSide) {
  const ArrowPolygon a = ArrowPolygonFor({{-30, -30, -10, -20}, 6, 2}, 100, 100);
  // An arrow wholly above and left of the picture keeps its box at edge 0; one wholly beyond a
  // 100-pixel picture keeps it at 100.
  EXPECT_EQ(a.right, 0);
  EXPECT_EQ(a.bottom, 0);
  const ArrowPolygon b = ArrowPolygonFor({{130, 120, 110, 110}, 6, 2}, 100, 100);
  EXPECT_EQ(b.left, 100);
  EXPECT_EQ(b.top, 100);
}

TEST(ArrowGeometry, ResetAndRanges) {
  const ArrowPoints big = ResetArrowPoints(640, 480);
  EXPECT_EQ(big.x2, 64);
  EXPECT_EQ(big.y2, 64);
  const ArrowPoints small = ResetArrowPoints(40, 30);
  // A 40 by 30 picture resets to corners 0 and (39, 29), its last pixels.
  EXPECT_EQ(small.x1, 0);
  EXPECT_EQ(small.x2, 39);
  EXPECT_EQ(small.y2, 29);
  const ArrowPoints c = ClampArrowPoints({-50, 200, 90, -33}, 100, 100);
  // With a 100-pixel picture the coordinates are held between −32 and 132, and 90 stays as it is.
  EXPECT_EQ(c.x1, -32);
  EXPECT_EQ(c.y1, 132);
  EXPECT_EQ(c.x2, 90);
  EXPECT_EQ(c.y2, -32);
}

TEST(ArrowGeometry, RecordLinesRestoreThePanel) {
  ArrowRecord r;
  r.shape = {{1, 2, 3, 4}, 30, 12};
  r.style = 1;
  r.fill = 0x0000FF;
  r.edge = 0xFFFFFF;
  const QStringList lines = r.Lines();
  // Colours are written in decimal: 0x0000FF is 255 and 0xFFFFFF is 16777215.
  EXPECT_EQ(lines, (QStringList{"1", "2", "3", "4", "30", "12", "1", "255", "16777215"}));
  ArrowRecord back;
  ASSERT_TRUE(back.Load(lines));
  EXPECT_EQ(back.Lines(), lines);
  // Load also reads "&h" hexadecimal colours, and two lines are refused.
  EXPECT_TRUE(back.Load({"1", "2", "3", "4", "30", "12", "0", "&hFF", "&hFFFFFF"}));
  EXPECT_EQ(back.fill, 0xFFu);
  EXPECT_FALSE(back.Load({"1", "2"}));
}

}  // namespace
}  // namespace kelmarin
