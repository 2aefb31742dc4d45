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

struct Stored {
  TempFolder dir;
  SettingsStore store{dir.file("s.ini")};
  Stored& Set(const QString& key, const QString& value) {
    store.Set(kMainSection, key, value);
    return *this;
  }
};

TEST(Parse, IntegersAndBooleans) {
  EXPECT_EQ(ParseInt(" 80 "), 80);
  EXPECT_EQ(ParseInt("-1"), -1);
  EXPECT_EQ(ParseInt("007"), 7);
  EXPECT_FALSE(ParseInt("8x").has_value());
  EXPECT_FALSE(ParseInt("").has_value());
  EXPECT_FALSE(ParseInt("99999999999").has_value());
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
  int32_t got = key == "MaxPixel"   ? b.MaxPixel
                : key == "MaxRate"  ? b.MaxRate
                : key == "dpiX_Ren" ? b.dpiX_Ren
                : key == "CMethod"  ? b.CMethod
                : key == "B_Red"    ? b.B_Red
                : key == "Quality"  ? b.jpeg.Quality
                                    : -999;
  EXPECT_EQ(got, GetParam().expected) << GetParam().key << "=" << (GetParam().stored ? GetParam().stored : "(absent)");
}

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
  s.Set("Quality", "90").Set("Quality2", "55").Set("CommentStr2", "last");
  EXPECT_EQ(LoadReg_Ren(s.store, "t_", 0).jpeg.Quality, 90);
  s.Set("fJPEGoSet", "False");
  BatchSettings b = LoadReg_Ren(s.store, "t_", 0);
  EXPECT_EQ(b.jpeg.Quality, 55);
  EXPECT_EQ(b.jpeg.CommentStr, "last");
  Stored none;
  none.Set("Quality2", "55");
  EXPECT_EQ(LoadReg_Ren(none.store, "t_", 0).jpeg.Quality, 80);
}

TEST(LoadReg_Ren, AddedTextByPrefixMode) {
  Stored s;
  s.Set("FnPreFixRen", "small_");
  EXPECT_EQ(LoadReg_Ren(s.store, "t_", 0).AddedText, "t_");
  EXPECT_EQ(LoadReg_Ren(s.store, "t_", 1).AddedText, "small_");
}

TEST(LoadReg_Ren, SaveAndLoadRoundTrip) {
  Stored s;
  BatchSettings b;
  b.CMethod = 5;
  b.CV5 = 640;
  b.CV52 = 480;
  b.R_MkName = 2;
  b.AddedText = "web_";
  b.B_Red = 10;
  b.fFixDensity_Ren = true;
  b.dpiX_Ren = 300;
  b.SFS_Create = true;
  b.SFS_Name = "縮小";
  b.jpeg.Quality = 65;
  b.jpeg.fJPEGSzSet = true;
  b.jpeg.JPEGSz = 200000;
  SaveReg_Ren(s.store, b);
  ASSERT_TRUE(s.store.Flush());
  s.Set("fJPEGoSet", "False");
  BatchSettings back = LoadReg_Ren(SettingsStore(s.dir.file("s.ini")), "t_", 1);
  EXPECT_EQ(back.CMethod, 5);
  EXPECT_EQ(back.CV5, 640);
  EXPECT_EQ(back.CV52, 480);
  EXPECT_EQ(back.R_MkName, 2);
  EXPECT_EQ(back.AddedText, "web_");
  EXPECT_EQ(back.B_Red, 10);
  EXPECT_TRUE(back.fFixDensity_Ren);
  EXPECT_EQ(back.dpiX_Ren, 300);
  EXPECT_TRUE(back.SFS_Create);
  EXPECT_EQ(back.SFS_Name, "縮小");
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
  const RuleValueCase cases[] = {
      {{{"CV1", "2000"}}, 1, 1600, 0},                         // MaxPixel absent: 1600
      {{{"CV1", "2000"}, {"MaxPixel", "50"}}, 1, 1024, 0},     // MaxPixel out of range: 1024
      {{{"CV9", "1200"}, {"MaxPixel", "1000"}}, 9, 1000, 0},
      {{{"CV3", "1000"}, {"MaxPixel", "1000"}}, 3, 1000, 0},   // at the limit stays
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
    RuleValues(LoadReg_Ren(s.store, "t_", 0), v1, v2);
    EXPECT_EQ(v1, c.value1) << c.stored[0].first << "=" << c.stored[0].second;
    EXPECT_EQ(v2, c.value2) << c.stored[0].first << "=" << c.stored[0].second;
  }
}

