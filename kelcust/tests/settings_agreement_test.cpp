// The customizer and the programs on one store: every key the customizer
// writes is stored in the shared table's form and read back by the engine's
// loaders (which the editor, the batch run and the multi-size program use) as
// the value the customizer meant.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>

#include "batch/settings.h"
#include "batch/settings_schema.h"
#include "batch/settings_store.h"
#include "customizer_settings.h"

namespace kelmarin {
namespace {

// Every value away from its default and from the others, within its range.
CustomizerSettings Unusual(const QString& folder) {
  CustomizerSettings c;
  c.OF_Mode = 3;
  c.UserFolder = folder;
  c.SF_Mode = 4;
  c.SUserFolder = folder;
  c.MFn_Mode = false;
  c.FnPreFix = QStringLiteral("小_");
  c.FnPFPos = 1;
  c.Quality = 37;
  c.OptiCode = c.OptiHead = false;
  c.Progressive = c.GrayScale = true;
  c.SampFactCbX = c.SampFactCrY = false;
  c.CommentStr = QStringLiteral("a comment");
  c.PreView = false;
  c.fJPEGoSet = false;
  c.fJPEGSzSet = c.fJPEGSzFix = true;
  c.JPEGSz = 12345;
  c.fJPEGSzKB = false;
  c.fExif = true;
  c.AODialog = false;
  c.DbgMode = true;
  c.EditMes = c.SaveMes = false;
  c.AutoZoom = true;
  c.EUndo = false;
  c.SizeResume = true;
  c.SavCompMes = false;
  c.RenPreFixMode = true;
  c.MaxPixel = 2222;
  c.MaxRate = 3;
  c.PreSelOverSiz = 3;
  c.PreSelOverWt = 1;
  c.PreSelErr = 1;
  c.FixWndSiz = c.FDMovCent = true;
  c.SeleStyle = true;
  c.MiniToolBar = true;
  c.StatusBar = false;
  c.DlgCustExt = false;
  c.CRModeOn = true;
  c.CRCustVal = true;
  c.AutoOrient = c.KeepICC = false;
  c.ToSRGB = c.KeepFileTime = c.SkipLarger = c.FastJpegLoad = true;
  return c;
}

// What the programs read, all of it.
struct ProgramView {
  ProgramSettings program;
  JpegSettings jpeg;
  BatchSettings batch;
  int32_t max_pixel = 0, max_rate = 0;
};

ProgramView ReadAsThePrograms(const SettingsStore& store) {
  ProgramView v;
  LoadStartupKeys(store, v.program);
  LoadProgramKeys(store, v.program);
  v.jpeg = LoadJpegSettings(store, QString());
  v.batch = LoadReg_Ren(store, v.program.FnPreFix, v.program.RenPreFixMode);
  v.max_pixel = ReadMaxPixel(store);
  v.max_rate = ReadMaxRate(store);
  return v;
}

class SharedSettings : public ::testing::Test {
 protected:
  QTemporaryDir dir_;
};

TEST_F(SharedSettings, WhatTheCustomizerWritesTheProgramsReadBack) {
  SettingsStore store(dir_.filePath("s.ini"));
  const CustomizerSettings c = Unusual(dir_.path());
  SaveCustomizerSettings(store, c);
  const ProgramView v = ReadAsThePrograms(store);
  const ProgramSettings& p = v.program;
  const JpegSettings& j = v.jpeg;

  // The customizer's member and the program's, side by side, as numbers.
  struct Pair {
    const char* key;
    int32_t customizer, program;
  };
  const Pair pairs[] = {
      {"OF_Mode", c.OF_Mode, p.OF_Mode},
      {"SF_Mode", c.SF_Mode, p.SF_Mode},
      {"MFn_Mode", c.MFn_Mode, p.Mfn_Mode},
      {"RenPreFixMode", c.RenPreFixMode, p.RenPreFixMode},
      {"FnPFPos", c.FnPFPos, p.FnPFPos},
      {"Quality", c.Quality, j.Quality},
      {"OptiCode", c.OptiCode, j.OptiCode},
      {"OptiHead", c.OptiHead, j.OptiHead},
      {"Progressive", c.Progressive, j.Progressive},
      {"GrayScale", c.GrayScale, j.GrayScale},
      {"SampFactCbX", c.SampFactCbX, j.SampFactCbX},
      {"SampFactCbY", c.SampFactCbY, j.SampFactCbY},
      {"SampFactCrX", c.SampFactCrX, j.SampFactCrX},
      {"SampFactCrY", c.SampFactCrY, j.SampFactCrY},
      {"fJPEGSzSet", c.fJPEGSzSet, j.fJPEGSzSet},
      {"fJPEGSzFix", c.fJPEGSzFix, j.fJPEGSzFix},
      {"JPEGSz", c.JPEGSz, j.JPEGSz},
      {"fJPEGSzKB", c.fJPEGSzKB, j.fJPEGSzKB},
      {"fExif", c.fExif, j.fExif},
      {"fJPEGoSet", c.fJPEGoSet, v.batch.fJPEGoSet},
      {"AODialog", c.AODialog, p.AODialog},
      {"DbgMode", c.DbgMode, p.DbgMode},
      {"EditMes", c.EditMes, p.EditMes},
      {"SaveMes", c.SaveMes, p.SaveMes},
      {"AutoZoom", c.AutoZoom, p.AutoZoom},
      {"EUndo", c.EUndo, p.EUndo},
      {"SizeResume", c.SizeResume, p.SizeResume},
      {"SavCompMes", c.SavCompMes, p.SavCompMes},
      {"MaxPixel", c.MaxPixel, v.max_pixel},
      {"MaxRate", c.MaxRate, v.max_rate},
      {"PreSelOverSiz", c.PreSelOverSiz, p.PreSelOverSiz},
      {"PreSelOverWt", c.PreSelOverWt, p.PreSelOverWt},
      {"PreSelErr", c.PreSelErr, p.PreSelErr},
      {"FDMovCent", c.FDMovCent, p.FDMovCent},
      {"SeleStyle", c.SeleStyle, p.SeleStyle},
      {"MiniToolBar", c.MiniToolBar, p.MiniToolBar},
      {"StatusBar", c.StatusBar, p.StatusBar},
      {"DlgCustExt", c.DlgCustExt, p.DlgCustExt},
      {"CRModeOn", c.CRModeOn, p.CRModeON},
      {"CRCustVal", c.CRCustVal, p.CRCustVal},
      {"AutoOrient", c.AutoOrient, p.photo.AutoOrient},
      {"KeepICC", c.KeepICC, p.photo.KeepICC},
      {"ToSRGB", c.ToSRGB, p.photo.ToSRGB},
      {"KeepFileTime", c.KeepFileTime, p.photo.KeepFileTime},
      {"SkipLarger", c.SkipLarger, p.photo.SkipLarger},
      {"FastJpegLoad", c.FastJpegLoad, p.photo.FastJpegLoad},
  };
  for (const Pair& pair : pairs) EXPECT_EQ(pair.program, pair.customizer) << pair.key;
  EXPECT_EQ(p.UserFolder, c.UserFolder);
  EXPECT_EQ(p.SUserFolder, c.SUserFolder);
  EXPECT_EQ(p.FnPreFix, c.FnPreFix);
  EXPECT_EQ(j.CommentStr, c.CommentStr);
  // The switches the editor's windows read straight from the store.
  EXPECT_EQ(ReadInt(store, QStringLiteral("PreView"), 1), 0);
  EXPECT_EQ(ReadInt(store, QStringLiteral("FixWndSiz"), 0), 1);
}

TEST_F(SharedSettings, EveryKeyTheCustomizerWritesIsSharedAndInItsForm) {
  // Once with every switch on and once with every one off, so that each
  // form shows both of its values.
  for (bool on : {true, false}) {
    SettingsStore store(dir_.filePath(on ? "on.ini" : "off.ini"));
    CustomizerSettings c = Unusual(dir_.path());
    if (!on) c = DefaultCustomizerSettings();
    SaveCustomizerSettings(store, c);
    const auto entries = store.Section(kMainSection);
    ASSERT_TRUE(entries);
    ASSERT_FALSE(entries->empty());
    for (const auto& [name, value] : *entries) {
      const SettingKey* key = FindSettingKey(name.toStdU16String());
      ASSERT_NE(key, nullptr) << name.toStdString();
      const char* pattern = "";
      switch (key->form) {
        case StoredForm::kSwitch: pattern = "[01]"; break;
        case StoredForm::kBoolean: pattern = "True|False"; break;
        case StoredForm::kLinkSwitch: pattern = "-1|0"; break;
        case StoredForm::kInteger: pattern = "-?[0-9]+"; break;
        case StoredForm::kText: pattern = ".*"; break;
      }
      EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(value).hasMatch())
          << name.toStdString() << " = " << value.toStdString();
    }
  }
}

TEST_F(SharedSettings, EachProgramsDefaultsAreTheTablesDefaults) {
  // The structs' own initial values are what loading an empty store gives,
  // so that a default changed in the table cannot disagree with them.
  SettingsStore store(dir_.filePath("empty.ini"));
  ProgramSettings loaded;
  LoadStartupKeys(store, loaded);
  LoadProgramKeys(store, loaded);
  EXPECT_TRUE(loaded == ProgramSettings{});
  EXPECT_EQ(LoadJpegSettings(store, QString()), JpegSettings{});
  EXPECT_EQ(LoadPhotoSettings(store), PhotoSettings{});
  EXPECT_EQ(DefaultCustomizerSettings(), CustomizerSettings{});
  // The one policy the customizer starts elsewhere than the programs.
  EXPECT_EQ(CustomizerSettings{}.PreSelOverSiz, 5);
  EXPECT_EQ(ProgramSettings{}.PreSelOverSiz, 0);
}

}  // namespace
}  // namespace kelmarin
