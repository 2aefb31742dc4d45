/*
 * Turns the custom filter editor's box texts into stored texts and a record. Each field first
 * settles through its FilterFieldRule focus-lost rule, with switches reduced to "1" or "0".
 * StoredFilterFields then keeps whole-number text as typed, while FilterRecordOf rounds every
 * field to an int. Texts missing at the end count as empty and settle to the field's default. The
 * grid helpers step a kernel cell and move among its 25 cells, numbered row by row.
 */
#include "filter_fields.h"

#include "batch/settings.h"

namespace kelmarin {
namespace {

using F = CustomFilterRecord;

bool IsSwitch(int field) {
  return field == F::kMode || field == F::kFamily || field == F::kOwnDivisor;
}

QString TextAt(const QStringList& typed, int field) {
  return field < typed.size() ? typed[field] : QString();
}

// A box's text after the leaving-the-box rule; a switch reads "1" or "0".
QString Settled(const QStringList& typed, int field) {
  const QString text = TextAt(typed, field);
  if (IsSwitch(field)) return text.trimmed() == u"1" ? QStringLiteral("1") : QStringLiteral("0");
  return FilterFieldRule(field).OnFocusLost(text);
}

}  // namespace

NumericRule FilterFieldRule(int field) {
  // The 25 kernel cells follow kKernel and accept -999..999, with 0 as the default.
  if (field >= F::kKernel && field < F::kKernel + 25) return {-999, 999, 0};
  switch (field) {
    case F::kMode:
    case F::kFamily:
    case F::kOwnDivisor:
      return {0, 1, 0};
    case F::kStrength:
      return {0, 1000, 100};
    case F::kThreshold:
      return {0, 255, 5};
    case F::kCorrection:
      return {0, 200, 50};
    case F::kDivisor:
      return {-9999, 9999, 0};
    default:
      return {0, 255, 0};  // the three offsets
  }
}

QStringList StoredFilterFields(const QStringList& typed) {
  QStringList fields;
  for (int n = 0; n < F::kFieldCount; ++n) {
    const QString text = Settled(typed, n);
    // The loader reads whole numbers only; a settled text always rounds.
    fields << (ParseInt(text) ? text : QString::number(RoundedNumber(text).value_or(0)));
  }
  return fields;
}

CustomFilterRecord FilterRecordOf(const QStringList& typed) {
  CustomFilterRecord r;
  for (int n = 0; n < F::kFieldCount; ++n)
    r.f[size_t(n)] = RoundedNumber(Settled(typed, n)).value_or(0);
  return r;
}

int StepKernelCell(const QString& text, int step) {
  const int v = RoundedNumber(text).value_or(0);
  // Page stepping stops at ±99 even though the box allows ±999, and a value already beyond that
  // stays unchanged.
  if (step > 0) return v < 99 ? v + 1 : v;
  if (step < 0) return v > -99 ? v - 1 : v;
  return v;
}

int NeighbourCell(int cell, int dx, int dy) {
  // For example, cell 9 sits at x 4, y 1; with dx +1, x becomes 5, so cell 9 is returned.
  const int x = cell % 5 + dx, y = cell / 5 + dy;
  if (x < 0 || x > 4 || y < 0 || y > 4) return cell;
  return y * 5 + x;
}

}  // namespace kelmarin
