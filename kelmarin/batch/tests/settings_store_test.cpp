#include "batch/settings_store.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace kelmarin {
namespace {

using testing::TempFolder;

TEST(SettingsStore, KeysAndSectionsIgnoreCase) {
  TempFolder dir;
  SettingsStore store(dir.file("s.ini"));
  store.Set("QVT", "MFn_Mode", "0");
  store.Set("QVT", "CRModeOn", "True");
  EXPECT_EQ(store.Get("qvt", "Mfn_Mode", "x"), "0");
  EXPECT_EQ(store.Get("QVT", "CRModeON", "x"), "True");
  ASSERT_TRUE(store.Flush());
  SettingsStore again(dir.file("s.ini"));
  EXPECT_EQ(again.Get("QVT", "mfn_mode", "x"), "0");
  EXPECT_EQ(again.Section("QVT")->size(), 2u);
}

TEST(SettingsStore, AwkwardKeysAndValuesRoundTrip) {
  TempFolder dir;
  const QString key = "フィルタ=名前[1];";
  const QString value = "a=b\\c\nline two\r\n ";
  {
    SettingsStore store(dir.file("s.ini"));
    store.Set("CustomFilter", key, value);
    store.Set("QVT", "CommentStr", "");
    ASSERT_TRUE(store.Flush());
  }
  SettingsStore store(dir.file("s.ini"));
  EXPECT_EQ(store.Get("CustomFilter", key, "x"), value);
  EXPECT_EQ(store.Get("QVT", "CommentStr", "x"), "");
}

TEST(SettingsStore, TwoProgramsKeepEachOthersKeys) {
  TempFolder dir;
  SettingsStore main_program(dir.file("s.ini"));
  SettingsStore customizer(dir.file("s.ini"));
  main_program.Set("QVT", "Quality", "70");
  customizer.Set("QVT", "MaxPixel", "2000");
  ASSERT_TRUE(customizer.Flush());
  ASSERT_TRUE(main_program.Flush());
  SettingsStore fresh(dir.file("s.ini"));
  EXPECT_EQ(fresh.Get("QVT", "Quality", "x"), "70");
  EXPECT_EQ(fresh.Get("QVT", "MaxPixel", "x"), "2000");
  // The program sees the customizer's values once it reloads.
  main_program.Reload();
  EXPECT_EQ(main_program.Get("QVT", "MaxPixel", "x"), "2000");
}

TEST(SettingsStore, RemoveDeletesTheKey) {
  TempFolder dir;
  SettingsStore store(dir.file("s.ini"));
  store.Set("CustomFilter", "A", "1|2");
  ASSERT_TRUE(store.Flush());
  store.Remove("CustomFilter", "a");
  ASSERT_TRUE(store.Flush());
  EXPECT_FALSE(SettingsStore(dir.file("s.ini")).Get("CustomFilter", "A").has_value());
}

TEST(SettingsStore, FailedWriteIsReportedAndLosesNothing) {
  TempFolder dir;
  dir.Write("blocker", "a file where a folder should be");
  SettingsStore store(dir.file("blocker/s.ini"));
  store.Set("QVT", "Quality", "70");
  EXPECT_FALSE(store.Flush());
  EXPECT_TRUE(store.HasPending());
  EXPECT_EQ(store.Get("QVT", "Quality", "x"), "70");  // still in force in memory
}

TEST(SettingsStore, UnreadableStoreActsEmptyAndIsNotOverwritten) {
  TempFolder dir;
  QDir().mkdir(dir.file("s.ini"));  // a folder cannot be read as the store
  SettingsStore store(dir.file("s.ini"));
  EXPECT_EQ(store.Get("QVT", "Quality", "80"), "80");
  EXPECT_FALSE(store.Section("QVT").has_value());
  store.Set("QVT", "Quality", "70");
  EXPECT_FALSE(store.Flush());
}

TEST(SettingsStore, GarbageLinesAreIgnored) {
  TempFolder dir;
  dir.Write("s.ini", QByteArray("\x00\xff\xfe garbage\n[QVT]\nno separator here\nQuality=90\n=\n", 49));
  SettingsStore store(dir.file("s.ini"));
  EXPECT_EQ(store.Get("QVT", "Quality", "x"), "90");
  store.Set("QVT", "OptiCode", "0");
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(SettingsStore(dir.file("s.ini")).Get("QVT", "Quality", "x"), "90");
}

TEST(SettingsStore, FlushLeavesNoTemporaryFiles) {
  TempFolder dir;
  SettingsStore store(dir.file("s.ini"));
  store.Set("QVT", "A", "1");
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"s.ini"});
}

}  // namespace
}  // namespace kelmarin
