/*
 * Checks TrimState, the rectangle, lock and effect settings of the trim panel. Init sizes the
 * rectangle and the ranges of its four bars to the picture, and each Move call keeps its bar in
 * range and, with the lock on, derives the other side from the picture's aspect. Cut clamps the
 * rectangle to the picture without touching the bars, and LastTrimUsable and ApplyLastTrim decide
 * whether a stored trim can come back and clamp it when it does. RecordLines turns the state into
 * text lines that LoadRecordLines reads back and DiffersFrom compares against.
 */
#include "editor/trim_state.h"

#include <gtest/gtest.h>

#include <functional>

namespace kelmarin {
namespace {

// Builds a state through Init, so each test starts from the whole w by h picture.
TrimState Panel(int w, int h) {
  TrimState t;
  t.Init(w, h);
  return t;
}

TEST(TrimState, StartsAsTheWholePictureWithoutAnOutline) {
  const TrimState t = Panel(400, 300);
  EXPECT_EQ(t.rect(), (TrimRect{0, 0, 400, 300}));
  // Left and top end one short of the size, so the corner always lies on a pixel, while width and
  // height start at 1 and reach the full size, 300 for the height here.
  EXPECT_EQ(t.x_bar().maximum, 399);
  EXPECT_EQ(t.y_bar().maximum, 299);
  EXPECT_EQ(t.w_bar().minimum, 1);
  EXPECT_EQ(t.h_bar().maximum, 300);
  EXPECT_FALSE(t.OutlineShown());
}

TEST(TrimState, AspectLockFollowsTheBarThatMoved) {
  struct Case {
    bool lock, width, dragging;
    int value, w, h;
  };
  // With the lock the other side follows the picture's 400 by 300 aspect and is rounded; unlocked,
  // or while dragging, it keeps its full 300.
  const Case cases[] = {
      {true, true, false, 200, 200, 150},   // 200 * 300 / 400
      {true, false, false, 150, 200, 150},  // 150 * 400 / 300
      {true, true, false, 2, 2, 2},         // 1.5 rounds to even
      {true, true, false, 1, 1, 1},         // 0.75 rounds to 1
      {false, true, false, 200, 200, 300},
      {true, true, true, 200, 200, 300},  // a drag sets both itself
  };
  for (const Case& c : cases) {
    TrimState t = Panel(400, 300);
    t.lock = c.lock;
    if (c.width) {
      t.MoveWidth(c.value, c.dragging);
    } else {
      t.MoveHeight(c.value, c.dragging);
    }
    EXPECT_EQ(t.rect().w, c.w) << c.value;
    EXPECT_EQ(t.rect().h, c.h) << c.value;
    // Each case leaves a rectangle smaller than the picture, which is what turns the outline on.
    EXPECT_TRUE(t.OutlineShown());
  }
}

TEST(TrimState, ARectanglePastTheEdgeIsCutThere) {
  TrimState t = Panel(400, 300);
  t.MoveX(350);
  t.MoveY(280);
  // Cut clamps only the size: 400 - 350 = 50 wide and 300 - 280 = 20 high.
  EXPECT_EQ(t.Cut(), (TrimRect{350, 280, 50, 20}));
  EXPECT_EQ(t.rect().w, 400);  // the bars keep what was set
  t.MoveX(1000);
  EXPECT_EQ(t.rect().x, 399);  // each bar stays in its range
}

TEST(TrimState, LastTrimButtonAndWhatItSets) {
  const TrimState::LastTrim last{100, 50, 300, 200};
  struct Case {
    int w, h;
    bool usable;
  };
  // For a last trim at (100, 50) the cases put the limit between 101 and 102 wide and between 51
  // and 52 high; failing either side turns the button off.
  const Case cases[] = {{400, 300, true}, {102, 52, true}, {101, 300, false}, {400, 51, false}};
  for (const Case& c : cases)
    EXPECT_EQ(Panel(c.w, c.h).LastTrimUsable(last), c.usable) << c.w << "x" << c.h;
  // A stored width of 0 is never usable.
  EXPECT_FALSE(Panel(400, 300).LastTrimUsable({0, 0, 0, 10}));
  TrimState t = Panel(200, 150);
  // On a 200 by 150 picture left and top are kept as stored.
  t.ApplyLastTrim(last);
  EXPECT_EQ(t.rect(), (TrimRect{100, 50, 200, 150}));  // width and height at their maxima
}

TEST(TrimState, ChoosingAnEffectSetsItsStartStrength) {
  TrimState t = Panel(10, 10);
  t.SetEffect(kSharpen);
  // Sharpen starts at 10, the strength is capped at 100, mosaic starts at 4, and negative has no
  // strength field, so choosing it leaves the value untouched.
  EXPECT_EQ(t.effect.strength, 10);
  t.SetStrength(500);
  EXPECT_EQ(t.effect.strength, 100);
  t.SetEffect(kMosaic);
  EXPECT_EQ(t.effect.strength, 4);
  t.SetEffect(kNegative);
  EXPECT_EQ(t.effect.strength, 4);  // hidden: kept as it was
}

TEST(TrimState, RecordLinesRestoreThePanel) {
  TrimState t = Panel(640, 480);
  t.lock = true;
  t.SetRectangle({10, 20, 300, 200});
  t.SetEffect(kBlur);
  t.SetStrength(7);
  t.effect.red = 1, t.effect.green = 2, t.effect.blue = 3;
  const QStringList effects = t.RecordLines(true);
  // With effects the lines are lock, effect, strength, red, green, blue, then x, y, w, h; without
  // them only the lock and the rectangle.
  EXPECT_EQ(effects, (QStringList{"1", "1", "7", "1", "2", "3", "10", "20", "300", "200"}));
  EXPECT_EQ(t.RecordLines(false), (QStringList{"1", "10", "20", "300", "200"}));

  TrimState back = Panel(640, 480);
  ASSERT_TRUE(back.LoadRecordLines(effects, true));
  EXPECT_EQ(back.RecordLines(true), effects);
  // A freshly loaded state matches its lines, and moving x by one is enough to differ.
  EXPECT_FALSE(back.DiffersFrom(effects, true));
  back.MoveX(11);
  EXPECT_TRUE(back.DiffersFrom(effects, true));

  t.SetEffect(kEmboss);
  // Emboss shows no strength, so "#" takes its place, and lines holding it still load.
  EXPECT_EQ(t.RecordLines(true)[2], QStringLiteral("#"));
  ASSERT_TRUE(back.LoadRecordLines(t.RecordLines(true), true));
  EXPECT_EQ(back.effect.effect, kEmboss);
  // A line that is not a number makes the load fail.
  EXPECT_FALSE(back.LoadRecordLines({"1", "x", "3"}, true));

  TrimState lock_only = Panel(5, 5);
  // LoadLock sets the lock from lines far shorter than a full record.
  lock_only.LoadLock({"1", "9"});
  EXPECT_TRUE(lock_only.lock);
}

// A record is asked for only when the panel differs from the last one: the
// same panel never does (no do-nothing undo steps), and every field that the
// record holds does on its own.
TEST(TrimState, EveryRecordedFieldAndOnlyThoseMakeADifference) {
  // Builds a fresh state on each call, so each case changes its own copy and the recorded lines
  // stay the baseline.
  const auto start = [] {
    TrimState t = Panel(640, 480);
    t.SetRectangle({10, 20, 300, 200});
    t.SetEffect(kBlur);
    t.SetStrength(7);
    return t;
  };
  const QStringList recorded = start().RecordLines(true);
  EXPECT_FALSE(start().DiffersFrom(recorded, true));
  const struct {
    const char* field;
    std::function<void(TrimState&)> change;
    bool effects_only;
  } cases[] = {
      {"lock", [](TrimState& t) { t.lock = true; }, false},
      {"effect", [](TrimState& t) { t.effect.effect = kSharpen; }, true},
      {"strength", [](TrimState& t) { t.SetStrength(8); }, true},
      {"base red", [](TrimState& t) { t.effect.red += 1; }, true},
      {"base green", [](TrimState& t) { t.effect.green += 1; }, true},
      {"base blue", [](TrimState& t) { t.effect.blue += 1; }, true},
      {"left", [](TrimState& t) { t.MoveX(11); }, false},
      {"top", [](TrimState& t) { t.MoveY(21); }, false},
      {"width", [](TrimState& t) { t.MoveWidth(301); }, false},
      {"height", [](TrimState& t) { t.MoveHeight(201); }, false},
  };
  for (const auto& c : cases) {
    TrimState changed = start();
    c.change(changed);
    EXPECT_TRUE(changed.DiffersFrom(recorded, true)) << c.field;
    // Compared without effects, only the lock and the four rectangle values count, so effect,
    // strength and colour changes make no difference there.
    EXPECT_EQ(changed.DiffersFrom(start().RecordLines(false), false), !c.effects_only) << c.field;
  }
}

}  // namespace
}  // namespace kelmarin
