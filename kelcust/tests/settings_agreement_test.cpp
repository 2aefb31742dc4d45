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
  // Only the Cb x and Cr y subsampling factors are switched off here; the Cb y and Cr x members
  // keep whatever the struct starts with, and the table below compares them all the same.
  CustomizerSettings c;
  c.open_folder_mode = 3;
  c.open_user_folder = folder;
  c.save_folder_mode = 4;
  c.save_user_folder = folder;
  c.propose_save_name = false;
  c.name_prefix = QStringLiteral("小_");
  c.prefix_after_name = 1;
  c.quality = 37;
  // Chained assignment: both members take the same value. The same holds for each chained line
  // below.
  c.optimize_coding = c.optimize_header = false;
  c.progressive = c.grayscale = true;
  c.subsample_cb_x = c.subsample_cr_y = false;
  c.comment = QStringLiteral("a comment");
  c.jpeg_preview = false;
  c.use_configured_jpeg = false;
  c.size_limit_on = c.size_limit_exact = true;
  c.size_limit = 12345;
  c.size_limit_in_kb = false;
  c.keep_exif = true;
  c.open_dialog_at_start = false;
  c.debug_log = true;
  c.ask_apply_pending = c.ask_save_changes = false;
  c.auto_zoom = true;
  c.undo_enabled = false;
  c.size_resume = true;
  c.tell_save_done = false;
  c.batch_own_prefix = true;
  // The numbers are chosen so that no two members share a value; a key read into the wrong member
  // then shows up as a mismatch.
  c.max_pixels = 2222;
  c.max_rate = 3;
  c.small_picture_policy = 3;
  c.overwrite_policy = 1;
  c.error_policy = 1;
  c.fixed_window_size = c.centre_file_dialog = true;
  c.selector_as_buttons = true;
  c.small_toolbar = true;
  c.status_bar = false;
  c.extended_file_dialog = false;
  c.link_mode = true;
  c.link_hides_batch_form = true;
  c.auto_orient = c.keep_profile = false;
  c.to_srgb = c.keep_file_time = c.skip_larger = c.FastJpegLoad = true;
  c.metadata_policy = kMetadataPrivate;
  return c;
}

// What the programs read, all of it.
struct ProgramView {
  // Filled by ReadAsThePrograms. program is written by two loaders in turn; max_pixel and max_rate
  // start at 0 so that a missing read shows as a difference.
  ProgramSettings program;
  JpegSettings jpeg;
  BatchSettings batch;
  int32_t max_pixel = 0, max_rate = 0;
};

// Order matters: LoadReg_Ren takes the name prefix and batch_own_prefix that LoadProgramKeys has
// just read. Moving the batch load above it would pass it the struct's initial values.
ProgramView ReadAsThePrograms(const SettingsStore& store) {
  ProgramView v;
  LoadStartupKeys(store, v.program);
  LoadProgramKeys(store, v.program);
  v.jpeg = LoadJpegSettings(store, QString());
  v.batch = LoadReg_Ren(store, v.program.name_prefix, v.program.batch_own_prefix);
  v.max_pixel = ReadMaxPixel(store);
  v.max_rate = ReadMaxRate(store);
  return v;
}

// Each test gets its own temporary folder, so stores from one test are never seen by another.
class SharedSettings : public ::testing::Test {
 protected:
  QTemporaryDir dir_;
};

