#include "editor/text_layout.h"

#include <gtest/gtest.h>

namespace kelmarin {
namespace {

// Latin letters 10 wide, others 20; all 16 high but "T", which is 30.
QSize Measure(const QString& ch) {
  return {ch[0].unicode() < 128 ? 10 : 20, ch == QStringLiteral("T") ? 30 : 16};
}

TextStyle Style(int margin = 2) {
  TextStyle s;
  s.margin = margin;
  return s;
}

TEST(TextLayout, TwoHorizontalLines) {
  const TextLayout t = LayOutText(QStringLiteral("ab\r\nc"), Style(), 100, 50, Measure);
  ASSERT_EQ(t.chars.size(), 3u);
  EXPECT_EQ(t.chars[0].x, 102);
  EXPECT_EQ(t.chars[0].y, 52);
  EXPECT_EQ(t.chars[1].x, 112);
  // The second line starts at X + M, one line height lower.
  EXPECT_EQ(t.chars[2].x, 102);
  EXPECT_EQ(t.chars[2].y, 52 + 16);
  EXPECT_EQ(t.left, 100);
  EXPECT_EQ(t.top, 50);
  EXPECT_EQ(t.right, 122 + 2 - 1);
  EXPECT_EQ(t.bottom, 68 + 16 + 2 - 1);
}

TEST(TextLayout, LineSpacingAndTheLastCharactersHeight) {
  TextStyle s = Style(0);
  s.spacing_y = 5;
  s.spacing_x = 3;
  const TextLayout t = LayOutText(QStringLiteral("aT\nb"), s, 0, 0, Measure);
  EXPECT_EQ(t.chars[1].x, 13);
  EXPECT_EQ(t.chars[2].y, 30 + 5);  // the line ends in "T", 30 high
  EXPECT_EQ(t.right, 26 - 1);       // the pen's farthest x, spacing included
}

TEST(TextLayout, NegativeLetterSpacingOverlapsCharacters) {
  TextStyle s = Style(0);
  s.spacing_x = -50;
  const TextLayout t = LayOutText(QStringLiteral("あいう"), s, 200, 0, Measure);
  EXPECT_EQ(t.chars[1].x, 200 + 20 - 50);
  EXPECT_EQ(t.chars[2].x, 200 + 2 * (20 - 50));
  EXPECT_EQ(t.right, 200 - 1);  // the pen never got past where it started
}

TEST(TextLayout, VerticalColumnsRunRightToLeft) {
  const TextStyle s = [] {
    TextStyle v = Style(2);
    v.vertical = true;
    return v;
  }();
  // X = W - 1 on a 300-wide picture: the first column ends at the right edge
  // less the margin.
  const TextLayout t = LayOutText(QStringLiteral("あa\r\nい"), s, 299, 10, Measure);
  ASSERT_EQ(t.chars.size(), 3u);
  const int cw = 16;  // the first character's height
  EXPECT_EQ(t.chars[0].x, 299 - 2 - cw + (cw - 20) / 2);
  EXPECT_EQ(t.chars[0].y, 12);
  EXPECT_EQ(t.chars[1].x, 299 - 2 - cw + 3);  // centred: (16 - 10) / 2
  EXPECT_EQ(t.chars[1].y, 12 + 16);
  EXPECT_EQ(t.chars[2].y, 12);
  EXPECT_EQ(t.chars[2].x, 299 - 2 - cw - 16 - 2);  // one column left
  EXPECT_EQ(t.right, 298);
  EXPECT_EQ(t.left, 299 - 2 - cw - 16 - 2);
  EXPECT_EQ(t.bottom, 12 + 32 + 2 - 1);
}

TEST(TextLayout, ItalicWidensTheBox) {
  TextStyle s = Style(0);
  s.italic = true;
  s.size = 45;
  const TextLayout t = LayOutText(QStringLiteral("a"), s, 0, 0, Measure);
  EXPECT_EQ(t.right, 10 - 1 + 10);
}

TEST(TextLayout, EdgeDistanceAndItsTwelvePlaces) {
  EXPECT_EQ(EdgeDistance(24, 4, 1), 1);  // 0.75
  EXPECT_EQ(EdgeDistance(80, 8, 1), 4);  // 4.5 to even
  EXPECT_EQ(EdgeDistance(80, 8, 0.5), 2);
  const auto places = EdgeOffsets(3);
  EXPECT_EQ(places.size(), 12u);
  int far = 0;
  for (const QPoint& p : places) far += std::abs(p.x()) == 6 || std::abs(p.y()) == 6;
  EXPECT_EQ(far, 4);
}

TEST(TextLayout, TheNextTextGoesOnWhereThisOneEnded) {
  const TextStyle s = Style(2);
  const TextLayout t = LayOutText(QStringLiteral("ab\r\ncd"), s, 10, 20, Measure);
  EXPECT_EQ(PositionAfterRun(t, s, 640, 480), QPoint(12 + 20 - 2, 22 + 16 - 2));
  // Less than the font size above the bottom: back to the top.
  const TextLayout low = LayOutText(QStringLiteral("ab"), s, 10, 460, Measure);
  EXPECT_EQ(PositionAfterRun(low, s, 640, 480).y(), 0);
  TextStyle v = s;
  v.vertical = true;
  const TextLayout col = LayOutText(QStringLiteral("ab"), v, 100, 0, Measure);
  EXPECT_EQ(PositionAfterRun(col, v, 640, 480), QPoint(100, 2 + 32 - 2));
  const TextLayout edge = LayOutText(QStringLiteral("ab"), v, 20, 0, Measure);
  EXPECT_EQ(PositionAfterRun(edge, v, 640, 480).x(), 640);  // no room left of it
}

TEST(TextLayout, RecordLinesRestoreThePanel) {
  TextRecord r;
  r.font_panel = true;
  r.style.vertical = true;
  r.style.font = QStringLiteral("IPAPGothic");
  r.style.size = 36;
  r.style.text_colour = 0x0000FF;
  r.style.italic = true;
  r.style.back = true;
  r.x = -5;
  r.y = 70;
  r.text = QStringLiteral("一行目\r\n\r\nthird");
  const QStringList lines = r.Lines();
  ASSERT_EQ(lines.size(), 18 + 3 + 1);
  EXPECT_EQ(lines[0], QStringLiteral("1"));
  EXPECT_EQ(lines[1], QStringLiteral("True"));
  EXPECT_EQ(lines[6], QStringLiteral("255"));
  EXPECT_EQ(lines[7], QStringLiteral("16777215"));
  EXPECT_EQ(lines.last(), QStringLiteral("#eot#"));
  TextRecord back;
  ASSERT_TRUE(back.Load(lines));
  EXPECT_EQ(back.Lines(), lines);
  EXPECT_EQ(back.text, r.text);
  EXPECT_EQ(back.style, r.style);
  TextRecord empty;
  ASSERT_TRUE(back.Load(empty.Lines()));
  EXPECT_TRUE(back.text.isEmpty());
  EXPECT_FALSE(back.Load(lines.mid(0, 18)));  // no end mark
}

}  // namespace
}  // namespace kelmarin
