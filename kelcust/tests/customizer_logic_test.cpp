// The customizer's settings without windows: loading with defaults and the
// special cases, saving in order with the store's value forms, reset, the
// two copies, the checks of OK and the clipboard-link window's store keys.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "batch/paths.h"
#include "batch/settings.h"
#include "batch/settings_store.h"
#include "customizer_settings.h"
#include "entry_checks.h"
#include "folder_browse.h"
#include "link_settings.h"
#include "option_lists.h"
#include "settings_copies.h"

namespace kelmarin {
namespace {

using Pairs = std::vector<std::pair<QString, QString>>;

// What saving the defaults writes, in order, written out by hand.
const Pairs kSavedDefaults = {
    {"OF_Mode", "1"},
    {"MFn_Mode", "1"},
    {"UserFolder", "<default>"},
    {"FnPreFix", "t_"},
    {"RenPreFixMode", "0"},
    {"FnPFPos", "0"},
    {"SF_Mode", "1"},
    {"SUserFolder", "<default>"},
    {"Quality", "80"},
    {"OptiCode", "1"},
    {"OptiHead", "1"},
    {"Progressive", "0"},
    {"GrayScale", "0"},
    {"SampFactCbX", "1"},
    {"SampFactCbY", "1"},
    {"SampFactCrX", "1"},
    {"SampFactCrY", "1"},
    {"CommentStr", ""},
    {"PreView", "1"},
    {"AODialog", "1"},
    {"DbgMode", "0"},
    {"MaxPixel", "1600"},
    {"MaxRate", "2"},
    {"FixWndSiz", "0"},
    {"FDMovCent", "0"},
    {"CRModeOn", "0"},
    {"CRCustVal", "0"},
    {"CRNoButton", "0"},
    {"CRNoToolbar", "0"},
    {"RappPath1", ""},
    {"EditMes", "1"},
    {"SaveMes", "1"},
    {"SeleStyle", "0"},
    {"AutoZoom", "0"},
    {"EUndo", "1"},
    {"MiniToolBar", "False"},
    {"StatusBar", "True"},
    {"PreSelOverSiz", "5"},
    {"PreSelOverWt", "4"},
    {"PreSelErr", "2"},
    {"RenListMode", "0"},
    {"fJPEGoSet", "True"},
    {"fJPEGSzSet", "False"},
    {"fJPEGSzFix", "False"},
    {"JPEGSz", "65536"},
    {"fJPEGSzKB", "True"},
    {"fExif", "False"},
    {"SizeResume", "False"},
    {"SavCompMes", "True"},
    {"DlgCustExt", "True"},
    {"AutoOrient", "True"},
    {"KeepICC", "True"},
    {"ToSRGB", "False"},
    {"KeepFileTime", "False"},
    {"SkipLarger", "False"},
    {"FastJpegLoad", "False"},
    {"MetadataPolicy", "0"},
};

// Each test gets a fresh temporary folder holding pics. DefaultFolder is that pics folder in the
// form PutEnPath returns, which is the form loaded folders are compared in.
class CustomizerLogic : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QString DefaultFolder() const { return PutEnPath(Path("pics")); }
  void SetUp() override { QDir(dir_.path()).mkpath("pics"); }

