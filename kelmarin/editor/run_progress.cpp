/*
 * Turns the progress window's twip layout into pixel cell positions, a done/total count into the
 * last lit cell, counts into the main window's titles, and sizes into the progress window's place;
 * none of it keeps state.
 */
#include "run_progress.h"

#include <cmath>

namespace kelmarin {
namespace {

int Pixels(int twips) { return int(std::lround(double(twips) / kTwipsPerPixel)); }

}  // namespace

std::vector<int> CellLefts(int pause_left) {
  const int pause = pause_left * kTwipsPerPixel;
  std::vector<int> lefts;
  int left = 120;
  lefts.push_back(Pixels(left));
  // With the pause button at 1500 twips the cells start at 120, 460, 800 and 1140 twips, and 1500
  // − 1140 = 360 ends the loop.
  while (pause - left > 680) {
    left += 340;
    lefts.push_back(Pixels(left));
  }
  return lefts;
}

int LastLitCell(int last_cell, int64_t done, int64_t total) {
  if (total <= 0) return 0;
  // A zero or negative total gives cell 0 rather than a division. nearbyint uses the default
  // rounding mode, so last cell 9 at 1 of 2 is 4.5 and cells 0 to 4 are lit.
  return int(std::nearbyint(double(last_cell) * double(done) / double(total)));
}

QString RunningTitle(int64_t done, int64_t total) {
  return QStringLiteral("[%1/%2]連続縮小中… ケルマリン").arg(done).arg(total);
}

QString PausedTitle(int64_t done, int64_t total) {
  return QStringLiteral("[%1/%2]一時停止中　ケルマリン").arg(done).arg(total);
}

QString FinishedTitle(int64_t total, const QString& status) {
  return QStringLiteral("[%1/%1]").arg(total) + status + QStringLiteral("！ ケルマリン");
}

QRect ProgressWindowPlace(int inner_width, int inner_height, int settings_width, QRect current) {
  QRect r = current;
  r.moveTopLeft({0, 0});
  const int width = inner_width - settings_width - Pixels(64);
  if (width > Pixels(4335)) r.setWidth(width);
  if (inner_height > Pixels(2000)) r.setHeight(inner_height);
  return r;
}

}  // namespace kelmarin
