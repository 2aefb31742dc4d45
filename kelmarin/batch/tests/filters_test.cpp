/*
 * Checks the building blocks of a filtered resize mode. It parses kernel text into 25 weights and
 * a divisor, and checks the strength correction that follows how far a picture is reduced. It also
 * covers custom filters stored as pipe-separated fields in the settings store, and the list of
 * modes built from them. Loaded values are held to the editor's ranges, and one test runs records
 * at the limits of 32 bits through a real resize. The mode list is the built-in names, then the
 * stored filters, then the working filter entry. Several tests depend on those positions.
 */
#include <gtest/gtest.h>

#include "batch/custom_filters.h"
#include "batch/filter_kernel.h"
#include "batch/resize_modes.h"
#include "batch/settings.h"
#include "temp_folder.h"
#include "zanto.h"

namespace kelmarin {
namespace {

using testing::TempFolder;

TEST(KernelText, SharpKernel) {
  FilterKernel k;
  ASSERT_TRUE(ParseKernelText(
      "{{ 0 0 0 0 0}}{{ 0-1-1-1 0}}{{ 0-114-1 0}}{{ 0-1-1-1 0}}{{ 0 0 0 0 0}}////", k));
  // The weights are laid out row-major in a 5 by 5 grid. Index 12 is the centre, and 6 to 8, 11,
  // 13 and 16 to 18 are the eight cells around it. The divisor 6 is the sum of the weights
  // asserted here: 14 - 8.
  EXPECT_EQ(k.k[12], 14);
  for (int i : {6, 7, 8, 11, 13, 16, 17, 18}) EXPECT_EQ(k.k[size_t(i)], -1) << i;
  EXPECT_EQ(k.divisor, 6);
  // InnerRingIsZero holds here even though the eight cells around the centre are nonzero. The test
  // below shows it fails once a cell on the grid's edge is set.
  EXPECT_TRUE(InnerRingIsZero(k));
}

TEST(KernelText, StopsAtTheEndMark) {
  FilterKernel k;
  ASSERT_TRUE(ParseKernelText(
      "{{ 0 0 0 0 0}}{{ 0 1 2 1 0}}{{ 0 213 2 0}}{{ 0 1 2 1 0}}{{ 0 0 0 0 0}}//{{99}}", k));
  EXPECT_EQ(k.k[12], 13);
  EXPECT_EQ(k.divisor, 25);
}

TEST(KernelText, MalformedTextLeavesTheKernel) {
  FilterKernel k;
  k.k[0] = 7;
  const FilterKernel before = k;
  for (const char* bad :
       {"{{ 0 0 0 0}}{{ 0 1 2 1 0}}{{ 0 2 9 2 0}}{{ 0 1 2 1 0}}{{ 0 0 0 0 0}}////",  // a cell short
        "{{ 0 0 0 0 0}}{{ 0 1 2 1 0}}{{ 0 2 9 2 0}}{{ 0 1 2 1 0}}{{ 0 0 0 0 0 0}}////",
        "{{ 0 0 0 0 0}}{{ 0 x 2 1 0}}{{ 0 2 9 2 0}}{{ 0 1 2 1 0}}{{ 0 0 0 0 0}}////", ""}) {
    EXPECT_FALSE(ParseKernelText(bad, k)) << bad;
    // A failed parse must leave k exactly as it was, including k[0] = 7, so the parser writes
    // nothing on failure.
    EXPECT_EQ(k, before);
  }
}

TEST(KernelText, OuterRingNeedsTheFullWindow) {
  FilterKernel k;
  ASSERT_TRUE(ParseKernelText(
      "{{ 0 0 0 0 1}}{{ 0 1 2 1 0}}{{ 0 2 9 2 0}}{{ 0 1 2 1 0}}{{ 0 0 0 0 0}}////", k));
  EXPECT_FALSE(InnerRingIsZero(k));
}

struct CorrectionCase {
  int32_t base, q;
  int64_t sw, sh, tw, th;
  int32_t expected;
};

TEST(StrengthCorrection, FollowsTheReduction) {
  // With base 50 and q 40, no reduction gives 30 and a reduction to a point gives 70. These are
  // base - q / 2 and base + q / 2. A q of 0 leaves the base unchanged.
  for (CorrectionCase c : {CorrectionCase{50, 40, 100, 100, 100, 100, 30},  // not reduced: 130 %
                           {50, 40, 100, 100, 200, 200, 30},                // enlarged counts as 1
                           {50, 40, 1000000, 1000000, 1, 1, 70},            // reduced to a point
                           {90, 50, 4000, 3000, 2000, 1500, 90},            // r = 0.5
                           {90, 0, 4000, 3000, 100, 75, 90},                // no correction
                           {50, 40, 4000, 3000, 800, 600, 62}}) {           // r = 0.2: 62
    EXPECT_EQ(StrengthCorrection(c.base, c.q, c.sw, c.sh, c.tw, c.th), c.expected)
        << c.base << " " << c.q << " " << c.tw;
  }
}

TEST(CustomFilters, StoredTextOfTheDefaultsLoadsSlotZero) {
  TempFolder dir;
  SettingsStore store(dir.file("s.ini"));
  // Slot 1 takes the loaded filter. Slot 0 is the working filter, which the extreme-values test
  // below fills directly.
  store.Set(kCustomFilterSection, "既定",
            "1|1|100|5|50|0|0|0|0|0|0|1|2|1|0|0|2|8|2|0|0|1|2|1|0|0|0|0|0|0|0|0|0|0|0");
  FilterSlots slots;
  ASSERT_TRUE(LoadCustomFilter(store, "既定", slots));
  EXPECT_EQ(slots.slot1, CustomFilterRecord::Defaults());
}

TEST(CustomFilters, MissingFieldsReadAsZero) {
  TempFolder dir;
  SettingsStore store(dir.file("s.ini"));
  store.Set(kCustomFilterSection, "short", "0|1|0150");
  FilterSlots slots;
  ASSERT_TRUE(LoadCustomFilter(store, "short", slots));
  // ReadStoredField counts from 0, and an index past the last field gives "0".
  EXPECT_EQ(slots.slot1.f[2], 150);  // leading zeros as typed
  EXPECT_EQ(slots.slot1.f[3], 0);
  EXPECT_EQ(slots.slot1.f[34], 0);
  // An absent name or an empty stored value loads nothing.
  EXPECT_FALSE(LoadCustomFilter(store, "absent", slots));
  store.Set(kCustomFilterSection, "empty", "");
  EXPECT_FALSE(LoadCustomFilter(store, "empty", slots));
  EXPECT_EQ(ReadStoredField("a|b", 1), "b");
  EXPECT_EQ(ReadStoredField("a|b", 2), "0");
}

TEST(StrengthCorrection, SaturatesInsteadOfOverflowing) {
  EXPECT_EQ(StrengthCorrection(2147483647, 2147483647, 1000000, 1000000, 1, 1), 2147483647);
  EXPECT_EQ(StrengthCorrection(-2147483647 - 1, 2147483647, 1000000, 1000000, 1, 1),
            -2147483647 - 1);
}

TEST(CustomFilters, StoredValuesAreReadWithinTheEditorsRanges) {
  TempFolder dir;
  SettingsStore store(dir.file("s.ini"));
  QStringList high, low;
  // Every field is set to the top, or the bottom, of the 32-bit range, so the clamping on load is
  // seen for each field.
  for (int n = 0; n < CustomFilterRecord::kFieldCount; ++n) {
    high << "2147483647";
    low << "-2147483648";
  }
  store.Set(kCustomFilterSection, "high", high.join(u'|'));
  store.Set(kCustomFilterSection, "low", low.join(u'|'));
  FilterSlots slots;
  ASSERT_TRUE(LoadCustomFilter(store, "high", slots));
  using F = CustomFilterRecord;
  // mode: only 1 is subtractive; the family and the own-divisor flag are on when not 0
  EXPECT_EQ(slots.slot1.f[F::kMode], 0);
  EXPECT_EQ(slots.slot1.f[F::kFamily], 1);
  EXPECT_EQ(slots.slot1.f[F::kStrength], 1000);
  EXPECT_EQ(slots.slot1.f[F::kThreshold], 255);
  EXPECT_EQ(slots.slot1.f[F::kCorrection], 200);
  // The two loads show the ranges: strength 0 to 1000, threshold 0 to 255, correction 0 to 200,
  // kernel weights ±999, divisor ±9999, colour offsets 0 to 255.
  for (int i = 0; i < 25; ++i) EXPECT_EQ(slots.slot1.f[size_t(F::kKernel + i)], 999);
  EXPECT_EQ(slots.slot1.f[F::kOwnDivisor], 1);
  EXPECT_EQ(slots.slot1.f[F::kDivisor], 9999);
  for (int n : {F::kRedOffset, F::kGreenOffset, F::kBlueOffset})
    EXPECT_EQ(slots.slot1.f[size_t(n)], 255);
  ASSERT_TRUE(LoadCustomFilter(store, "low", slots));
  EXPECT_EQ(slots.slot1.f[F::kMode], 0);
  EXPECT_EQ(slots.slot1.f[F::kFamily], 1);
  EXPECT_EQ(slots.slot1.f[F::kStrength], 0);
  EXPECT_EQ(slots.slot1.f[F::kThreshold], 0);
  EXPECT_EQ(slots.slot1.f[F::kCorrection], 0);
  for (int i = 0; i < 25; ++i) EXPECT_EQ(slots.slot1.f[size_t(F::kKernel + i)], -999);
  EXPECT_EQ(slots.slot1.f[F::kDivisor], -9999);
  EXPECT_EQ(slots.slot1.f[F::kRedOffset], 0);
  // Values within the ranges are kept as they are.
  EXPECT_EQ(CustomFilterRecord::Defaults().WithinRanges(), CustomFilterRecord::Defaults());
}

// Stored filters with values at the ends of 32 bits go through a resize mode
// without overflowing anywhere (the sanitizer build stops on any overflow).
TEST(CustomFilters, ExtremeStoredValuesRunThroughAResizeMode) {
  using F = CustomFilterRecord;
  struct Extreme {
    const char* name;
    std::vector<std::pair<int, int32_t>> fields;  // field, value over the defaults
  };
  constexpr int32_t kMax = 2147483647, kMin = -2147483647 - 1;
  std::vector<std::pair<int, int32_t>> kernel_max, kernel_mixed;
  for (int i = 0; i < 25; ++i) {
    kernel_max.push_back({F::kKernel + i, kMax});
    // Alternating the cells between the two limits mixes signs in the weighted sums.
    kernel_mixed.push_back({F::kKernel + i, i % 2 ? kMin : kMax});
  }
  const Extreme table[] = {
      {"strength", {{F::kStrength, kMax}}},
      {"strength and correction", {{F::kStrength, kMax}, {F::kCorrection, kMax}}},
      {"negative strength", {{F::kStrength, kMin}, {F::kCorrection, kMax}}},
      {"kernel", kernel_max},
      {"mixed kernel", kernel_mixed},
      {"own divisor", {{F::kOwnDivisor, kMax}, {F::kDivisor, kMin}}},
      {"zero divisor", {{F::kOwnDivisor, 1}, {F::kDivisor, 0}}},
      {"threshold and offsets",
       {{F::kThreshold, kMin},
        {F::kRedOffset, kMax},
        {F::kGreenOffset, kMin},
        {F::kBlueOffset, kMax}}},
      {"switches", {{F::kMode, kMax}, {F::kFamily, kMin}}},
  };
  DibImage source;
  int32_t stride = 0;
  ASSERT_EQ(
      CreateFullColorBitmap(source.header_slot(), source.pixels_slot(), 40, 30, &stride, nullptr),
      -1);
  // i * 37 truncated to a byte gives a varied but repeatable picture.
  for (int32_t i = 0; i < stride * 30; ++i) source.pixels()[i] = uint8_t(i * 37);
  Sizes sizes;
  sizes.source_w = 40;
  sizes.source_h = 30;
  // Halving 40 by 30 to 20 by 15, with the canvas the same as the scaled size, so no margins are
  // added.
  sizes.scaled_w = sizes.canvas_w = 20;
  sizes.scaled_h = sizes.canvas_h = 15;

  TempFolder dir;
  SettingsStore store(dir.file("s.ini"));
  // Every filter is written before the list is built once, so each name has a mode index.
  for (const Extreme& e : table) {
    F record = F::Defaults();
    for (const auto& [field, value] : e.fields) record.f[size_t(field)] = value;
    WriteCustomFilter(store, e.name, FieldsOf(record));
  }
  const QStringList modes = ResizeModeList(store);
  FilterSlots slots;
  FilterKernel kernel;
  ResizeModeContext context;
  context.store = &store;
  context.slots = &slots;
  context.kernel = &kernel;
  for (const Extreme& e : table) {
    const int mode = int(modes.indexOf(e.name));
    // A stored filter's index in the list is its mode number, and it must come after the
    // built-ins.
    ASSERT_GE(mode, kBuiltInModes) << e.name;
    DibImage out;
    ASSERT_EQ(ApplyResizeMode(context, mode, modes, sizes, source, out), kModeDone) << e.name;
    EXPECT_EQ(out.width(), 20) << e.name;
    EXPECT_EQ(out.height(), 15) << e.name;
    // The same values in the working filter are held to the same ranges.
    for (const auto& [field, value] : e.fields) slots.slot0.f[size_t(field)] = value;
    // The last entry runs the working filter, which reads slot0.
    ASSERT_EQ(ApplyResizeMode(context, int(modes.size()) - 1, modes, sizes, source, out), kModeDone)
        << e.name;
    // Resetting slot0 keeps one row's extremes from carrying into the next row.
    slots.slot0 = F::Defaults();
  }
}

TEST(CustomFilters, WriteKeepsFieldsAsTypedAndNormalisesTheFlag) {
  TempFolder dir;
  SettingsStore store(dir.file("s.ini"));
  QStringList fields = FieldsOf(CustomFilterRecord::Defaults());
  fields[2] = "0100";
  // Other fields keep their text, such as 0100, but field 30 is stored as 1 when given -1.
  fields[30] = "-1";
  WriteCustomFilter(store, "mine", fields);
  const QString stored = store.Get(kCustomFilterSection, "mine", "");
  EXPECT_EQ(ReadStoredField(stored, 2), "0100");
  EXPECT_EQ(ReadStoredField(stored, 30), "1");
  // 34 separators mean 35 fields.
  EXPECT_EQ(stored.count(u'|'), 34);
}

TEST(ModeList, EmptySectionListsTheBuiltInsAndTheWorkingFilter) {
  TempFolder dir;
  SettingsStore store(dir.file("s.ini"));
  QStringList modes = ResizeModeList(store);
  QStringList expected = BuiltInModeNames();
  // The working filter entry follows the built-in names.
  expected << "＝ カスタム設定 ＝";
  EXPECT_EQ(modes, expected);
  // Listing an empty section also stores |Filter| as 0, so the default "x" never comes back.
  EXPECT_EQ(store.Get(kCustomFilterSection, "|Filter|", "x"), "0");
}

TEST(ModeList, StoredFiltersFollowTheBuiltIns) {
  TempFolder dir;
  SettingsStore store(dir.file("s.ini"));
  WriteCustomFilter(store, "くっきり", FieldsOf(CustomFilterRecord::Defaults()));
  WriteCustomFilter(store, "soft", FieldsOf(CustomFilterRecord::Defaults()));
  // A stored value of 0 is neither listed nor found as a filter.
  store.Set(kCustomFilterSection, "zero", "0");  // never a filter
  QStringList modes = ResizeModeList(store);
  // Five built-ins, the two filters in the order written, and the working entry last.
  ASSERT_EQ(modes.size(), 8);
  EXPECT_EQ(modes[5], "くっきり");
  EXPECT_EQ(modes[6], "soft");
  EXPECT_EQ(modes[7], WorkingFilterEntry());
  EXPECT_TRUE(ListCustomFilters(store, "soft", nullptr));
  EXPECT_FALSE(ListCustomFilters(store, "zero", nullptr));
  EXPECT_FALSE(ListCustomFilters(store, "none", nullptr));
}

TEST(ModeList, RenameReplacesAndDeleteRemoves) {
  TempFolder dir;
  SettingsStore store(dir.file("s.ini"));
  QStringList a = FieldsOf(CustomFilterRecord::Defaults());
  QStringList b = a;
  b[3] = "42";
  WriteCustomFilter(store, "a", a);
  WriteCustomFilter(store, "b", b);
  RenameCustomFilter(store, "b", "a");  // silently replaces "a"
  FilterSlots slots;
  ASSERT_TRUE(LoadCustomFilter(store, "a", slots));
  EXPECT_EQ(slots.slot1.f[3], 42);
  // After the rename, only the new name remains.
  EXPECT_FALSE(store.Get(kCustomFilterSection, "b").has_value());
  DeleteCustomFilter(store, "a");
  // Back to the five built-ins and the working entry.
  EXPECT_EQ(ResizeModeList(store).size(), 6);
}

TEST(ModeList, ModeIndexOutsideTheListGivesThree) {
  // An index below 0, or equal to the count, becomes 3, while an index inside the list is kept. Of
  // 7 entries, IsNamedFilter holds for 5 but not for 4 or 7.
  EXPECT_EQ(ValidModeIndex(-1, 5), 3);
  EXPECT_EQ(ValidModeIndex(5, 5), 3);
  EXPECT_EQ(ValidModeIndex(4, 5), 4);
  EXPECT_TRUE(IsNamedFilter(5, 7));
  EXPECT_FALSE(IsNamedFilter(7, 7));
  EXPECT_FALSE(IsNamedFilter(4, 7));
}

}  // namespace
}  // namespace kelmarin
