/*
 * Tests how program and batch settings are read from and written to a SettingsStore. ParseInt and
 * ParseBool turn stored text into values, and LoadReg_Ren and SaveReg_Ren map the batch keys with
 * per-key fallbacks. RunSettingsFrom, ChooseMode and ChooseRule build and change a run's starting
 * point. Start-up hands the pixel limit to the library. ProgramSettings load, save and merge rules
 * keep the program's own changes made while the customizer was open.
 */
#include "batch/settings.h"

#include <gtest/gtest.h>

#include "batch/run_settings.h"
#include "batch/size_rules.h"
#include "batch/startup.h"
#include "temp_folder.h"
#include "zanto.h"

namespace kelmarin {
namespace {

using testing::TempFolder;

// Wraps a temporary folder with a store on s.ini; Set writes to kMainSection and returns itself so
// calls chain.
struct Stored {
  TempFolder dir;
  SettingsStore store{dir.file("s.ini")};
  Stored& Set(const QString& key, const QString& value) {
    store.Set(kMainSection, key, value);
    return *this;
  }
};

TEST(Parse, IntegersAndBooleans) {
  // Surrounding spaces are trimmed and leading zeros are allowed.
  EXPECT_EQ(ParseInt(" 80 "), 80);
  EXPECT_EQ(ParseInt("-1"), -1);
  EXPECT_EQ(ParseInt("007"), 7);
  EXPECT_FALSE(ParseInt("8x").has_value());
  EXPECT_FALSE(ParseInt("").has_value());
  // 99999999999 exceeds the 32-bit range, so it is refused rather than wrapped.
  EXPECT_FALSE(ParseInt("99999999999").has_value());
  // ParseBool matches True and false without regard to case, reads 0 as false and -1 as true, and
  // gives no value for other words.
  EXPECT_EQ(ParseBool("True"), true);
  EXPECT_EQ(ParseBool("false"), false);
  EXPECT_EQ(ParseBool("0"), false);
  EXPECT_EQ(ParseBool("-1"), true);
  EXPECT_FALSE(ParseBool("yes").has_value());
}

struct RangeCase {
  const char* key;
  const char* stored;  // nullptr: absent
  int32_t expected;
};

class BatchKeyRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(BatchKeyRange, FallsBackAsTheKeyTableSays) {
  Stored s;
  if (GetParam().stored) s.Set(GetParam().key, GetParam().stored);
  BatchSettings b = LoadReg_Ren(s.store, "t_", 0);
  const QString key = GetParam().key;
  // Unknown keys map to -999, so a misspelled case fails instead of passing.
  int32_t got = key == "MaxPixel"   ? b.max_pixels
                : key == "MaxRate"  ? b.max_rate
                : key == "dpiX_Ren" ? b.dpi_x
                : key == "CMethod"  ? b.size_rule
                : key == "B_Red"    ? b.margin_red
                : key == "Quality"  ? b.jpeg.quality
                                    : -999;
  EXPECT_EQ(got, GetParam().expected)
      << GetParam().key << "=" << (GetParam().stored ? GetParam().stored : "(absent)");
}

// Each key has its own fallback. Out-of-range MaxPixel gives 1024, while junk or absence gives
// 1600. MaxRate falls back to 2, and dpiX_Ren to 72 with 0 allowed. CMethod outside 0 to 11 gives
// 0, and Quality 0 gives 80. B_Red 256 is clamped to 255 rather than reset.
INSTANTIATE_TEST_SUITE_P(
    Keys, BatchKeyRange,
    ::testing::Values(RangeCase{"MaxPixel", nullptr, 1600}, RangeCase{"MaxPixel", "50", 1024},
                      RangeCase{"MaxPixel", "4000", 1024}, RangeCase{"MaxPixel", "3500", 3500},
                      RangeCase{"MaxPixel", "junk", 1600}, RangeCase{"MaxRate", "0", 2},
                      RangeCase{"MaxRate", "5", 2}, RangeCase{"MaxRate", "4", 4},
                      RangeCase{"dpiX_Ren", "70000", 72}, RangeCase{"dpiX_Ren", "-1", 72},
                      RangeCase{"dpiX_Ren", "0", 0}, RangeCase{"dpiX_Ren", "350", 350},
                      RangeCase{"CMethod", "12", 0}, RangeCase{"CMethod", "13", 0},
                      RangeCase{"CMethod", "-1", 0}, RangeCase{"CMethod", "11", 11},
                      RangeCase{"B_Red", "256", 255}, RangeCase{"B_Red", "0", 0},
                      RangeCase{"Quality", "0", 80}, RangeCase{"Quality", "100", 100}));

TEST(LoadReg_Ren, JpegStartSetFollowsFJPEGoSet) {
  Stored s;
  // fJPEGoSet is absent, so the unsuffixed Quality key is used.
  s.Set("Quality", "90").Set("Quality2", "55").Set("CommentStr2", "last");
  EXPECT_EQ(LoadReg_Ren(s.store, "t_", 0).jpeg.quality, 90);
  // With fJPEGoSet False, the keys ending in 2 are used instead.
  s.Set("fJPEGoSet", "False");
  BatchSettings b = LoadReg_Ren(s.store, "t_", 0);
  EXPECT_EQ(b.jpeg.quality, 55);
  EXPECT_EQ(b.jpeg.comment, "last");
  Stored none;
  none.Set("Quality2", "55");
  // Without fJPEGoSet the unsuffixed Quality is read, and since it is absent the default 80
  // applies even though Quality2 exists.
  EXPECT_EQ(LoadReg_Ren(none.store, "t_", 0).jpeg.quality, 80);
}

TEST(LoadReg_Ren, AddedTextByPrefixMode) {
  Stored s;
  s.Set("FnPreFixRen", "small_");
  // Prefix mode 0 takes the prefix passed in; mode 1 takes FnPreFixRen from the store.
  EXPECT_EQ(LoadReg_Ren(s.store, "t_", 0).added_text, "t_");
  EXPECT_EQ(LoadReg_Ren(s.store, "t_", 1).added_text, "small_");
}

TEST(LoadReg_Ren, SaveAndLoadRoundTrip) {
  Stored s;
  BatchSettings b;
  b.size_rule = 5;
  b.width_value = 640;
  b.height_value = 480;
  b.naming_rule = 2;
  b.added_text = "web_";
  b.margin_red = 10;
  b.fix_density = true;
  b.dpi_x = 300;
  b.same_folder_subfolder = true;
  b.subfolder_name = "縮小";
  b.jpeg.quality = 65;
  b.jpeg.size_limit_on = true;
  b.jpeg.size_limit = 200000;
  SaveReg_Ren(s.store, b);
  ASSERT_TRUE(s.store.Flush());
  s.Set("fJPEGoSet", "False");
  // A fresh store reads back what Flush wrote to the file.
  BatchSettings back = LoadReg_Ren(SettingsStore(s.dir.file("s.ini")), "t_", 1);
  EXPECT_EQ(back.size_rule, 5);
  EXPECT_EQ(back.width_value, 640);
  EXPECT_EQ(back.height_value, 480);
  EXPECT_EQ(back.naming_rule, 2);
  EXPECT_EQ(back.added_text, "web_");
  EXPECT_EQ(back.margin_red, 10);
  EXPECT_TRUE(back.fix_density);
  EXPECT_EQ(back.dpi_x, 300);
  EXPECT_TRUE(back.same_folder_subfolder);
  EXPECT_EQ(back.subfolder_name, "縮小");
  // The JPEG settings were written under the keys with suffix 2.
  EXPECT_EQ(LoadJpegSettings(s.store, "2"), b.jpeg);
  EXPECT_FALSE(s.store.Get(kMainSection, "Quality").has_value());  // only the "2" keys
}

struct RuleValueCase {
  std::vector<std::pair<const char*, const char*>> stored;
  int rule;
  int32_t value1, value2;
};

// The stored values come within the limits of the sliders whatever the store holds.
TEST(LoadReg_Ren, RuleValuesKeepTheirLimits) {
  // Each case sets CMethod to the rule, and RuleValues then gives the rule's stored values within
  // the slider limits. For example, CV0 300 with MaxRate 2 is capped at 200 but stays 300 with
  // MaxRate 4. Zero or negative values rise to 1, and junk in CV4 gives 100.
  const RuleValueCase cases[] = {
      {{{"CV1", "2000"}}, 1, 1600, 0},                      // MaxPixel absent: 1600
      {{{"CV1", "2000"}, {"MaxPixel", "50"}}, 1, 1024, 0},  // MaxPixel out of range: 1024
      {{{"CV9", "1200"}, {"MaxPixel", "1000"}}, 9, 1000, 0},
      {{{"CV3", "1000"}, {"MaxPixel", "1000"}}, 3, 1000, 0},  // at the limit stays
      {{{"CV0", "300"}, {"MaxRate", "2"}}, 0, 200, 0},
      {{{"CV0", "300"}, {"MaxRate", "4"}}, 0, 300, 0},
      {{{"CV0", "0"}}, 0, 1, 0},
      {{{"CV0", "-5"}}, 0, 1, 0},
      {{{"CV8", "-2147483648"}}, 8, 1, 0},
      {{{"CV5", "5000"}, {"CV52", "-3"}}, 5, 1600, 1},
      {{{"CV5", "0"}, {"CV52", "2147483647"}, {"MaxPixel", "3500"}}, 11, 1, 3500},
      {{{"CV4", "junk"}}, 4, 100, 0},
  };
  for (const RuleValueCase& c : cases) {
    Stored s;
    for (const auto& [key, value] : c.stored) s.Set(key, value);
    s.Set("CMethod", QString::number(c.rule));
    int32_t v1 = -1, v2 = -1;
    // v1 and v2 start at -1, so an output left unset shows up as a failure.
    RuleValues(LoadReg_Ren(s.store, "t_", 0), v1, v2);
    EXPECT_EQ(v1, c.value1) << c.stored[0].first << "=" << c.stored[0].second;
    EXPECT_EQ(v2, c.value2) << c.stored[0].first << "=" << c.stored[0].second;
  }
}

TEST(RunSettingsFrom, StoredKeysGiveTheRunsStartingPoint) {
  Stored s;
  s.Set("CMethod", "5").Set("CV5", "640").Set("CV52", "480").Set("CV1", "300");
  // ModeNo 7 lies past the end of the mode list, and PreSelOverWt 3 becomes the run's exists
  // policy.
  s.Set("ModeNo", "7").Set("PreSelOverWt", "3").Set("AutoLevelAdj", "2").Set("B_Red", "10");
  s.Set("R_MkName", "2").Set("Quality", "65").Set("fFixDensity_Ren", "True").Set("dpiY_Ren", "300");
  CustomFilterRecord mine = CustomFilterRecord::Defaults();
  mine.f[CustomFilterRecord::kThreshold] = 42;
  // Stores a custom filter named mine whose threshold differs from the defaults, so its record can
  // be told apart.
  WriteCustomFilter(s.store, "mine", FieldsOf(mine));
  ProgramSettings program;
  LoadProgramKeys(s.store, program);
  const BatchSettings batch = LoadReg_Ren(s.store, program.name_prefix, program.batch_own_prefix);
  RunSettings run = RunSettingsFrom(s.store, batch, program, "/data/");
  EXPECT_EQ(run.rule, 5);
  EXPECT_EQ(run.value1, 640);
  EXPECT_EQ(run.value2, 480);
  EXPECT_EQ(run.mode, 3);  // 7 is beyond the list
  EXPECT_EQ(run.exists_policy, 3);
  EXPECT_EQ(run.auto_level, 2);
  EXPECT_EQ(run.margin.red, 10);
  EXPECT_EQ(run.naming_rule, 2);
  EXPECT_EQ(run.jpeg.quality, 65);
  EXPECT_TRUE(run.fixed_dpi);
  EXPECT_EQ(run.dpi_y, 300);
  EXPECT_EQ(run.data_folder, "/data/");
  // The list holds seven modes, indices 0 to 6, which is why ModeNo 7 falls back.
  EXPECT_EQ(RunModeList(run.resize_modes).size(), 7);
  EXPECT_FALSE(run.resize_modes.named_filter);
  // A custom filter as the stored mode comes with its record.
  s.Set("ModeNo", "5");
  const RunSettings custom = RunSettingsFrom(s.store, LoadReg_Ren(s.store, "t_", 0), program, {});
  EXPECT_EQ(custom.mode, 5);
  // Mode 5 is the custom filter entry, so the run carries the record written earlier.
  ASSERT_TRUE(custom.resize_modes.named_filter);
  EXPECT_EQ(*custom.resize_modes.named_filter, mine);
  // ChooseMode switches the existing run to mode 5 and loads the same record.
  ChooseMode(run, s.store, 5);
  EXPECT_EQ(run.mode, 5);
  EXPECT_EQ(run.resize_modes.named_filter, custom.resize_modes.named_filter);
  EXPECT_EQ(s.store.Get(kCustomFilterSection, "|Filter|"), std::nullopt);  // the store is only read
  // Another rule brings its own stored values.
  ChooseRule(run, batch, 1);
  // Rule 1 takes CV1, which is 300, and has no second value.
  EXPECT_EQ(run.rule, 1);
  EXPECT_EQ(run.value1, 300);
  EXPECT_EQ(run.value2, 0);
}

TEST(StartUp, PixelLimitFromTheSettingsGoesToTheLibrary) {
  TempFolder app, data;
  const FolderLookup lookup{app.path(), app.path(), app.path(), data.path()};
  for (const auto& [stored, limit] :
       {std::pair{"5", 5}, {"0", 200}, {"10001", 200}, {"junk", 200}}) {
    // MaxMegaPixels 5 is accepted, while 0, 10001 and junk fall back to 200.
    Stored s;
    s.Set("MaxMegaPixels", stored);
    EXPECT_EQ(LoadSettingsAtStartUp(s.store, lookup).settings.max_megapixels, limit) << stored;
    // SetMaxPixels returns the limit that the start-up load passed to the library.
    EXPECT_EQ(SetMaxPixels(0), limit) << stored;
  }
  // Puts the library's limit back to 200, so later tests start from it.
  SetMaxPixels(200);
}

TEST(SaveRuleValues, RuleTwelveWritesNoValue) {
  Stored s;
  BatchSettings b;
  b.size_rule = 12;
  // Rule 12 has no value, so no CV key is written, neither CV12 nor any other.
  SaveRuleValues(s.store, b);
  EXPECT_FALSE(s.store.Get(kMainSection, "CV12").has_value());
  EXPECT_FALSE(s.store.Get(kMainSection, "CV5").has_value());
  b.size_rule = 9;
  b.rule_values[9] = 512;
  // For rule 9 the value comes from rule_values[9] and is stored under CV9.
  SaveRuleValues(s.store, b);
  EXPECT_EQ(s.store.Get(kMainSection, "CV9", "x"), "512");
}

TEST(ProgramSettings, ListModeAndFileCopyAreAlwaysZero) {
  Stored s;
  // Stores 1 for list mode and file copy, and an out-of-range 9 for the overwrite policy.
  s.Set("RenListMode", "1").Set("RenFileCopy", "1").Set("MFn_Mode", "0").Set("PreSelOverWt", "9");
  ProgramSettings p;
  LoadProgramKeys(s.store, p);
  EXPECT_EQ(p.list_mode, 0);
  EXPECT_EQ(p.copy_other_files, 0);
  EXPECT_EQ(p.propose_save_name, 0);  // written by the customizer in another case
  // PreSelOverWt 9 is out of range and loads as 0.
  EXPECT_EQ(p.overwrite_policy, 0);
  SaveProgramSettings(s.store, p);
  // Saving writes 0 back over the stored 1.
  EXPECT_EQ(s.store.Get(kMainSection, "RenListMode", "x"), "0");
  EXPECT_EQ(s.store.Get(kMainSection, "RenFileCopy", "x"), "0");
}

TEST(ProgramSettings, ResumeValuesWrittenOnlyWhenBothFlagsAreSet) {
  Stored s;
  ProgramSettings p;
  p.resume_percent = 50;
  p.size_resume = true;
  // size_resume alone is not enough, so SavPSc is not written.
  SaveProgramSettings(s.store, p);
  EXPECT_FALSE(s.store.Get(kMainSection, "SavPSc").has_value());
  p.size_resume_stored = true;
  // With size_resume_stored also true, resume_percent is written as SavPSc.
  SaveProgramSettings(s.store, p);
  EXPECT_EQ(s.store.Get(kMainSection, "SavPSc", "x"), "50");
  ProgramSettings back;
  LoadStartupKeys(s.store, back);
  EXPECT_EQ(back.resume_percent, 50);
  EXPECT_TRUE(back.size_resume_stored);
}

// After the customizer closed: the program's own changes made meanwhile
// stay, everything else comes from the store as the customizer left it.
TEST(ProgramSettings, ChangesMadeWhileTheCustomizerWasOpenAreKept) {
  ProgramSettings before;  // as stored when the customizer started
  before.last_save_folder = "/old/";
  before.save_format = 2;
  before.size_resume = false;
  before.background_red = 255;
  before.photo.auto_orient = true;
  ProgramSettings mine = before;  // the program went on meanwhile
  mine.last_save_folder = "/saved/here/";
  mine.save_format = 1;
  mine.size_resume = true;            // Ctrl+I
  ProgramSettings reloaded = before;  // what the customizer saved
  reloaded.background_red = 10;
  reloaded.ask_apply_pending = 0;
  reloaded.photo.auto_orient = false;
  // Fields that differ between before and mine are the program's own changes and win, and the rest
  // come from reloaded. last_save_folder changed from /old/ to /saved/here/ in mine and stays,
  // while background_red is 255 in both before and mine, so the customizer's 10 is taken.
  const ProgramSettings merged = KeepChangedSince(before, mine, reloaded);
  EXPECT_EQ(merged.last_save_folder, "/saved/here/");
  EXPECT_EQ(merged.save_format, 1);
  EXPECT_TRUE(merged.size_resume);
  EXPECT_EQ(merged.background_red, 10);
  // ask_apply_pending takes reloaded's 0, because mine left it as it was before.
  EXPECT_EQ(merged.ask_apply_pending, 0);
  EXPECT_FALSE(merged.photo.auto_orient);
  // And the program's own values reach the store when it writes them.
  Stored s;
  SaveProgramSettings(s.store, merged);
  ProgramSettings back;
  LoadStartupKeys(s.store, back);
  LoadProgramKeys(s.store, back);
  EXPECT_EQ(back.last_save_folder, "/saved/here/");
  EXPECT_EQ(back.save_format, 1);
  EXPECT_TRUE(back.size_resume);
}

TEST(ProgramSettings, SizeResumeTogglesSurviveTheExitWrite) {
  for (const bool on : {true, false}) {
    Stored s;
    // The store starts with the opposite value, so the test sees the toggle replace it.
    s.Set("SizeResume", on ? "False" : "True");
    ProgramSettings p;
    LoadProgramKeys(s.store, p);
    p.size_resume = on;  // Ctrl+I in the editor
    // The exit write must store the toggled size_resume, not keep the stored one.
    SaveProgramSettings(s.store, p);
    ProgramSettings back;
    LoadProgramKeys(s.store, back);
    EXPECT_EQ(back.size_resume, on);
  }
}

}  // namespace
}  // namespace kelmarin