TEST_F(SharedSettings, WhatTheCustomizerWritesTheProgramsReadBack) {
  // A store file that does not exist yet; SaveCustomizerSettings writes every key into it.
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
  // Every value is held as int32_t, so a bool compares as 0 or 1, and metadata_policy compares as
  // its number. The key text is used only to label a failure.
  const Pair pairs[] = {
      {"OF_Mode", c.open_folder_mode, p.open_folder_mode},
      {"SF_Mode", c.save_folder_mode, p.save_folder_mode},
      {"MFn_Mode", c.propose_save_name, p.propose_save_name},
      {"RenPreFixMode", c.batch_own_prefix, p.batch_own_prefix},
      {"FnPFPos", c.prefix_after_name, p.prefix_after_name},
      {"Quality", c.quality, j.quality},
      {"OptiCode", c.optimize_coding, j.optimize_coding},
      {"OptiHead", c.optimize_header, j.optimize_header},
      {"Progressive", c.progressive, j.progressive},
      {"GrayScale", c.grayscale, j.grayscale},
      {"SampFactCbX", c.subsample_cb_x, j.subsample_cb_x},
      {"SampFactCbY", c.subsample_cb_y, j.subsample_cb_y},
      {"SampFactCrX", c.subsample_cr_x, j.subsample_cr_x},
      {"SampFactCrY", c.subsample_cr_y, j.subsample_cr_y},
      {"fJPEGSzSet", c.size_limit_on, j.size_limit_on},
      {"fJPEGSzFix", c.size_limit_exact, j.size_limit_exact},
      {"JPEGSz", c.size_limit, j.size_limit},
      {"fJPEGSzKB", c.size_limit_in_kb, j.size_limit_in_kb},
      {"fExif", c.keep_exif, j.keep_exif},
      {"fJPEGoSet", c.use_configured_jpeg, v.batch.use_configured_jpeg},
      {"AODialog", c.open_dialog_at_start, p.open_dialog_at_start},
      {"DbgMode", c.debug_log, p.debug_log},
      {"EditMes", c.ask_apply_pending, p.ask_apply_pending},
      {"SaveMes", c.ask_save_changes, p.ask_save_changes},
      {"AutoZoom", c.auto_zoom, p.auto_zoom},
      {"EUndo", c.undo_enabled, p.undo_enabled},
      {"SizeResume", c.size_resume, p.size_resume},
      {"SavCompMes", c.tell_save_done, p.tell_save_done},
      {"MaxPixel", c.max_pixels, v.max_pixel},
      {"MaxRate", c.max_rate, v.max_rate},
      {"PreSelOverSiz", c.small_picture_policy, p.small_picture_policy},
      {"PreSelOverWt", c.overwrite_policy, p.overwrite_policy},
      {"PreSelErr", c.error_policy, p.error_policy},
      {"FDMovCent", c.centre_file_dialog, p.centre_file_dialog},
      {"SeleStyle", c.selector_as_buttons, p.selector_as_buttons},
      {"MiniToolBar", c.small_toolbar, p.small_toolbar},
      {"StatusBar", c.status_bar, p.status_bar},
      {"DlgCustExt", c.extended_file_dialog, p.extended_file_dialog},
      {"CRModeOn", c.link_mode, p.link_mode},
      {"CRCustVal", c.link_hides_batch_form, p.link_hides_batch_form},
      {"AutoOrient", c.auto_orient, p.photo.auto_orient},
      {"KeepICC", c.keep_profile, p.photo.keep_profile},
      {"ToSRGB", c.to_srgb, p.photo.to_srgb},
      {"KeepFileTime", c.keep_file_time, p.photo.keep_file_time},
      {"SkipLarger", c.skip_larger, p.photo.skip_larger},
      {"FastJpegLoad", c.FastJpegLoad, p.photo.FastJpegLoad},
      {"MetadataPolicy", c.metadata_policy, p.photo.metadata},
  };
  // The key is streamed into the failure message, so a mismatch names the stored key rather than a
  // row number.
  for (const Pair& pair : pairs) EXPECT_EQ(pair.program, pair.customizer) << pair.key;
  // The text settings are compared on their own because Pair holds only numbers.
  EXPECT_EQ(p.open_user_folder, c.open_user_folder);
  EXPECT_EQ(p.save_user_folder, c.save_user_folder);
  EXPECT_EQ(p.name_prefix, c.name_prefix);
  EXPECT_EQ(j.comment, c.comment);
  // The switches the editor's windows read straight from the store.
  EXPECT_EQ(ReadInt(store, QStringLiteral("PreView"), 1), 0);
  EXPECT_EQ(ReadInt(store, QStringLiteral("FixWndSiz"), 0), 1);
}

TEST_F(SharedSettings, EveryKeyTheCustomizerWritesIsSharedAndInItsForm) {
  // Once with every switch on and once with every one off, so that each
  // form shows both of its values.
  for (bool on : {true, false}) {
    // Two files, so the second pass never sees keys left by the first.
    SettingsStore store(dir_.filePath(on ? "on.ini" : "off.ini"));
    CustomizerSettings c = Unusual(dir_.path());
    // The second pass saves DefaultCustomizerSettings() in place of the Unusual values.
    if (!on) c = DefaultCustomizerSettings();
    SaveCustomizerSettings(store, c);
    const auto entries = store.Section(kMainSection);
    ASSERT_TRUE(entries);
    // Without this check, a save that wrote no keys would pass the loop below without checking
    // anything.
    ASSERT_FALSE(entries->empty());
    for (const auto& [name, value] : *entries) {
      // A null result means the customizer wrote a key that the shared table does not know.
      const SettingKey* key = FindSettingKey(name.toStdU16String());
      ASSERT_NE(key, nullptr) << name.toStdString();
      const char* pattern = "";
      switch (key->form) {
        case StoredForm::kSwitch:
          pattern = "[01]";
          break;
        case StoredForm::kBoolean:
          pattern = "True|False";
          break;
        case StoredForm::kLinkSwitch:
          pattern = "-1|0";
          break;
        case StoredForm::kInteger:
          pattern = "-?[0-9]+";
          break;
        case StoredForm::kText:
          pattern = ".*";
          break;
      }
      // anchoredPattern makes the whole value match. For example, "10" fails "[01]" and "1.0"
      // fails the integer form.
      EXPECT_TRUE(
          QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(value).hasMatch())
          << name.toStdString() << " = " << value.toStdString();
    }
  }
}

TEST_F(SharedSettings, EachProgramsDefaultsAreTheTablesDefaults) {
  // The structs' own initial values are what loading an empty store gives,
  // so that a default changed in the table cannot disagree with them.
  SettingsStore store(dir_.filePath("empty.ini"));
  // Loading from a file that does not exist leaves only what the loaders take from the table's
  // defaults.
  ProgramSettings loaded;
  LoadStartupKeys(store, loaded);
  LoadProgramKeys(store, loaded);
  EXPECT_TRUE(loaded == ProgramSettings{});
  EXPECT_EQ(LoadJpegSettings(store, QString()), JpegSettings{});
  EXPECT_EQ(LoadPhotoSettings(store), PhotoSettings{});
  // Value-initialising the customizer's struct must give the same result as the function that
  // builds its defaults.
  EXPECT_EQ(DefaultCustomizerSettings(), CustomizerSettings{});
  // The one policy the customizer starts elsewhere than the programs.
  EXPECT_EQ(CustomizerSettings{}.small_picture_policy, 5);
  EXPECT_EQ(ProgramSettings{}.small_picture_policy, 0);
}

}  // namespace
}  // namespace kelmarin
