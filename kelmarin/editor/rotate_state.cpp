/*
 * Converts the rotation angle, an int in thousandths of a degree, to and from the four box texts,
 * steps it by one box's unit, derives it from a straightening line, and writes and reads the
 * panel's record lines. For angles in range, AngleFromBoxes reads back exactly what AngleBoxTexts
 * writes. LoadRecordLines goes through AngleFromBoxes, so a stored record is checked the same way
 * as typed boxes.
 */
#include "rotate_state.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "view_layout.h"

namespace kelmarin {
namespace {

std::optional<int> Digit(const QString& text) {
  const QString t = text.trimmed();
  if (t.size() != 1 || !t[0].isDigit()) return std::nullopt;
  return t[0].digitValue();
}

std::optional<int> Number(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  return ok ? std::optional<int>(v) : std::nullopt;
}

}  // namespace

AngleTexts AngleBoxTexts(int angle) {
  // Example: -1500 gives whole -1 and rest 500, so the texts are "-1", "5", "0", "0"; -500 gives
  // whole 0, which needs the "-0" below to keep its sign.
  const int whole = angle / 1000;  // toward zero
  const int rest = std::abs(angle) % 1000;
  QString first = QString::number(whole);
  if (whole == 0 && angle < 0) first = QStringLiteral("-0");
  return {first, QString::number(rest / 100), QString::number(rest / 10 % 10),
          QString::number(rest % 10)};
}

std::optional<int> AngleFromBoxes(const AngleTexts& boxes) {
  static const QRegularExpression whole(QStringLiteral("^\\s*([-+]?)(\\d+)\\s*$"));
  const QRegularExpressionMatch m = whole.match(boxes[0]);
  if (!m.hasMatch()) return std::nullopt;
  bool ok = false;
  const int magnitude = m.captured(2).toInt(&ok);
  const bool negative = m.captured(1) == QStringLiteral("-");
  if (!ok || (negative ? magnitude > 360 : magnitude > 359)) return std::nullopt;
  int angle = magnitude * 1000;
  for (int i = 1; i <= 3; ++i) {
    const std::optional<int> d = Digit(boxes[size_t(i)]);
    if (!d) return std::nullopt;
    angle += *d * (i == 1 ? 100 : i == 2 ? 10 : 1);
  }
  // The sign is applied after the decimals are added: "-12" with 3, 4, 5 reads as -12345, not
  // -11655.
  return negative ? -angle : angle;
}

std::optional<int> StepAngle(int angle, int box, bool up) {
  static constexpr int kStep[] = {1000, 100, 10, 1};
  if (box < 0 || box > 3) return std::nullopt;
  const int next = angle + (up ? kStep[box] : -kStep[box]);
  // Example: 359500 stepped up in box 0 would be 360500, which reaches a full turn, so nothing is
  // returned.
  if (next >= kFullTurn || next <= -kFullTurn) return std::nullopt;
  return next;
}

int StraighteningAngle(double x1, double y1, double x2, double y2, bool vertical) {
  double a = 0;
  // Equal x is an upright line, where the division would be by zero; equal y leaves 0.
  if (x1 == x2) {
    a = 90;
  } else if (y1 != y2) {
    // y1 - y2 turns the downward y axis round, so (0, 10) to (10, 0), rising to the right, gives
    // atan(1) = 45 degrees.
    a = std::atan((y1 - y2) / (x2 - x1)) * 180 / 3.1415926535;
  }
  // A quarter turn toward zero: 45 becomes -45, -30 becomes 60, and 0 (a horizontal line) becomes
  // 90.
  if (vertical) a = a > 0 ? a - 90 : a + 90;
  return Round(a * 1000);
}

QStringList RotateState::RecordLines() const {
  QStringList lines;
  for (const QString& t : AngleBoxTexts(angle)) lines << t;
  lines << QString::number(margin.red) << QString::number(margin.green)
        << QString::number(margin.blue) << QString::number(size_mode)
        << (live ? QStringLiteral("1") : QStringLiteral("0"));
  return lines;
}

bool RotateState::LoadRecordLines(const QStringList& lines) {
  // The live flag, a ninth line, is neither required nor read.
  if (lines.size() < 8) return false;
  const std::optional<int> a = AngleFromBoxes({lines[0], lines[1], lines[2], lines[3]});
  std::optional<int> v[4];
  for (int i = 0; i < 4; ++i) v[i] = Number(lines[4 + i]);
  if (!a || !v[0] || !v[1] || !v[2] || !v[3]) return false;
  angle = *a;
  margin = {std::clamp(*v[0], 0, 255), std::clamp(*v[1], 0, 255), std::clamp(*v[2], 0, 255)};
  size_mode = std::clamp(*v[3], 0, 2);
  return true;
}

bool RotateState::DiffersFrom(const QStringList& lines) const {
  RotateState stored = *this;
  // A record that does not load counts as different; the live flag is never compared.
  if (!stored.LoadRecordLines(lines)) return true;
  return stored.angle != angle || stored.margin.red != margin.red ||
         stored.margin.green != margin.green || stored.margin.blue != margin.blue ||
         stored.size_mode != size_mode;
}

}  // namespace kelmarin
