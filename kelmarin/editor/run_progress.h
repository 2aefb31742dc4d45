// What the run's progress window and the main window show during a run,
// apart from the windows: the row of progress cells, how many of them are
// lit, and the main window's titles.
#pragma once

#include <QRect>
#include <QString>
#include <cstdint>
#include <vector>

#include "window_placement.h"

namespace kelmarin {

// The layout values of the progress window are in twips (kTwipsPerPixel).

// The left edges (pixels, from the bar's left) of the cells that fit before
// the pause button whose left edge is at pause_left (pixels): cells 255
// twips square, the first 120 twips in, each next 340 twips on, added while
// the last one's left edge stays more than 680 twips left of the button.
// There is always a first cell.
std::vector<int> CellLefts(int pause_left);
inline constexpr int kCellSide = (255 + kTwipsPerPixel / 2) / kTwipsPerPixel;

// The last lit cell for done of total with last_cell the index of the last
// cell: round(last_cell x done / total), halves to even; cells 0 to it are lit.
int LastLitCell(int last_cell, int64_t done, int64_t total);

// The main window's titles: "[k/N]連続縮小中… ケルマリン", the paused form
// "[k/N]一時停止中　ケルマリン", and at the end "[N/N]" status "！ ケルマリン".
QString RunningTitle(int64_t done, int64_t total);
QString PausedTitle(int64_t done, int64_t total);
QString FinishedTitle(int64_t total, const QString& status);

// Where the progress window stands in the main window's inner area: the top
// left, as wide as the room left of the batch settings window less 64 twips
// (kept when that is 4335 twips or less), as high as the area (kept when
// that is 2000 twips or less).
QRect ProgressWindowPlace(int inner_width, int inner_height, int settings_width, QRect current);

}  // namespace kelmarin
