/*
 * Checks the rotation rules the panel relies on, with no widget involved. The angle is held in
 * thousandths of a degree, split into a signed whole-degree box and three single-digit boxes, and
 * read back from them. Other checks cover which box texts hold no angle, steps that stop short of
 * a full turn, the angle that straightens a drawn line, and the record lines that save and restore
 * RotateState.
 */
#include "editor/rotate_state.h"

#include <gtest/gtest.h>

namespace kelmarin {
namespace {

TEST(RotateState, AngleShownInFourBoxes) {
  struct Case {
    int angle;
    AngleTexts boxes;
  };
  const Case cases[] = {
      {0, {"0", "0", "0", "0"}},        {1250, {"1", "2", "5", "0"}},
      {-500, {"-0", "5", "0", "0"}},    {-1250, {"-1", "2", "5", "0"}},
      {359999, {"359", "9", "9", "9"}}, {-7, {"-0", "0", "0", "7"}},
  };
  for (const Case& c : cases) {
    // Each case checks both the split and the read-back, so on these angles the two undo each
    // other.
    EXPECT_EQ(AngleBoxTexts(c.angle), c.boxes) << c.angle;
    EXPECT_EQ(AngleFromBoxes(c.boxes), c.angle) << c.angle;
  }
}

TEST(RotateState, BoxesThatHoldNoAngle) {
  // Refused here are 360 whole degrees, a fraction, a lone sign, two digits or none in a digit
  // box, and an empty whole box.
  const AngleTexts bad[] = {{"360", "0", "0", "0"}, {"1.5", "0", "0", "0"}, {"-", "0", "0", "0"},
                            {"1", "10", "0", "0"},  {"1", "", "0", "0"},    {"", "0", "0", "0"}};
  for (const AngleTexts& b : bad)
    EXPECT_FALSE(AngleFromBoxes(b)) << b[0].toStdString() << " " << b[1].toStdString();
  EXPECT_EQ(AngleFromBoxes({"-360", "0", "0", "0"}), -360000);
}

TEST(RotateState, StepsStopShortOfAFullTurn) {
  // Box 0 steps 1000, box 1 steps 100 and box 3 steps 1, so 500 stepped down one degree gives
  // -500.
  EXPECT_EQ(StepAngle(500, 0, false), -500);
  EXPECT_EQ(StepAngle(0, 3, true), 1);
  EXPECT_EQ(StepAngle(0, 1, false), -100);
  // A step that would reach plus or minus 360000 gives no angle, and box 4 does not exist.
  EXPECT_FALSE(StepAngle(359999, 3, true));
  EXPECT_FALSE(StepAngle(-359999, 3, false));
  EXPECT_FALSE(StepAngle(359000, 0, true));
  // 358999 plus 1000 gives 359999, which stays under a full turn.
  EXPECT_EQ(StepAngle(358999, 0, true), 359999);
  EXPECT_FALSE(StepAngle(0, 4, true));
}

TEST(RotateState, StraighteningAngleFromALine) {
  struct Case {
    double x1, y1, x2, y2;
    bool vertical;
    int angle;
  };
  const Case cases[] = {
      {10, 100, 110, 90, false, 5711}, {10, 100, 110, 90, true, -84289},
      {50, 10, 50, 90, false, 90000},  {50, 10, 50, 90, true, 0},
      {10, 40, 90, 40, false, 0},      {10, 40, 90, 40, true, 90000},
      {0, 0, 100, 100, false, -45000},  // falling to the right: turn left
      {100, 0, 110, 100, true, 5711},   // its top leaning left: turn right
  };
  for (const Case& c : cases)
    EXPECT_EQ(StraighteningAngle(c.x1, c.y1, c.x2, c.y2, c.vertical), c.angle)
        << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " " << c.vertical;
}

TEST(RotateState, RecordLinesRestoreThePanel) {
  RotateState s;
  s.angle = -1250;
  s.margin = {10, 20, 30};
  s.size_mode = 2;
  s.live = true;
  const QStringList lines = s.RecordLines();
  // The lines are the four angle boxes, then margin red, green and blue, then the size mode, then
  // the live flag written as 1.
  EXPECT_EQ(lines, (QStringList{"-1", "2", "5", "0", "10", "20", "30", "2", "1"}));
  RotateState back;
  ASSERT_TRUE(back.LoadRecordLines(lines));
  EXPECT_EQ(back.angle, -1250);
  EXPECT_EQ(back.margin.blue, 30);
  EXPECT_EQ(back.size_mode, 2);
  EXPECT_FALSE(back.live);  // the live preview is not read back
  EXPECT_FALSE(back.DiffersFrom(lines));
  back.size_mode = 1;
  EXPECT_TRUE(back.DiffersFrom(lines));
  // Two lines are too few to load, so the load fails.
  EXPECT_FALSE(back.LoadRecordLines({"1", "2"}));
}

// Every field the record holds makes a difference on its own; the live
// preview switch, which it does not restore, makes none.
TEST(RotateState, EveryRecordedFieldAndOnlyThoseMakeADifference) {
  RotateState s;
  s.angle = -1250;
  s.margin = {10, 20, 30};
  s.size_mode = 2;
  const QStringList recorded = s.RecordLines();
  const struct {
    const char* field;
    void (*change)(RotateState&);
    bool differs;
  } cases[] = {
      {"angle", [](RotateState& r) { r.angle += 1; }, true},
      {"margin red", [](RotateState& r) { r.margin.red += 1; }, true},
      {"margin green", [](RotateState& r) { r.margin.green += 1; }, true},
      {"margin blue", [](RotateState& r) { r.margin.blue += 1; }, true},
      {"size mode", [](RotateState& r) { r.size_mode = 0; }, true},
      {"live preview", [](RotateState& r) { r.live = !r.live; }, false},
  };
  for (const auto& c : cases) {
    RotateState changed = s;
    c.change(changed);
    // Each case changes a single field of a copy, and only the live switch leaves the copy still
    // matching the record.
    EXPECT_EQ(changed.DiffersFrom(recorded), c.differs) << c.field;
  }
}

}  // namespace
}  // namespace kelmarin