TEST(RunSettingsFrom, StoredKeysGiveTheRunsStartingPoint) {
  Stored s;
  s.Set("CMethod", "5").Set("CV5", "640").Set("CV52", "480").Set("CV1", "300");
  s.Set("ModeNo", "7").Set("PreSelOverWt", "3").Set("AutoLevelAdj", "2").Set("B_Red", "10");
  s.Set("R_MkName", "2").Set("Quality", "65").Set("fFixDensity_Ren", "True").Set("dpiY_Ren", "300");
  CustomFilterRecord mine = CustomFilterRecord::Defaults();
  mine.f[CustomFilterRecord::kThreshold] = 42;
  WriteCustomFilter(s.store, "mine", FieldsOf(mine));
  ProgramSettings program;
  LoadProgramKeys(s.store, program);
  const BatchSettings batch = LoadReg_Ren(s.store, program.FnPreFix, program.RenPreFixMode);
  RunSettings run = RunSettingsFrom(s.store, batch, program, "/data/");
  EXPECT_EQ(run.rule, 5);
  EXPECT_EQ(run.value1, 640);
  EXPECT_EQ(run.value2, 480);
  EXPECT_EQ(run.mode, 3);  // 7 is beyond the list
  EXPECT_EQ(run.exists_policy, 3);
  EXPECT_EQ(run.auto_level, 2);
  EXPECT_EQ(run.margin.red, 10);
  EXPECT_EQ(run.naming_rule, 2);
  EXPECT_EQ(run.jpeg.Quality, 65);
  EXPECT_TRUE(run.fixed_dpi);
  EXPECT_EQ(run.dpi_y, 300);
  EXPECT_EQ(run.data_folder, "/data/");
  EXPECT_EQ(RunModeList(run.resize_modes).size(), 7);
  EXPECT_FALSE(run.resize_modes.named_filter);
  // A custom filter as the stored mode comes with its record.
  s.Set("ModeNo", "5");
  const RunSettings custom = RunSettingsFrom(s.store, LoadReg_Ren(s.store, "t_", 0), program, {});
  EXPECT_EQ(custom.mode, 5);
  ASSERT_TRUE(custom.resize_modes.named_filter);
  EXPECT_EQ(*custom.resize_modes.named_filter, mine);
  ChooseMode(run, s.store, 5);
  EXPECT_EQ(run.mode, 5);
  EXPECT_EQ(run.resize_modes.named_filter, custom.resize_modes.named_filter);
  EXPECT_EQ(s.store.Get(kCustomFilterSection, "|Filter|"), std::nullopt);  // the store is only read
  // Another rule brings its own stored values.
  ChooseRule(run, batch, 1);
  EXPECT_EQ(run.rule, 1);
  EXPECT_EQ(run.value1, 300);
  EXPECT_EQ(run.value2, 0);
}

TEST(StartUp, PixelLimitFromTheSettingsGoesToTheLibrary) {
  TempFolder app, data;
  const FolderLookup lookup{app.path(), app.path(), app.path(), data.path()};
  for (const auto& [stored, limit] : {std::pair{"5", 5}, {"0", 200}, {"10001", 200}, {"junk", 200}}) {
    Stored s;
    s.Set("MaxMegaPixels", stored);
    EXPECT_EQ(LoadSettingsAtStartUp(s.store, lookup).settings.MaxMegaPixels, limit) << stored;
    EXPECT_EQ(SetMaxPixels(0), limit) << stored;
  }
  SetMaxPixels(200);
}

