#include <gtest/gtest.h>

#include "batch/settings.h"
#include "temp_folder.h"
#include "tools/custom_filters.h"
#include "tools/filter_kernel.h"

namespace kelmarin {
namespace {

using testing::TempFolder;

TEST(KernelText, SharpKernel) {
  FilterKernel k;
  ASSERT_TRUE(ParseKernelText("{{ 0 0 0 0 0}}{{ 0-1-1-1 0}}{{ 0-114-1 0}}{{ 0-1-1-1 0}}{{ 0 0 0 0 0}}////", k));
  EXPECT_EQ(k.k[12], 14);
  for (int i : {6, 7, 8, 11, 13, 16, 17, 18}) EXPECT_EQ(k.k[size_t(i)], -1) << i;
  EXPECT_EQ(k.divisor, 6);
  EXPECT_TRUE(InnerRingIsZero(k));
}

TEST(KernelText, StopsAtTheEndMark) {
  FilterKernel k;
  ASSERT_TRUE(ParseKernelText("{{ 0 0 0 0 0}}{{ 0 1 2 1 0}}{{ 0 213 2 0}}{{ 0 1 2 1 0}}{{ 0 0 0 0 0}}//{{99}}", k));
  EXPECT_EQ(k.k[12], 13);
  EXPECT_EQ(k.divisor, 25);
}

TEST(KernelText, MalformedTextLeavesTheKernel) {
  FilterKernel k;
  k.k[0] = 7;
  const FilterKernel before = k;
  for (const char* bad : {"{{ 0 0 0 0}}{{ 0 1 2 1 0}}{{ 0 2 9 2 0}}{{ 0 1 2 1 0}}{{ 0 0 0 0 0}}////",  // a cell short
                          "{{ 0 0 0 0 0}}{{ 0 1 2 1 0}}{{ 0 2 9 2 0}}{{ 0 1 2 1 0}}{{ 0 0 0 0 0 0}}////",
                          "{{ 0 0 0 0 0}}{{ 0 x 2 1 0}}{{ 0 2 9 2 0}}{{ 0 1 2 1 0}}{{ 0 0 0 0 0}}////", ""}) {
    EXPECT_FALSE(ParseKernelText(bad, k)) << bad;
    EXPECT_EQ(k, before);
  }
}

TEST(KernelText, OuterRingNeedsTheFullWindow) {
  FilterKernel k;
  ASSERT_TRUE(ParseKernelText("{{ 0 0 0 0 1}}{{ 0 1 2 1 0}}{{ 0 2 9 2 0}}{{ 0 1 2 1 0}}{{ 0 0 0 0 0}}////", k));
  EXPECT_FALSE(InnerRingIsZero(k));
}

struct CorrectionCase {
  int32_t base, q;
  int64_t sw, sh, tw, th;
  int32_t expected;
};

TEST(StrengthCorrection, FollowsTheReduction) {
  for (CorrectionCase c : {CorrectionCase{50, 40, 100, 100, 100, 100, 30},   // not reduced: 130 %
                           {50, 40, 100, 100, 200, 200, 30},                 // enlarged counts as 1
                           {50, 40, 1000000, 1000000, 1, 1, 70},             // reduced to a point
                           {90, 50, 4000, 3000, 2000, 1500, 90},             // r = 0.5
                           {90, 0, 4000, 3000, 100, 75, 90},                 // no correction
                           {50, 40, 4000, 3000, 800, 600, 62}}) {            // r = 0.2: 62
    EXPECT_EQ(StrengthCorrection(c.base, c.q, c.sw, c.sh, c.tw, c.th), c.expected)
        << c.base << " " << c.q << " " << c.tw;
  }
}

TEST(CustomFilters, StoredTextOfTheDefaultsLoadsSlotZero) {
  TempFolder dir;
  SettingsStore store(dir.file("s.ini"));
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
  EXPECT_EQ(slots.slot1.f[2], 150);  // leading zeros as typed
  EXPECT_EQ(slots.slot1.f[3], 0);
  EXPECT_EQ(slots.slot1.f[34], 0);
  EXPECT_FALSE(LoadCustomFilter(store, "absent", slots));
  store.Set(kCustomFilterSection, "empty", "");
  EXPECT_FALSE(LoadCustomFilter(store, "empty", slots));
  EXPECT_EQ(ReadStoredField("a|b", 1), "b");
  EXPECT_EQ(ReadStoredField("a|b", 2), "0");
}

TEST(CustomFilters, WriteKeepsFieldsAsTypedAndNormalisesTheFlag) {
  TempFolder dir;
  SettingsStore store(dir.file("s.ini"));
  QStringList fields = FieldsOf(CustomFilterRecord::Defaults());
  fields[2] = "0100";
  fields[30] = "-1";
  WriteCustomFilter(store, "mine", fields);
  const QString stored = store.Get(kCustomFilterSection, "mine", "");
  EXPECT_EQ(ReadStoredField(stored, 2), "0100");
  EXPECT_EQ(ReadStoredField(stored, 30), "1");
  EXPECT_EQ(stored.count(u'|'), 34);
}

TEST(ModeList, EmptySectionListsTheBuiltInsAndTheWorkingFilter) {
  TempFolder dir;
  SettingsStore store(dir.file("s.ini"));
  QStringList modes = ResizeModeList(store);
  QStringList expected = BuiltInModeNames();
  expected << "＝ カスタム設定 ＝";
  EXPECT_EQ(modes, expected);
  EXPECT_EQ(store.Get(kCustomFilterSection, "|Filter|", "x"), "0");
}

TEST(ModeList, StoredFiltersFollowTheBuiltIns) {
  TempFolder dir;
  SettingsStore store(dir.file("s.ini"));
  WriteCustomFilter(store, "くっきり", FieldsOf(CustomFilterRecord::Defaults()));
  WriteCustomFilter(store, "soft", FieldsOf(CustomFilterRecord::Defaults()));
  store.Set(kCustomFilterSection, "zero", "0");  // never a filter
  QStringList modes = ResizeModeList(store);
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
  EXPECT_FALSE(store.Get(kCustomFilterSection, "b").has_value());
  DeleteCustomFilter(store, "a");
  EXPECT_EQ(ResizeModeList(store).size(), 6);
}

TEST(ModeList, ModeIndexOutsideTheListGivesThree) {
  EXPECT_EQ(ValidModeIndex(-1, 5), 3);
  EXPECT_EQ(ValidModeIndex(5, 5), 3);
  EXPECT_EQ(ValidModeIndex(4, 5), 4);
  EXPECT_TRUE(IsNamedFilter(5, 7));
  EXPECT_FALSE(IsNamedFilter(7, 7));
  EXPECT_FALSE(IsNamedFilter(4, 7));
}

}  // namespace
}  // namespace kelmarin
