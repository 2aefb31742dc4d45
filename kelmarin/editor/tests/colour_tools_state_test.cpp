/*
 * Tests the colour tools' state types without any window. ControlFor turns brightness and contrast
 * into the library's offset and per cent, and ColourAdjustState's all-channels bars overwrite
 * their group. LevelTriple marker moves keep the order low < mid < high and keep the mid's
 * relative place, and NearestMarker picks the marker a press hits. Both state types are also
 * round-tripped through their record lines, and these tests check that DiffersFrom notices every
 * value.
 */
#include "editor/colour_tools_state.h"

#include <gtest/gtest.h>

namespace kelmarin {
namespace {

TEST(ColourAdjustState, BrightnessAndContrastForTheLibrary) {
  struct Case {
    int brightness, contrast, offset, percent;
  };
  // The offset is brightness * 1.5. Contrast above zero gives 100 + 3 * c per cent (50 -> 250),
  // and below zero 100 + 0.9 * c (-50 -> 55). Halves round to even.
  const Case cases[] = {
      {100, 100, 150, 400}, {-100, -100, -150, 10}, {0, 0, 0, 100},
      {1, -1, 2, 99},                                                // 1.5 and 99.1 round
      {3, 50, 4, 250},      {-3, -50, -4, 55},      {5, -5, 8, 96},  // 7.5 to even, 95.5 to even
  };
  for (const Case& c : cases) {
    const ChannelControl k = ControlFor(c.brightness, c.contrast);
    EXPECT_EQ(k.offset, c.offset) << c.brightness;
    EXPECT_EQ(k.percent, c.percent) << c.contrast;
  }
}

TEST(ColourAdjustState, AnAllChannelsBarOverwritesItsGroup) {
  ColourAdjustState s;
  s.Set(ColourAdjustState::kContrastGreen, 30);
  s.Set(ColourAdjustState::kBrightRed, 5);
  s.Set(ColourAdjustState::kContrastAll, -20);
  EXPECT_EQ(s.v[ColourAdjustState::kContrastRed], -20);
  EXPECT_EQ(s.v[ColourAdjustState::kContrastGreen], -20);
  EXPECT_EQ(s.v[ColourAdjustState::kContrastBlue], -20);
  EXPECT_EQ(s.v[ColourAdjustState::kBrightRed], 5);  // the other group stays
  // The second channel's contrast -20 gives 100 - 18 = 82 per cent.
  EXPECT_EQ(s.Controls()[1].percent, 82);
  EXPECT_FALSE(s.Neutral());
  const QStringList lines = s.RecordLines();
  // The brightness all-channels value stays 0 even though red is 5, because only the contrast all
  // bar was set.
  EXPECT_EQ(lines, (QStringList{"0", "5", "0", "0", "-20", "-20", "-20", "-20"}));
  ColourAdjustState back;
  ASSERT_TRUE(back.LoadRecordLines(lines));
  EXPECT_FALSE(back.DiffersFrom(lines));
  back.Set(ColourAdjustState::kBrightBlue, 1);
  EXPECT_TRUE(back.DiffersFrom(lines));
}

TEST(LevelTriple, MarkersKeepTheirOrderAndTheMidItsPlace) {
  struct Case {
    LevelTriple start;
    int marker;
    double x;
    int low, mid, high;
  };
  // Low 100 moves the mid to 100 + 155 * 0.5 = 177.5 -> 178, and high 100 moves it to 0 + 100 *
  // 0.5 = 50. High at 1 stops at 2, leaving room for the mid. A moved mid stays strictly between
  // the ends, so 3 gives 11 and 25 gives 19.
  const Case cases[] = {
      {{}, kLowMarker, 300, 253, 254, 255},  // stops at high - 2, the mid follows
      {{}, kLowMarker, -5, 0, 128, 255},
      {{}, kLowMarker, 100, 100, 178, 255},  // 155 * 0.5 + 100 = 177.5 to even
      {{}, kHighMarker, 100, 0, 50, 100},
      {{}, kHighMarker, 1, 0, 1, 2},
      {{10, 15, 20, 0.5}, kMidMarker, 10, 10, 11, 20},
      {{10, 15, 20, 0.5}, kMidMarker, 3, 10, 11, 20},
      {{10, 15, 20, 0.5}, kMidMarker, 25, 10, 19, 20},
      {{0, 128, 255, 0.5}, kMidMarker, 64.4, 0, 64, 255},
  };
  for (const Case& c : cases) {
    LevelTriple t = c.start;
    t.Move(c.marker, c.x);
    EXPECT_EQ(t.low, c.low) << c.marker << " " << c.x;
    EXPECT_EQ(t.mid, c.mid) << c.marker << " " << c.x;
    EXPECT_EQ(t.high, c.high) << c.marker << " " << c.x;
  }
  // A mid moved keeps its new place when the ends move afterwards.
  LevelTriple t;
  t.MoveMid(64);
  // The mid's place is kept as a fraction of the span. After MoveHigh(128) the mid becomes 128 *
  // 64 / 255 = 32.1 -> 32.
  EXPECT_DOUBLE_EQ(t.place, 64.0 / 255);
  t.MoveHigh(128);
  EXPECT_EQ(t.mid, 32);
}

TEST(LevelTriple, APressTakesTheNearestMarkerWithinEightPixels) {
  const LevelTriple t{10, 20, 40, 0.5};
  struct Case {
    double x;
    int marker;
  };
  // The markers are at 10, 20 and 40. 15 is equally far from low and mid, so it picks none. 48 is
  // exactly eight from high, so it also picks none: the distance must be below eight.
  const Case cases[] = {
      {9, kLowMarker},     {14, kLowMarker},   {15, kNoMarker},  // a tie between low and mid
      {16, kMidMarker},    {27.9, kMidMarker}, {33, kHighMarker},
      {47.9, kHighMarker}, {48, kNoMarker},    {-5, kNoMarker}};
  for (const Case& c : cases) EXPECT_EQ(NearestMarker(c.x, t), c.marker) << c.x;
}

// Each of the colour values makes a difference on its own, and the same
// values none.
TEST(ColourAdjustState, EveryValueMakesADifferenceOnItsOwn) {
  ColourAdjustState s;
  // Every value differs (10 + i), so a record that mixed up two positions would show.
  for (int i = 0; i < ColourAdjustState::kValueCount; ++i) s.v[size_t(i)] = 10 + i;
  const QStringList recorded = s.RecordLines();
  EXPECT_FALSE(s.DiffersFrom(recorded));
  for (int i = 0; i < ColourAdjustState::kValueCount; ++i) {
    ColourAdjustState changed = s;
    changed.v[size_t(i)] += 1;
    EXPECT_TRUE(changed.DiffersFrom(recorded)) << i;
  }
}

TEST(LevelsState, RecordLinesAndTheAllChannelsMode) {
  LevelsState s;
  s.channel[0].MoveLow(20);
  s.channel[2].MoveHigh(200);
  const QStringList lines = s.RecordLines();
  // Low 20 moves red's mid to 20 + 235 * 0.5 = 137.5 -> 138, and blue's high 200 moves its mid to
  // 100.
  EXPECT_EQ(lines, (QStringList{"20", "138", "255", "0", "128", "255", "0", "100", "200"}));
  const auto applied = s.Applied();
  // In the default all-channels mode, Applied gives red's triple to every channel.
  EXPECT_EQ(applied[2].high, 255);  // all channels: red's triple everywhere
  s.all_channels = false;
  EXPECT_EQ(s.Applied()[2].high, 200);
  LevelsState back;
  ASSERT_TRUE(back.LoadRecordLines(lines));
  EXPECT_FALSE(back.DiffersFrom(lines));
  // Places are not recorded, so a loaded triple is back at place 0.5.
  EXPECT_DOUBLE_EQ(back.channel[0].place, 0.5);  // places are not in the record
  // A record with the wrong number of lines is refused.
  EXPECT_FALSE(back.LoadRecordLines({"1", "2"}));
  EXPECT_TRUE(LevelsState{}.Neutral());
  EXPECT_FALSE(back.Neutral());
}

}  // namespace
}  // namespace kelmarin