TEST(SaveRuleValues, RuleTwelveWritesNoValue) {
  Stored s;
  BatchSettings b;
  b.CMethod = 12;
  SaveRuleValues(s.store, b);
  EXPECT_FALSE(s.store.Get(kMainSection, "CV12").has_value());
  EXPECT_FALSE(s.store.Get(kMainSection, "CV5").has_value());
  b.CMethod = 9;
  b.CV[9] = 512;
  SaveRuleValues(s.store, b);
  EXPECT_EQ(s.store.Get(kMainSection, "CV9", "x"), "512");
}

TEST(ProgramSettings, ListModeAndFileCopyAreAlwaysZero) {
  Stored s;
  s.Set("RenListMode", "1").Set("RenFileCopy", "1").Set("MFn_Mode", "0").Set("PreSelOverWt", "9");
  ProgramSettings p;
  LoadProgramKeys(s.store, p);
  EXPECT_EQ(p.RenListMode, 0);
  EXPECT_EQ(p.RenFileCopy, 0);
  EXPECT_EQ(p.Mfn_Mode, 0);  // written by the customizer in another case
  EXPECT_EQ(p.PreSelOverWt, 0);
  SaveProgramSettings(s.store, p);
  EXPECT_EQ(s.store.Get(kMainSection, "RenListMode", "x"), "0");
  EXPECT_EQ(s.store.Get(kMainSection, "RenFileCopy", "x"), "0");
}

TEST(ProgramSettings, ResumeValuesWrittenOnlyWhenBothFlagsAreSet) {
  Stored s;
  ProgramSettings p;
  p.SavPSc = 50;
  p.SizeResume = true;
  SaveProgramSettings(s.store, p);
  EXPECT_FALSE(s.store.Get(kMainSection, "SavPSc").has_value());
  p.fSizResume = true;
  SaveProgramSettings(s.store, p);
  EXPECT_EQ(s.store.Get(kMainSection, "SavPSc", "x"), "50");
  ProgramSettings back;
  LoadStartupKeys(s.store, back);
  EXPECT_EQ(back.SavPSc, 50);
  EXPECT_TRUE(back.fSizResume);
}

// After the customizer closed: the program's own changes made meanwhile
// stay, everything else comes from the store as the customizer left it.
TEST(ProgramSettings, ChangesMadeWhileTheCustomizerWasOpenAreKept) {
  ProgramSettings before;  // as stored when the customizer started
  before.SaveDir = "/old/";
  before.FFormat = 2;
  before.SizeResume = false;
  before.rBG_Red = 255;
  before.photo.AutoOrient = true;
  ProgramSettings mine = before;  // the program went on meanwhile
  mine.SaveDir = "/saved/here/";
  mine.FFormat = 1;
  mine.SizeResume = true;  // Ctrl+I
  ProgramSettings reloaded = before;  // what the customizer saved
  reloaded.rBG_Red = 10;
  reloaded.EditMes = 0;
  reloaded.photo.AutoOrient = false;
  const ProgramSettings merged = KeepChangedSince(before, mine, reloaded);
  EXPECT_EQ(merged.SaveDir, "/saved/here/");
  EXPECT_EQ(merged.FFormat, 1);
  EXPECT_TRUE(merged.SizeResume);
  EXPECT_EQ(merged.rBG_Red, 10);
  EXPECT_EQ(merged.EditMes, 0);
  EXPECT_FALSE(merged.photo.AutoOrient);
  // And the program's own values reach the store when it writes them.
  Stored s;
  SaveProgramSettings(s.store, merged);
  ProgramSettings back;
  LoadStartupKeys(s.store, back);
  LoadProgramKeys(s.store, back);
  EXPECT_EQ(back.SaveDir, "/saved/here/");
  EXPECT_EQ(back.FFormat, 1);
  EXPECT_TRUE(back.SizeResume);
}

TEST(ProgramSettings, SizeResumeTogglesSurviveTheExitWrite) {
  for (const bool on : {true, false}) {
    Stored s;
    s.Set("SizeResume", on ? "False" : "True");
    ProgramSettings p;
    LoadProgramKeys(s.store, p);
    p.SizeResume = on;  // Ctrl+I in the editor
    SaveProgramSettings(s.store, p);
    ProgramSettings back;
    LoadProgramKeys(s.store, back);
    EXPECT_EQ(back.SizeResume, on);
  }
}

}  // namespace
}  // namespace kelmarin
