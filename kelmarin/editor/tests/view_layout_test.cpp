#include "editor/view_layout.h"

#include <gtest/gtest.h>

#include "editor/picture_drags.h"

namespace kelmarin {
namespace {

const ViewWindow kWindow{800, 600, 17, 17};  // room 783 x 583 with both bars

TEST(ZoomSteps, LabelsAndFactors) {
  EXPECT_EQ(ZoomLabel(0), QStringLiteral("6.25%"));
  EXPECT_EQ(ZoomLabel(3), QStringLiteral("18.75%"));
  EXPECT_EQ(ZoomLabel(18), QStringLiteral("1600%"));
  EXPECT_DOUBLE_EQ(kZoomFactors[kZoomStep100], 1.0);
  EXPECT_DOUBLE_EQ(kZoomFactors[17], 12.0);
}

TEST(LayOutView, SmallPictureCentredWithoutBars) {
  const ViewLayout l = LayOutView(1, 100, 100, kWindow);
  EXPECT_FALSE(l.h.shown);
  EXPECT_FALSE(l.v.shown);
  EXPECT_EQ(l.box_left, 350);
  EXPECT_EQ(l.box_top, 250);
  EXPECT_EQ(l.dw, 100);
  EXPECT_EQ(l.vw, 100);
  EXPECT_EQ(LayOutView(20, 100, 100, kWindow).zoom, 1);  // beyond 1600 %: 100 %
}

TEST(LayOutView, AsWideAsTheRoomAndTallGetsOneVerticalBar) {
  const ViewLayout l = LayOutView(1, 783, 1000, kWindow);
  EXPECT_FALSE(l.h.shown);
  ASSERT_TRUE(l.v.shown);
  EXPECT_FALSE(l.corner);
  EXPECT_EQ(l.dw, 783);
  EXPECT_EQ(l.dh, 600);  // the horizontal bar's room is free
  EXPECT_EQ(l.v.maximum, 400);
  EXPECT_EQ(l.vy, 200);
  EXPECT_EQ(l.by, 200);
  EXPECT_EQ(l.vh, 600);
}

TEST(LayOutView, OneBarRetriedWithTheOtherBarsRoom) {
  // 790 is above the room of 783 but below the window's 800: no bar at all.
  ViewLayout l = LayOutView(1, 790, 100, kWindow);
  EXPECT_FALSE(l.h.shown);
  EXPECT_EQ(l.box_left, 5);
  // Exactly the window's width is not below it: the bar stays.
  l = LayOutView(1, 800, 100, kWindow);
  EXPECT_TRUE(l.h.shown);
  EXPECT_EQ(l.dw, 800);
}

TEST(LayOutView, BothBarsAndTheirMiddle) {
  const ViewLayout l = LayOutView(1, 2000, 1500, kWindow);
  ASSERT_TRUE(l.corner);
  EXPECT_EQ(l.h.maximum, 1217);
  EXPECT_EQ(l.hx, 608);
  EXPECT_EQ(l.v.maximum, 917);
  EXPECT_EQ(l.vy, 458);
  EXPECT_EQ(l.vw, 783);
  EXPECT_EQ(l.vh, 583);
}

TEST(ChangeZoom, KeepsTheCentre) {
  const ViewLayout at100 = LayOutView(1, 2000, 1500, kWindow);
  const ViewLayout at200 = ChangeZoom(at100, 10, 2000, 1500, kWindow);
  EXPECT_DOUBLE_EQ(at200.zoom, 2);
  EXPECT_EQ(at200.vw, 392);
  EXPECT_EQ(at200.hx + at200.vw / 2, at100.hx + at100.vw / 2);
  EXPECT_EQ(at200.vy + at200.vh / 2, at100.vy + at100.vh / 2);
  EXPECT_EQ(at200.by, at200.v.maximum - at200.vy);
  // Back out to a zoom where everything fits: no bars, positions 0.
  const ViewLayout at25 = ChangeZoom(at200, 4, 2000, 1500, kWindow);
  EXPECT_EQ(at25.hx, 0);
  EXPECT_EQ(at25.vw, 2000);
}

TEST(FitZoom, TriesDownToThePointOneEightSeven) {
  EXPECT_EQ(FitZoomStep(700, 500, kWindow), 8);
  EXPECT_EQ(FitZoomStep(1000, 500, kWindow), 7);
  // Fits at 0.187 but not at 0.1875: step 3, and at 18.75 % the bars show.
  EXPECT_EQ(FitZoomStep(4180, 3115, kWindow), 3);
  EXPECT_DOUBLE_EQ(FitZoomFactor(4180, 3115, kWindow), 0.187);
  EXPECT_TRUE(LayOutView(kZoomFactors[3], 4180, 3115, kWindow).corner);
  EXPECT_EQ(FitZoomStep(100000, 100, kWindow), 0);
}

TEST(Navigator, OutlineOfTheVisiblePart) {
  const NavigatorView n = Navigator(2000, 1500, LayOutView(1, 2000, 1500, kWindow));
  EXPECT_EQ(n.nw, 128);
  EXPECT_EQ(n.nh, 96);
  EXPECT_EQ(n.box_left, 136);
  EXPECT_EQ(n.box_top, 24);
  EXPECT_EQ(n.left, 39);
  EXPECT_EQ(n.top, 29);
  EXPECT_EQ(n.right, 89);
  EXPECT_EQ(n.bottom, 67);
  const NavigatorView whole = Navigator(100, 300, LayOutView(1, 100, 300, kWindow));
  EXPECT_EQ(whole.nw, 43);
  EXPECT_EQ(whole.nh, 128);
  EXPECT_EQ(whole.left, 0);
  EXPECT_EQ(whole.right, 43);
  EXPECT_EQ(whole.bottom, 128);
}

TEST(PicturePixel, FineStepsRoundWholeStepsDivide) {
  ViewLayout l;
  l.hx = 10;
  l.vy = 20;
  l.zoom = 2;
  EXPECT_EQ(PicturePixel(5, 7, l), QPoint(12, 23));
  l.zoom = 0.5;
  EXPECT_EQ(PicturePixel(5, 7, l), QPoint(20, 34));
  l.zoom = 1.5;
  EXPECT_EQ(PicturePixel(5, 7, l), QPoint(13, 25));
  EXPECT_EQ(DragDistance(9, -9, 0, 0, 4), QPoint(2, -3));
}

TEST(TrimZone, EdgesCornersAndInside) {
  ViewLayout view;  // 100 %, no scrolling
  const TrimRect r{100, 100, 200, 100};
  struct Case {
    int x, y, zone;
  };
  for (const Case& c : {Case{200, 150, 1}, Case{200, 195, 4}, Case{200, 100, 5}, Case{300, 150, 2},
                        Case{300, 200, 6}, Case{300, 100, 7}, Case{100, 150, 3}, Case{100, 200, 8},
                        Case{100, 100, 9}, Case{50, 50, 0}, Case{108, 150, 1}, Case{107, 150, 3},
                        Case{92, 150, 3}, Case{91, 150, 0}})
    EXPECT_EQ(TrimZone(c.x, c.y, r, view, 400, 300), c.zone) << c.x << "," << c.y;
}

TEST(DragTrim, EdgesAndNewRectangles) {
  const TrimRect start{100, 50, 40, 30};
  // The left edge dragged past the right edge stops there, one pixel wide.
  EXPECT_EQ(DragTrim(3, start, 60, 0, 400, 300, false), (TrimRect{140, 50, 1, 30}));
  // The right edge is cut at the picture.
  EXPECT_EQ(DragTrim(2, start, 500, 0, 400, 300, false), (TrimRect{100, 50, 300, 30}));
  // Moving keeps the size inside the picture.
  EXPECT_EQ(DragTrim(1, start, 400, -100, 400, 300, false), (TrimRect{360, 0, 40, 30}));
  // A new rectangle from the press point, in any direction.
  const TrimRect press{200, 150, 1, 1};
  EXPECT_EQ(DragTrim(0, press, -50, -30, 400, 300, false), (TrimRect{150, 120, 50, 30}));
  EXPECT_EQ(DragTrim(0, press, 50, 30, 400, 300, false), (TrimRect{200, 150, 51, 31}));
}

TEST(DragTrim, ShiftTakesThePicturesProportionsAndStaysInside) {
  // 100 x 50 dragged: s = 150 / 700, 86 x 64.
  EXPECT_EQ(DragTrim(0, {100, 100, 1, 1}, 99, 49, 400, 300, true), (TrimRect{100, 100, 86, 64}));
  // Near the right edge the width is what is left and the height follows.
  const TrimRect edge = DragTrim(0, {350, 250, 1, 1}, 49, 49, 400, 300, true);
  EXPECT_EQ(edge, (TrimRect{350, 250, 50, 38}));
  EXPECT_LE(edge.x + edge.w, 400);
  EXPECT_LE(edge.y + edge.h, 300);
  // Dragged up and left: anchored at the bottom right.
  const TrimRect up = DragTrim(0, {200, 200, 1, 1}, -99, -49, 400, 300, true);
  EXPECT_EQ(up.x + up.w, 200);
  EXPECT_EQ(up.y + up.h, 200);
  EXPECT_NEAR(double(up.w) / up.h, 4.0 / 3.0, 0.05);
}

TEST(ArrowZone, EndsAndMiddle) {
  ViewLayout view;
  const ArrowPoints a{100, 100, 160, 180};  // length 100: within 21 pixels
  EXPECT_EQ(ArrowZone(110, 110, a, view), 1);
  EXPECT_EQ(ArrowZone(155, 175, a, view), 2);
  EXPECT_EQ(ArrowZone(130, 140, a, view), 3);
  EXPECT_EQ(ArrowZone(200, 100, a, view), 0);
  view.zoom = 2;
  view.hx = 50;
  EXPECT_EQ(ArrowZone(100, 200, a, view), 1);  // (100 / 2 + 50, 200 / 2)
}

}  // namespace
}  // namespace kelmarin
