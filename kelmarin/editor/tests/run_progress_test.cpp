// The progress window's arithmetic: the row of cells, the lit cells and the
// main window's titles.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/run_progress.h"

namespace kelmarin {
namespace {

// The last cell's index in closed form: the first cell whose left edge is
// no longer more than 680 twips left of the button.
int ReferenceLastCell(int pause_px) {
  const int pause = pause_px * 15;
  const int needed = pause - 680 - 120;
  return needed <= 0 ? 0 : (needed + 339) / 340;
}

// round(last x done / total) with halves to even, in whole numbers.
int ReferenceLit(int last, int64_t done, int64_t total) {
  const int64_t num = int64_t(last) * done;
  int64_t q = num / total;
  const int64_t twice_rest = 2 * (num % total);
  if (twice_rest > total || (twice_rest == total && q % 2 == 1)) ++q;
  return int(q);
}

TEST(RunProgress, CellRowFillsUpToThePauseButton) {
  for (int pause = 0; pause < 1200; ++pause) {
    const std::vector<int> lefts = CellLefts(pause);
    ASSERT_EQ(int(lefts.size()) - 1, ReferenceLastCell(pause)) << pause;
    EXPECT_EQ(lefts.front(), 8);  // 120 twips
    for (size_t i = 0; i < lefts.size(); ++i)
      EXPECT_EQ(lefts[i], int(std::lround((120 + 340.0 * double(i)) / 15))) << pause;
  }
  EXPECT_EQ(kCellSide, 17);
}

TEST(RunProgress, LitCellsRoundHalvesToEven) {
  struct Case {
    int last;
    int64_t done, total;
    int lit;
  } cases[] = {
      {20, 0, 1, 0},   // cell 0 is lit from the start
      {20, 1, 8, 2},   // 2.5 goes down to 2
      {20, 3, 8, 8},   // 7.5 goes up to 8
      {20, 8, 8, 20},  // all lit at the end
      {9, 1, 2, 4},    // 4.5 goes down to 4
      {11, 1, 2, 6},   // 5.5 goes up to 6
      {0, 5, 9, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LastLitCell(c.last, c.done, c.total), c.lit) << c.last << ' ' << c.done;
  for (int last = 0; last < 40; ++last)
    for (int64_t total = 1; total < 30; ++total)
      for (int64_t done = 0; done <= total; ++done)
        ASSERT_EQ(LastLitCell(last, done, total), ReferenceLit(last, done, total))
            << last << ' ' << done << '/' << total;
}

TEST(RunProgress, Titles) {
  EXPECT_EQ(RunningTitle(3, 12), QStringLiteral("[3/12]連続縮小中… ケルマリン"));
  EXPECT_EQ(PausedTitle(3, 12), QStringLiteral("[3/12]一時停止中　ケルマリン"));
  EXPECT_EQ(FinishedTitle(12, QStringLiteral("処理を中断しました")),
            QStringLiteral("[12/12]処理を中断しました！ ケルマリン"));
}

TEST(RunProgress, PlaceKeepsSizesTheWindowCannotTake) {
  const QRect current(5, 5, 300, 200);
  // Wide and high enough: all the room left of the batch form less 64 twips.
  EXPECT_EQ(ProgressWindowPlace(1000, 700, 260, current), QRect(0, 0, 1000 - 260 - 4, 700));
  // 4335 twips are 289 pixels, 2000 twips 133: at or below them the size stays.
  EXPECT_EQ(ProgressWindowPlace(260 + 4 + 289, 133, 260, current), QRect(0, 0, 300, 200));
  EXPECT_EQ(ProgressWindowPlace(260 + 4 + 290, 134, 260, current), QRect(0, 0, 290, 134));
}

}  // namespace
}  // namespace kelmarin