  QTemporaryDir dir_;
};

// An empty store loads default-constructed settings, except that both user folders take the
// default folder. Saving those settings writes kSavedDefaults key by key, in that order.
TEST_F(CustomizerLogic, SavingTheDefaultsWritesEveryKeyInOrderWithItsValueForm) {
  SettingsStore store(Path("s.ini"));
  const CustomizerSettings loaded = LoadCustomizerSettings(store, DefaultFolder());
  CustomizerSettings expected;
  expected.open_user_folder = expected.save_user_folder = DefaultFolder();
  EXPECT_EQ(loaded, expected);

  SaveCustomizerSettings(store, loaded);
  ASSERT_TRUE(store.Flush());
  Pairs want = kSavedDefaults;
  // <default> is replaced by the default folder because the temporary path changes on each run.
  for (auto& [key, value] : want)
    if (value == "<default>") value = DefaultFolder();
  // Read back through a new store, so only what reached the file is compared.
  EXPECT_EQ(SettingsStore(Path("s.ini")).Section(kMainSection), want);
}

// Every field gets a value other than its default, and loading what was saved must give the same
// settings.
TEST_F(CustomizerLogic, EverySettingSurvivesSavingAndLoading) {
  CustomizerSettings s;
  s.open_folder_mode = 4;
  s.open_user_folder = Path("pics");
  s.save_folder_mode = 0;
  s.save_user_folder = DefaultFolder();
  s.propose_save_name = false;
  s.name_prefix = "s_";
  s.prefix_after_name = 1;
  s.quality = 55;
  s.optimize_coding = s.optimize_header = s.subsample_cb_x = s.subsample_cb_y = s.subsample_cr_x =
      s.subsample_cr_y = false;
  s.progressive = s.grayscale = true;
  s.comment = "two\nlines";
  s.jpeg_preview = false;
  s.use_configured_jpeg = false;
  s.size_limit_on = s.size_limit_exact = true;
  s.size_limit = 1234567;
  s.size_limit_in_kb = false;
  s.keep_exif = true;
  s.open_dialog_at_start = s.ask_apply_pending = s.ask_save_changes = s.undo_enabled =
      s.tell_save_done = false;
  s.debug_log = s.auto_zoom = s.size_resume = true;
  s.batch_own_prefix = true;
  s.max_pixels = 3500;
  s.max_rate = 4;
  s.small_picture_policy = 3;
  s.overwrite_policy = 1;
  s.error_policy = 0;
  s.fixed_window_size = s.centre_file_dialog = s.selector_as_buttons = s.small_toolbar = true;
  s.status_bar = s.extended_file_dialog = false;
  s.link_mode = s.link_hides_batch_form = s.link_hides_buttons = s.link_hides_toolbar = true;
  s.linked_program = "/usr/bin/viewer";
  s.list_mode = 7;
  s.auto_orient = s.keep_profile = false;
  s.to_srgb = s.keep_file_time = s.skip_larger = s.FastJpegLoad = true;
  {
    SettingsStore store(Path("s.ini"));
    SaveCustomizerSettings(store, s);
    ASSERT_TRUE(store.Flush());
  }
  const SettingsStore store(Path("s.ini"));
  EXPECT_EQ(LoadCustomizerSettings(store, DefaultFolder()), s);
  // Key lookup ignores case: the key written as CRModeOn is found as CRModeON, and true is stored
  // as -1.
  EXPECT_EQ(store.Get(kMainSection, "CRModeON", "x"), "-1");  // the main program's spelling
  // The main program reads what the customizer wrote.
  ProgramSettings program;
  // The main program's own loader reads the same keys, and settings that are off show as 0 or
  // false.
  LoadProgramKeys(store, program);
  EXPECT_EQ(program.propose_save_name, 0);
  EXPECT_TRUE(program.link_mode);
  EXPECT_EQ(program.undo_enabled, 0);
  EXPECT_FALSE(program.status_bar);
  const PhotoSettings photo = LoadPhotoSettings(store);
  EXPECT_EQ(photo, (PhotoSettings{false, false, true, true, true, true}));
}

// Each case writes one key into an empty file and checks the loaded field. Out-of-range or
// unreadable values fall back: FnPFPos 2 or -1 gives 0, a blank or text Quality gives 80, and
// OF_Mode 7 gives 1. SF_Mode 3 is kept.
TEST_F(CustomizerLogic, StoredValuesLoadWithTheirDefaultsAndSpecialCases) {
  QDir(dir_.path()).mkpath("mine");
  struct Case {
    const char* key;
    const char* stored;
    std::function<bool(const CustomizerSettings&)> holds;
  };
  const QString mine = Path("mine");
  const QString fallback = DefaultFolder();
  const Case cases[] = {
      {"FnPFPos", "2", [](const auto& s) { return s.prefix_after_name == 0; }},
      {"FnPFPos", "1", [](const auto& s) { return s.prefix_after_name == 1; }},
      {"FnPFPos", "-1", [](const auto& s) { return s.prefix_after_name == 0; }},
      {"Quality", "", [](const auto& s) { return s.quality == 80; }},
      {"Quality", "abc", [](const auto& s) { return s.quality == 80; }},
      {"FnPreFix", "", [](const auto& s) { return s.name_prefix == "t_"; }},
      {"FnPreFix", "x-", [](const auto& s) { return s.name_prefix == "x-"; }},
      {"OF_Mode", "7", [](const auto& s) { return s.open_folder_mode == 1; }},
      {"SF_Mode", "3", [](const auto& s) { return s.save_folder_mode == 3; }},
      {"crmodeon", "-1", [](const auto& s) { return s.link_mode; }},
      {"MiniToolBar", "1", [](const auto& s) { return s.small_toolbar; }},
      {"StatusBar", "False", [](const auto& s) { return !s.status_bar; }},
      {"EUndo", "True", [](const auto& s) { return !!s.undo_enabled; }},
      {"EUndo", "0", [](const auto& s) { return !s.undo_enabled; }},
      {"MaxPixel", "50",
       [](const auto& s) { return s.max_pixels == 50; }},  // the window refuses it
      {"RenListMode", "3", [](const auto& s) { return s.list_mode == 3; }},
      {"UserFolder", "/no/such/folder",
       [=](const auto& s) { return s.open_user_folder == fallback; }},
      {"UserFolder", "", [=](const auto& s) { return s.open_user_folder == fallback; }},
      {"SUserFolder", "<mine>", [=](const auto& s) { return s.save_user_folder == mine; }},
  };
  for (const Case& c : cases) {
    // Removed each time, so no earlier case's key is left in the file.
    QFile::remove(Path("s.ini"));
    SettingsStore store(Path("s.ini"));
    // <mine> becomes the real folder, which exists, so the save folder keeps it. A missing or
    // empty UserFolder loads as the default folder.
    store.Set(kMainSection, c.key, QString::fromUtf8(c.stored).replace("<mine>", mine));
    EXPECT_TRUE(c.holds(LoadCustomizerSettings(store, fallback))) << c.key << "=" << c.stored;
  }
}

// DeleteAllSettings empties the main and custom filter sections and leaves any other section
// alone.
TEST_F(CustomizerLogic, DeletingAllSettingsEmptiesBothSectionsOnly) {
  SettingsStore store(Path("s.ini"));
  store.Set(kMainSection, "Quality", "50");
  store.Set(kMainSection, "Dir", "/x/");
  store.Set(kCustomFilterSection, "Mine", "0|1|100");
  store.Set("Other", "Keep", "1");
  ASSERT_TRUE(store.Flush());
  DeleteAllSettings(store);
  ASSERT_TRUE(store.Flush());
  const SettingsStore after(Path("s.ini"));
  EXPECT_EQ(after.Section(kMainSection), Pairs{});
  EXPECT_EQ(after.Section(kCustomFilterSection), Pairs{});
  EXPECT_EQ(after.Get("Other", "Keep", "gone"), "1");
}

// Revert returns to the last Commit, not to the load: 60 reverts to 80, and after committing 70,
// the value 75 reverts to 70.
TEST_F(CustomizerLogic, CopiesCommitAndRevert) {
  SettingsCopies copies(Path("s.ini"), DefaultFolder());
  copies.Load();
  copies.working().quality = 60;
  copies.Revert();
  EXPECT_EQ(copies.working().quality, 80);
  copies.working().quality = 70;
  copies.Commit();
  copies.working().quality = 75;
  copies.Revert();
  EXPECT_EQ(copies.working().quality, 70);
  EXPECT_EQ(copies.committed().quality, 70);
}

TEST_F(CustomizerLogic, AFailedSaveLosesNothingAndWritesNothingLater) {
  QDir(dir_.path()).mkpath("cfg");
  const QString path = Path("cfg/s.ini");
  SettingsCopies copies(path, DefaultFolder());
  copies.Load();
  copies.working().quality = 42;
  copies.Commit();
  // The store's folder gives way to a plain file: nothing can be written.
  ASSERT_TRUE(QDir(Path("cfg")).removeRecursively());
  // Opening the plain file creates it where the folder was, so writing into cfg fails.
  ASSERT_TRUE(QFile(Path("cfg")).open(QIODevice::WriteOnly));
  EXPECT_FALSE(copies.Save());
  EXPECT_EQ(copies.committed().quality, 42);
  // Reset deletes, fails to flush and skips Load, so the committed copy still holds 42.
  EXPECT_FALSE(copies.Reset());
  EXPECT_EQ(copies.committed().quality, 42);  // the reset did not happen

  ASSERT_TRUE(QFile::remove(Path("cfg")));
  ASSERT_TRUE(QDir(dir_.path()).mkpath("cfg"));
  // The failed reset's deletions must not ride along with a later write.
  {
    // Another store writes Dir. The Save that follows must leave Dir in the file beside Quality
    // 42.
    SettingsStore other(path);
    other.Set(kMainSection, "Dir", "/kept/");
    ASSERT_TRUE(other.Flush());
  }
  EXPECT_TRUE(copies.Save());
  const SettingsStore after(path);
  EXPECT_EQ(after.Get(kMainSection, "Quality", "x"), "42");
  EXPECT_EQ(after.Get(kMainSection, "Dir", "x"), "/kept/");
}

// Starts from a store with a non-default Quality and StatusBar. After Reset both copies equal the
// defaults, with the default folder as both user folders.
TEST_F(CustomizerLogic, ResetLoadsEveryDefault) {
  {
    SettingsStore store(Path("s.ini"));
    store.Set(kMainSection, "Quality", "50");
    store.Set(kMainSection, "StatusBar", "False");
    ASSERT_TRUE(store.Flush());
  }
  SettingsCopies copies(Path("s.ini"), DefaultFolder());
  copies.Load();
  ASSERT_EQ(copies.committed().quality, 50);
  ASSERT_TRUE(copies.Reset());
  CustomizerSettings defaults;
  defaults.open_user_folder = defaults.save_user_folder = DefaultFolder();
  EXPECT_EQ(copies.committed(), defaults);
  EXPECT_EQ(copies.working(), defaults);
}

// Only mode 2 asks for a folder. An empty folder gives the not-entered message and a missing one
// the not-found message. Modes 0 and 1 pass any text, and an existing folder passes in either
// form.
TEST_F(CustomizerLogic, UserFolderCheck) {
  struct Case {
    int mode;
    QString folder;
    const char* message_start;  // empty: passes
  };
  const Case cases[] = {
      {1, "", ""},
      {0, "/no/such/folder", ""},
      {2, "", "ユーザ指定のフォルダ名が入力されていません。\r\n「参照」ボタン"},
      {2, "/no/such/folder", "指定されたフォルダが存在しません。\r\n「参照」ボタン"},
      {2, Path("pics"), ""},
      {2, DefaultFolder(), ""},
  };
  for (const Case& c : cases) {
    const QString message = CheckUserFolder(c.mode, c.folder);
    EXPECT_TRUE(*c.message_start ? message.startsWith(QString::fromUtf8(c.message_start))
                                 : message.isEmpty())
        << c.mode << " " << c.folder.toStdString();
  }
  // The empty-folder message ends by pointing to the browse button.
  EXPECT_TRUE(
      CheckUserFolder(2, "").endsWith("「参照」ボタンを押して、フォルダを指定して下さい。"));
}

// With proposing off, any prefix passes. With it on, an empty prefix and each character not
// allowed in file names are refused.
TEST_F(CustomizerLogic, PrefixCheck) {
  EXPECT_EQ(CheckPrefix(false, ""), "");
  EXPECT_EQ(CheckPrefix(false, "a?b"), "");
  EXPECT_EQ(CheckPrefix(true, "t_"), "");
  EXPECT_EQ(CheckPrefix(true, ""),
            "ファイルの前に付ける文字（プリフィックス）が入力されていません。");
  for (const char* bad : {"a?b", "a/b", "a\\b", "a:b", "*", "\"", "<", ">", "|"}) {
    const QString message = CheckPrefix(true, bad);
    EXPECT_TRUE(message.startsWith(
        "ファイル名の前に付ける文字（プリフィックス）にファイル名に使えない文字"))
        << bad;
    // The refusal ends with the line that lists those characters.
    EXPECT_TRUE(message.endsWith("\r\n" + ForbiddenCharsLine())) << bad;
  }
}

// QualityBoxText keeps typed text whose value lies between 1 and 100 after rounding, and otherwise
// gives 80. So 100.4 is kept, 100.6 is not, and the spaces of " 70 " survive.
TEST_F(CustomizerLogic, QualityBox) {
  const std::pair<const char*, const char*> cases[] = {
      {"0", "80"},    {"101", "80"}, {"abc", "80"},    {"", "80"},         {"1", "1"},
      {"100", "100"}, {"55", "55"},  {" 70 ", " 70 "}, {"100.4", "100.4"}, {"100.6", "80"},
  };
  for (const auto& [typed, kept] : cases) EXPECT_EQ(QualityBoxText(typed), kept) << typed;
}

// CheckSizeBox accepts 500 to 50,000,000 bytes. In KB the number is multiplied by 1024: 48828 KB
// is 49,999,872 bytes, 48829 KB is 50,000,896 bytes and too large, and 0.5 KB is 512. Refused text
// keeps the current limit.
TEST_F(CustomizerLogic, SizeLimitBox) {
  struct Case {
    const char* text;
    bool kb;
    int32_t current;
    int32_t bytes;
    const char* message_start;  // empty: accepted
  };
  const char* small = "指定されたファイルサイズ小さすぎます。\r\n500 byte ～ 48828 KB";
  const char* large = "指定されたファイルサイズが大きすぎます。\r\n500 byte ～ 48828 KB";
  const char* nan = "ファイルサイズ上限設定入力欄に数値以外の文字が入力されています。\r\n正しい";
  const Case cases[] = {
      {"500", false, 65536, 500, ""},
      {"499", false, 65536, 65536, small},
      {"50000000", false, 65536, 50000000, ""},
      {"50000001", false, 65536, 65536, large},
      {"48828", true, 65536, 49999872, ""},
      {"48829", true, 65536, 65536, large},
      {"0.5", true, 65536, 512, ""},
      {"0.48", true, 65536, 65536, small},  // 491.52 bytes
      {"500.5", false, 65536, 500, ""},     // halves to even
      {"501.5", false, 65536, 502, ""},
      {"abc", true, 70000, 70000, nan},
      {"", false, 70000, 70000, nan},
      // A box left as shown keeps a limit that is no whole number of KB.
      {"68", true, 70000, 70000, ""},
      {"68.0", true, 70000, 69632, ""},
      // A limit already out of range is checked even when left as shown.
      {"100", false, 100, 100, small},
  };
  // Fractional bytes round half to even: 500.5 becomes 500 and 501.5 becomes 502.
  for (const Case& c : cases) {
    const SizeCheck check = CheckSizeBox(c.text, c.kb, c.current);
    EXPECT_EQ(check.bytes, c.bytes) << c.text;
    EXPECT_TRUE(*c.message_start ? check.message.startsWith(QString::fromUtf8(c.message_start))
                                 : check.message.isEmpty())
        << c.text;
  }
  // 70000 bytes show as 68 KB, since 70000 / 1024 = 68.36. Checking that text unchanged keeps
  // 70000, while 68.0 is taken as 69,632.
  EXPECT_EQ(SizeBoxText(70000, true), "68");
  EXPECT_EQ(SizeBoxText(70000, false), "70000");
}

// CheckBatchLimits accepts 100 to 3500 pixels and rates of 1 to 4, after rounding half to even. So
// 99.5 becomes 100, 3500.5 becomes 3500, 3500.6 becomes 3501 and 0.5 becomes 0.
TEST_F(CustomizerLogic, BatchLimits) {
  struct Case {
    const char* pixels;
    const char* rate;
    bool accepted;
  };
  const Case cases[] = {
      {"99", "2", false},     {"3501", "2", false},  {"100", "2", true},     {"3500", "2", true},
      {"1600", "0", false},   {"1600", "5", false},  {"1600", "1", true},    {"1600", "4", true},
      {"abc", "2", false},    {"1600", "", false},   {"99.5", "2", true},    {"3500.5", "2", true},
      {"3500.6", "2", false}, {"1600", "4.4", true}, {"1600", "0.5", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckBatchLimits(c.pixels, c.rate).has_value(), c.accepted)
        << c.pixels << " " << c.rate;
  // Surrounding spaces are allowed. 99.5 gives 100 and 3.6 gives 4.
  const auto limits = CheckBatchLimits(" 99.5 ", "3.6");
  ASSERT_TRUE(limits);
  EXPECT_EQ(limits->max_pixel, 100);
  EXPECT_EQ(limits->max_rate, 4);
}

// Each list covers the values 0 to count - 1 once, and a value outside that range shows the first
// row. The skip entry is last in the first two lists, so the value 3 gives rows 5 and 4.
TEST_F(CustomizerLogic, PolicyListsShowStoredValues) {
  // Each list offers every value of its policy once.
  for (auto [entries, count] :
       {std::pair{SmallPictureEntries(), 6}, {ExistingFileEntries(), 5}, {FailureEntries(), 3}}) {
    ASSERT_EQ(int(entries.size()), count);
    for (int v = 0; v < count; ++v) EXPECT_EQ(entries[size_t(EntryOf(entries, v))].value, v);
    EXPECT_EQ(EntryOf(entries, count), 0);
    EXPECT_EQ(EntryOf(entries, -1), 0);
  }
  EXPECT_EQ(EntryOf(SmallPictureEntries(), 3), 5);
  EXPECT_EQ(EntryOf(ExistingFileEntries(), 3), 4);
  EXPECT_EQ(EntryOf(FailureEntries(), 1), 2);
}

// The first function answers each dialog in turn with a code and a text that is cut at a NUL. Code
// 100 hands the shown location to the second function, and the next dialog starts at the folder it
// returns, or at the location itself when it returns nothing. Code -1 ends with the chosen folder
// plus a trailing slash.
TEST_F(CustomizerLogic, BrowsingThroughTheNewFolderDialog) {
  QStringList starts, locations;
  std::vector<FolderDialogResult> answers = {
      {100, QStringLiteral("/a/shown") + QChar(0) + "junk"},
      {100, "/b"},
      {-1, QStringLiteral("/c/chosen") + QChar(0) + "junk"},
  };
  size_t next = 0;
  const auto chosen = BrowseUserFolder(
      "/start",
      [&](const QString& from) {
        starts << from;
        return answers[next++];
      },
      [&](const QString& location) {
        locations << location;
        return location == "/a/shown" ? QStringLiteral("/a/shown/new") : QString();
      });
  EXPECT_EQ(chosen, "/c/chosen/");
  EXPECT_EQ(starts, QStringList({"/start", "/a/shown/new", "/b"}));
  EXPECT_EQ(locations, QStringList({"/a/shown", "/b"}));

  // Any other code, here 0, 101 or 5, ends with no folder.
  for (int code : {0, 101, 5}) {
    const auto left = BrowseUserFolder(
        "/start",
        [&](const QString&) {
          return FolderDialogResult{code, "/x"};
        },
        [](const QString&) { return QString(); });
    EXPECT_FALSE(left) << code;
  }
}

// An empty store gives no CRInit, method 0, MaxPixel 1024, mode 2 and a start value of 100 for
// method 0.
TEST_F(CustomizerLogic, LinkWindowReadsItsValuesStraightFromTheStore) {
  SettingsStore store(Path("s.ini"));
  LinkStoredValues v = ReadLinkValues(store);
  EXPECT_FALSE(v.initialised);
  EXPECT_EQ(v.method, 0);
  EXPECT_EQ(v.max_pixel, 1024);
  EXPECT_EQ(v.mode_no, 2);
  EXPECT_EQ(LinkStartValue(0, v), 100);

  // A stored CRInit of 0 still counts as initialised, and CMethod 12 falls back to 0.
  store.Set(kMainSection, "CRInit", "0");
  store.Set(kMainSection, "CMethod", "12");
  store.Set(kMainSection, "MaxPixel", "800");
  store.Set(kMainSection, "CV0", "150");
  store.Set(kMainSection, "CV3", "5000");
  store.Set(kMainSection, "CV4", "0");
  store.Set(kMainSection, "CV52", "900");
  v = ReadLinkValues(store);
  EXPECT_TRUE(v.initialised);
  EXPECT_EQ(v.method, 0);
  // Method 0's bar runs to 100 and method 3's to MaxPixel. Stored values are clamped into the bar
  // (150 to 100, 5000 to 800, 0 to 1), a missing CV5 starts at 100, and CV52 900 is lowered to
  // 800.
  EXPECT_EQ(LinkBarMaximum(0, v.max_pixel), 100);
  EXPECT_EQ(LinkBarMaximum(3, v.max_pixel), 800);
  EXPECT_EQ(LinkStartValue(0, v), 100);
  EXPECT_EQ(LinkStartValue(3, v), 800);  // lowered to MaxPixel
  EXPECT_EQ(LinkStartValue(4, v), 1);
  EXPECT_EQ(LinkStartValue(5, v), 100);
  EXPECT_EQ(LinkStartHeight(v), 800);
  // A MaxPixel outside its range, or unreadable, reads as 1024.
  for (const char* odd : {"50", "4000", "x"}) {
    store.Set(kMainSection, "MaxPixel", odd);
    EXPECT_EQ(ReadLinkValues(store).max_pixel, 1024) << odd;
  }
}

// With the bar at 30 in the range 1 to 100, a number in range moves the bar, with 12.5 truncated
// to 12. Empty, non-numeric or out-of-range text puts 30 back in the box.
TEST_F(CustomizerLogic, LinkBoxFollowsItsBarStrictly) {
  struct Case {
    const char* text;
    std::optional<int> move;
    std::optional<QString> replace;
  };
  const Case cases[] = {
      {"50", 50, std::nullopt},   {"12.5", 12, std::nullopt},  {"1", 1, std::nullopt},
      {"100", 100, std::nullopt}, {"", std::nullopt, "30"},    {"abc", std::nullopt, "30"},
      {"0", std::nullopt, "30"},  {"101", std::nullopt, "30"}, {"-", std::nullopt, "30"},
  };
  for (const Case& c : cases) {
    const LinkBoxStep step = OnLinkBoxChanged(c.text, 30, 1, 100);
    EXPECT_EQ(step.move_bar, c.move) << c.text;
    EXPECT_EQ(step.replace_text, c.replace) << c.text;
  }
}

// The list is four fixed entries, then the custom filter names in order without the |Filter| key,
// then one last entry. With no filters it has 5 entries.
TEST_F(CustomizerLogic, LinkModeListHoldsTheCustomFilters) {
  SettingsStore store(Path("s.ini"));
  store.Set(kCustomFilterSection, "|Filter|", "0");
  store.Set(kCustomFilterSection, "Crisp", "0|1|100");
  store.Set(kCustomFilterSection, "Soft", "1|1|50");
  const QStringList modes = LinkModeList(store);
  EXPECT_EQ(modes, QStringList({"【中品位】", "【高品位　ソフト】", "【高品位　一般】",
                                "【高品位　シャープ】", "Crisp", "Soft", "＝ カスタム設定 ＝"}));
  EXPECT_EQ(LinkModeIndex(5, modes.size()), 5);
  EXPECT_EQ(LinkModeIndex(6, modes.size()), 2);  // the working filter's entry is not chosen
  // A negative mode also gives entry 2.
  EXPECT_EQ(LinkModeIndex(-1, modes.size()), 2);
  SettingsStore empty(Path("none.ini"));
  EXPECT_EQ(LinkModeList(empty).size(), 5);
}

// WriteLinkChoice writes CMethod first and CRInit 1 last. It writes the method's own value key
// only when the choice's second field is set. Then method 5 adds CV52, and method 6 adds CV52 and
// the three colours.
TEST_F(CustomizerLogic, LinkChoiceWritesOnlyWhatItsMethodUses) {
  struct Case {
    LinkChoice choice;
    Pairs written;
  };
  const Case cases[] = {
      {{3, false, 640, 480, 1, 2, 3}, {{"CMethod", "3"}, {"CRInit", "1"}}},
      {{3, true, 640, 480, 1, 2, 3}, {{"CMethod", "3"}, {"CV3", "640"}, {"CRInit", "1"}}},
      {{5, true, 640, 480, 1, 2, 3},
       {{"CMethod", "5"}, {"CV5", "640"}, {"CV52", "480"}, {"CRInit", "1"}}},
      {{6, true, 640, 480, 1, 2, 3},
       {{"CMethod", "6"},
        {"CV6", "640"},
        {"CV52", "480"},
        {"B_Red", "1"},
        {"B_Green", "2"},
        {"B_Blue", "3"},
        {"CRInit", "1"}}},
  };
  for (const Case& c : cases) {
    // A fresh file for each case, so the section holds only this choice's keys.
    QFile::remove(Path("s.ini"));
    SettingsStore store(Path("s.ini"));
    WriteLinkChoice(store, c.choice);
    EXPECT_EQ(store.Section(kMainSection), c.written) << c.choice.method;
  }
}

}  // namespace
}  // namespace kelmarin
