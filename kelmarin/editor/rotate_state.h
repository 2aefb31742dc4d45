// The rotation panel's numbers: the angle in thousandths of a degree as four
// boxes (signed whole degrees and three decimal digits), the step buttons,
// the angle measured from a straightening line, and the record lines.
#pragma once

#include <QStringList>
#include <array>
#include <optional>

#include "batch/resize_dispatch.h"

namespace kelmarin {

// Strictly inside this many thousandths either way.
inline constexpr int kFullTurn = 360000;

// The four boxes' texts: whole degrees with their sign ("-0" for a negative
// angle above -1 degree), then the tenths, hundredths and thousandths.
using AngleTexts = std::array<QString, 4>;
AngleTexts AngleBoxTexts(int angle);

// The angle the boxes hold: a whole number from -360 to 359 (or "-0") and
// three single digits, read as sign and magnitude; nothing when a box holds
// anything else.
std::optional<int> AngleFromBoxes(const AngleTexts& boxes);

// "▲" (up) or "▼" over box 0..3: plus or minus 10^(3 - box) thousandths;
// nothing when the result would reach a full turn either way.
std::optional<int> StepAngle(int angle, int box, bool up);

// The angle that makes the line from (x1, y1) to (x2, y2), y growing
// downwards, horizontal or (vertical) upright, in thousandths.
int StraighteningAngle(double x1, double y1, double x2, double y2, bool vertical);

struct RotateState {
  int angle = 0;
  int size_mode = 1;  // 0 cut the margins, 1 keep the size, 2 fit the whole
  bool live = false;
  Rgb margin;

  // Angle boxes, margin red, green, blue, size mode, live preview.
  QStringList RecordLines() const;
  // Lines 1 to 8 (the live preview stays as it is); false when they are not
  // a rotation record.
  bool LoadRecordLines(const QStringList& lines);
  bool DiffersFrom(const QStringList& lines) const;
};

}  // namespace kelmarin
