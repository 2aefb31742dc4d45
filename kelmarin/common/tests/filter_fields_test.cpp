// The filter editor's texts without the widgets: what is stored, what the
// working filter gets, and the grid keys.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "batch/settings_store.h"
#include "common/filter_fields.h"

namespace kelmarin {
namespace {

using F = CustomFilterRecord;

// The default record's texts, one per field, are the base each case changes.
QStringList DefaultTexts() { return FieldsOf(CustomFilterRecord::Defaults()); }

// Returns a copy of the texts with just one field replaced.
QStringList With(QStringList texts, int field, const QString& text) {
  texts[field] = text;
  return texts;
}

struct StoredCase {
  int field;
  QString typed;
  QString stored;
};

// A whole number in range is stored exactly as typed, leading zeros and spaces included. A
// fractional number is rounded, halves to even. Empty, out-of-range or non-numeric text is
// replaced by the field's default. For example, kernel cells take -999 but not 1000, and the
// own-divisor switch keeps only "1".
TEST(StoredFilterFields, KeepTypedWholeNumbersAndSettleTheRest) {
  const StoredCase cases[] = {
      {F::kStrength, "0150", "0150"},  // leading zeros as typed
      {F::kStrength, "2000", "100"},   // out of range: the box's default
      {F::kStrength, "", "100"},
      {F::kThreshold, "-5", "5"},
      {F::kCorrection, "abc", "50"},
      {F::kKernel + 3, "12.5", "12"},  // rounded, halves to even
      {F::kKernel + 3, "13.5", "14"},
      {F::kKernel + 3, "-999", "-999"},
      {F::kKernel + 3, "1000", "0"},
      {F::kKernel + 3, "-", "0"},
      {F::kOwnDivisor, "1", "1"},
      {F::kOwnDivisor, "7", "0"},  // a switch is "1" or nothing
      {F::kDivisor, "-9999", "-9999"},
      {F::kDivisor, "", "0"},
      {F::kBlueOffset, "256", "0"},
      {F::kBlueOffset, " 7", " 7"},
      {F::kMode, "0", "0"},
  };
  // Each case changes one field of the defaults, and the stored list must always keep all
  // kFieldCount entries.
  for (const StoredCase& c : cases) {
    const QStringList stored = StoredFilterFields(With(DefaultTexts(), c.field, c.typed));
    ASSERT_EQ(stored.size(), F::kFieldCount);
    EXPECT_EQ(stored[c.field], c.stored) << c.field << " " << c.typed.toStdString();
  }
  // Missing texts read as the boxes' defaults.
  const QStringList few = StoredFilterFields({QStringLiteral("1")});
  EXPECT_EQ(few[F::kMode], u"1");
  EXPECT_EQ(few[F::kStrength], u"100");
  EXPECT_EQ(few[F::kThreshold], u"5");
  EXPECT_EQ(few[F::kKernel + 12], u"0");
}

// Writes the stored texts to an ini file in a temporary folder and loads them back into slot1. The
// result must equal FilterRecordOf on the typed texts, so the working filter and a reload agree.
TEST(StoredFilterFields, StoredTextsLoadBackAsTheWorkingFilterGetsThem) {
  QTemporaryDir dir;
  SettingsStore store(dir.filePath(QStringLiteral("s.ini")));
  const QStringList typed[] = {
      DefaultTexts(),
      With(With(DefaultTexts(), F::kKernel + 12, QStringLiteral("12.5")), F::kStrength,
           QStringLiteral("0300")),
      With(With(DefaultTexts(), F::kOwnDivisor, QStringLiteral("1")), F::kDivisor,
           QStringLiteral("-17.6")),
      With(With(DefaultTexts(), F::kMode, QStringLiteral("0")), F::kGreenOffset,
           QStringLiteral("1e2")),
  };
  for (const QStringList& t : typed) {
    WriteCustomFilter(store, QStringLiteral("f"), StoredFilterFields(t));
    FilterSlots slots;
    ASSERT_TRUE(LoadCustomFilter(store, QStringLiteral("f"), slots));
    EXPECT_EQ(slots.slot1, FilterRecordOf(t)) << t.join(u'|').toStdString();
  }
  // "12.5" becomes 12 and "0300" becomes 300. Below, "-17.6" becomes -18 and "1e2" becomes 100.
  const CustomFilterRecord r = FilterRecordOf(typed[1]);
  EXPECT_EQ(r.f[F::kKernel + 12], 12);
  EXPECT_EQ(r.f[F::kStrength], 300);
  EXPECT_EQ(FilterRecordOf(typed[2]).f[F::kDivisor], -18);
  EXPECT_EQ(FilterRecordOf(typed[3]).f[F::kGreenOffset], 100);
  EXPECT_EQ(FilterRecordOf(DefaultTexts()), CustomFilterRecord::Defaults());
}

// A step of 1 or -1 moves the value but not past ±99. A value already beyond ±99 can only step
// back toward the range: 150 stays 150 on +1 and becomes 149 on -1. Empty text and a lone minus
// count as 0, and "2.6" rounds to 3 before stepping down to 2.
TEST(KernelGrid, PageKeysStepWithinNinetyNine) {
  const struct {
    const char* text;
    int step, expected;
  } cases[] = {{"5", 1, 6},       {"98", 1, 99},    {"99", 1, 99}, {"150", 1, 150},
               {"-150", 1, -149}, {"", 1, 1},       {"-", -1, -1}, {"-98", -1, -99},
               {"-99", -1, -99},  {"150", -1, 149}, {"2.6", -1, 2}};
  for (const auto& c : cases)
    EXPECT_EQ(StepKernelCell(QString::fromLatin1(c.text), c.step), c.expected)
        << c.text << " " << c.step;
}

// The cells are numbered row by row on a grid five wide, so up from 12 is 7 and down is 17. A move
// that would leave the 25 cells returns the same cell, as with 4 to the right or 22 downward.
TEST(KernelGrid, AltArrowsMoveToTheNeighbourAndStopAtTheEdge) {
  const struct {
    int cell, dx, dy, expected;
  } cases[] = {{12, 1, 0, 13}, {12, -1, 0, 11}, {12, 0, -1, 7}, {12, 0, 1, 17}, {4, 1, 0, 4},
               {5, -1, 0, 5},  {2, 0, -1, 2},   {22, 0, 1, 22}, {9, 0, 1, 14},  {0, 1, 0, 1}};
  for (const auto& c : cases) EXPECT_EQ(NeighbourCell(c.cell, c.dx, c.dy), c.expected) << c.cell;
}

}  // namespace
}  // namespace kelmarin
