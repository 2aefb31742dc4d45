#include "editor/resize_panel_state.h"

#include <gtest/gtest.h>

#include <cmath>

#include "batch/settings.h"

namespace kelmarin {
namespace {

ResizePanelState Panel(int w, int h) {
  ResizePanelState p;
  p.Init(w, h);
  return p;
}

TEST(ResizePanelState, ScaleSetsWidthAndHeightOutsideSeparateMode) {
  ResizePanelState p = Panel(400, 300);
  p.MoveScale(50);
  EXPECT_EQ(p.Canvas(), QSize(200, 150));
  EXPECT_EQ(p.Target().scaled_w, 200);
  EXPECT_EQ(p.Target().offset_x, 0);
}

TEST(ResizePanelState, TypedScaleTable) {
  struct Case {
    const char* text;
    int scale_bar, tenths, multiplier, width;
    double fraction;
  };
  // A 400 x 300 picture: 100 % is 400 wide.
  const Case cases[] = {
      {"50", 50, 0, 1, 200, 0},       {"50.5", 50, 5, 1, 202, 0.5},  // 202 = round(50.5 % of 400)
      {"50.55", 50, 5, 1, 202, 0.55},  // every digit counts, the tenths are the first
      {"250", 250, 0, 3, 1000, 0},     // the range grows to fit
      {"100.5", 100, 5, 2, 402, 0.5},  // just above 100 needs the next range
      {"1.5", 1, 5, 1, 6, 0.5},
  };
  for (const Case& c : cases) {
    ResizePanelState p = Panel(400, 300);
    EXPECT_EQ(p.TypeScale(QString::fromLatin1(c.text)), std::nullopt) << c.text;
    EXPECT_EQ(p.scale_bar().value, c.scale_bar) << c.text;
    EXPECT_EQ(p.tenths(), c.tenths) << c.text;
    EXPECT_DOUBLE_EQ(p.fraction(), c.fraction) << c.text;
    EXPECT_EQ(p.multiplier(), c.multiplier) << c.text;
    EXPECT_EQ(p.scale_bar().maximum, 100 * c.multiplier) << c.text;
    EXPECT_EQ(p.Canvas().width(), c.width) << c.text;
  }
}

TEST(ResizePanelState, BadScaleTextIsReplacedOrLeftAlone) {
  ResizePanelState p = Panel(400, 300);
  p.MoveScale(40);
  EXPECT_EQ(p.TypeScale(QStringLiteral("abc")), QStringLiteral("40"));
  EXPECT_EQ(p.TypeScale(QStringLiteral("")), std::nullopt);
  EXPECT_EQ(p.TypeScale(QStringLiteral("0")), std::nullopt);  // out of range: left while typing
  EXPECT_EQ(p.scale_bar().value, 40);
  EXPECT_EQ(p.LeaveScale(QStringLiteral("0")), QStringLiteral("40"));
  EXPECT_EQ(p.LeaveScale(QStringLiteral("40.0")), QStringLiteral("40.0"));
}

TEST(ResizePanelState, MultiplierLimitsRefuseTheRange) {
  // 20000 wide: twice would pass 32767 pixels.
  ResizePanelState p = Panel(20000, 100);
  EXPECT_FALSE(p.SetMultiplier(2));
  p.TypeScale(QStringLiteral("150"));
  EXPECT_EQ(p.multiplier(), 1);
  EXPECT_EQ(p.scale_bar().value, 100);
  ResizePanelState q = Panel(100, 100);
  EXPECT_TRUE(q.SetMultiplier(327));  // 32700 ≤ 32764
  EXPECT_FALSE(q.SetMultiplier(328));
}

// The pixel limit at its edge: a side of exactly 32,768 pixels is refused,
// one pixel less is taken.
TEST(ResizePanelState, MultiplierPixelLimitAtItsEdge) {
  const struct {
    int w, h, m;
    bool taken;
  } cases[] = {
      {16384, 100, 2, false},  // 32768 wide
      {16383, 100, 2, true},   // 32766
      {100, 16384, 2, false},  // 32768 high
      {100, 10923, 3, false},  // 32769 high
      {10922, 100, 3, true},   // 32766
  };
  for (const auto& c : cases) {
    ResizePanelState p = Panel(c.w, c.h);
    EXPECT_EQ(p.SetMultiplier(c.m), c.taken) << c.w << "x" << c.h << " m" << c.m;
    EXPECT_EQ(p.multiplier(), c.taken ? c.m : 1);
  }
}

// With the aspect lock, the partner landing exactly on its maximum is still
// set: down and back to the full width gives the picture's own size.
TEST(ResizePanelState, AspectLockReachesThePartnersMaximum) {
  ResizePanelState p = Panel(400, 300);
  p.SetLock(true);
  p.MoveWidth(200);
  EXPECT_EQ(p.Canvas(), QSize(200, 150));
  p.MoveWidth(400);
  EXPECT_EQ(p.Canvas(), QSize(400, 300));
  p.MoveHeight(150);
  p.MoveHeight(300);
  EXPECT_EQ(p.Canvas(), QSize(400, 300));
  p.MoveWidth(200);
  p.MoveScale(100);
  EXPECT_EQ(p.Canvas(), QSize(400, 300));
}

TEST(ResizePanelState, LoweringTheMultiplierClampsValues) {
  ResizePanelState p = Panel(400, 300);
  p.TypeScale(QStringLiteral("250"));
  EXPECT_TRUE(p.SetMultiplier(1));
  EXPECT_EQ(p.scale_bar().value, 100);
  EXPECT_EQ(p.width_bar().value, 400);
}

TEST(ResizePanelState, SmallScaleShrinksTheRangeBack) {
  ResizePanelState p = Panel(400, 300);
  p.TypeScale(QStringLiteral("300"));
  ASSERT_EQ(p.multiplier(), 3);
  p.MoveScale(15);  // below a tenth of 300 and falling
  EXPECT_EQ(p.multiplier(), 2);
  EXPECT_EQ(p.scale_bar().maximum, 200);
}

TEST(ResizePanelState, AspectLockAndSwap) {
  ResizePanelState p = Panel(400, 300);
  p.SetLock(true);
  p.TypeWidth(QStringLiteral("200"));
  EXPECT_EQ(p.Canvas(), QSize(200, 150));
  p.TypeHeight(QStringLiteral("600"));  // beyond 300: the range doubles
  EXPECT_EQ(p.multiplier(), 2);
  EXPECT_EQ(p.Canvas(), QSize(800, 600));
  const auto [w, h] = p.Swap();
  EXPECT_FALSE(p.lock());
  p.TypeWidth(w);
  p.TypeHeight(h);
  EXPECT_EQ(p.Canvas(), QSize(600, 800));
}

TEST(ResizePanelState, FineAdjustment) {
  ResizePanelState p = Panel(400, 300);
  p.TypeScale(QStringLiteral("50.9"));
  EXPECT_EQ(p.FineUp(), QStringLiteral("51"));
  EXPECT_EQ(p.FineDown(), QStringLiteral("50.8"));
  p.TypeScale(QStringLiteral("3"));
  EXPECT_EQ(p.FineDown(), QStringLiteral("2.9"));
  p.TypeScale(QStringLiteral("1"));
  EXPECT_EQ(p.FineDown(), std::nullopt);
  EXPECT_EQ(p.FineUp(), QStringLiteral("1.1"));
}

// The offsets keep the picture where it was on the canvas: the centres'
// distance for a picture narrower than the canvas, else the point under the
// canvas centre. Reference written out per case.
TEST(ResizePanelState, SeparateModeOffsetsFollow) {
  ResizePanelState p = Panel(400, 300);
  p.SetSeparate(true);
  EXPECT_EQ(p.x_bar().minimum, -400);
  EXPECT_EQ(p.x_bar().maximum, 400);
  p.MoveX(30);
  p.MoveScale(50);  // sw 400 -> 200 on a 400 canvas: x = 30 + 0 + 100
  EXPECT_EQ(p.x_bar().value, 130);
  EXPECT_EQ(p.ScaledSize(), QSize(200, 150));
  EXPECT_EQ(p.Canvas(), QSize(400, 300));
  p.MoveWidth(100);  // canvas 400 -> 100, picture 200 wider: 50 - (200 - 130) / 200 * 200
  EXPECT_EQ(p.x_bar().value, -20);
  EXPECT_EQ(p.x_bar().minimum, -200);
  EXPECT_EQ(p.x_bar().maximum, 100);
  // Clamped to the range.
  p.MoveX(-5000);
  EXPECT_EQ(p.x_bar().value, -200);
  const Sizes t = p.Target();
  EXPECT_EQ(t.scaled_w, 200);
  EXPECT_EQ(t.canvas_w, 100);
  EXPECT_EQ(t.offset_x, -200);
  // The top edge 0 of a 150-high picture on a 300 canvas is 150 rows above
  // the bottom.
  EXPECT_EQ(t.offset_y, 300 - p.y_bar().value - 150);
}

TEST(ResizePanelState, RecordLinesRoundTrip) {
  ResizePanelState p = Panel(640, 480);
  p.SetLock(true);
  p.TypeScale(QStringLiteral("150.3"));
  p.SetSeparate(true);
  p.TypeWidth(QStringLiteral("700"));
  p.MoveX(-12);
  p.MoveY(7);
  p.mode = 6;
  p.margin = {10, 20, 30};
  const QStringList lines = p.RecordLines();
  ASSERT_EQ(lines.size(), ResizePanelState::kRecordLines);
  ResizePanelState q = Panel(640, 480);
  EXPECT_TRUE(q.DiffersFrom(lines));
  ASSERT_TRUE(q.LoadRecordLines(lines));
  EXPECT_FALSE(q.DiffersFrom(lines));
  EXPECT_EQ(q.RecordLines(), lines);
  EXPECT_EQ(q.Target(), p.Target());
  EXPECT_EQ(q.ScaleText(), QStringLiteral("150.3"));
  EXPECT_FALSE(q.LoadRecordLines(QStringList{QStringLiteral("1")}));
}

TEST(ResizePanelState, SizeResume) {
  ProgramSettings s;
  s.size_resume = true;
  ResizePanelState run = Panel(1600, 1200);
  run.TypeWidth(QStringLiteral("800"));
  run.TypeHeight(QStringLiteral("600"));
  run.Remember(s);
  EXPECT_TRUE(s.size_resume_stored);

  ResizePanelState wide = Panel(4000, 3000);
  ASSERT_TRUE(wide.LoadStoredSize(s));
  EXPECT_EQ(wide.Canvas(), QSize(800, 600));
  ResizePanelState tall = Panel(3000, 4000);
  ASSERT_TRUE(tall.LoadStoredSize(s));
  EXPECT_EQ(tall.Canvas(), QSize(450, 600));
  // A small picture: the range grows to hold the stored size.
  ResizePanelState small = Panel(200, 150);
  ASSERT_TRUE(small.LoadStoredSize(s));
  EXPECT_EQ(small.Canvas(), QSize(800, 600));
  EXPECT_EQ(small.multiplier(), 5);

  s.size_resume = false;
  ResizePanelState off = Panel(4000, 3000);
  EXPECT_FALSE(off.LoadStoredSize(s));
  EXPECT_EQ(off.Canvas(), QSize(4000, 3000));
}

TEST(ResizePanelState, SizeResumeInSeparateMode) {
  ProgramSettings s;
  s.size_resume = true;
  ResizePanelState run = Panel(1000, 1000);
  run.SetSeparate(true);
  run.TypeScale(QStringLiteral("20.5"));
  run.TypeWidth(QStringLiteral("300"));
  run.MoveX(40);
  run.Remember(s);
  ResizePanelState next = Panel(2000, 1000);
  ASSERT_TRUE(next.LoadStoredSize(s));
  EXPECT_TRUE(next.separate());
  EXPECT_EQ(next.ScaleText(), QStringLiteral("20.5"));
  EXPECT_EQ(next.Canvas().width(), 300);
  EXPECT_EQ(next.x_bar().value, 40);
  EXPECT_EQ(next.ScaledSize(), QSize(410, 205));
}

}  // namespace
}  // namespace kelmarin
