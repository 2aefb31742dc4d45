/*
 * Exercises SettingsStore, an INI-style key store over one file. Sections and keys match without
 * regard to case, Set and Remove change memory, Flush writes the changes, and Reload reads the
 * file again. The tests cover escaping of awkward text and two stores sharing one file. They also
 * cover a failed write keeping its pending changes, and files that are not regular, too large or
 * hold too many sections, which are then never overwritten. Finally they cover tolerant parsing of
 * spaces, comments and garbage lines.
 */
#include "batch/settings_store.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QFile>

#include <QFileInfo>

#include "temp_folder.h"

namespace kelmarin {
namespace {

using testing::TempFolder;

TEST(SettingsStore, KeysAndSectionsIgnoreCase) {
  TempFolder dir;
  SettingsStore store(dir.file("s.ini"));
  store.Set("QVT", "MFn_Mode", "0");
  store.Set("QVT", "CRModeOn", "True");
  // Lookup finds the value whatever the case of the section or key name.
  EXPECT_EQ(store.Get("qvt", "Mfn_Mode", "x"), "0");
  EXPECT_EQ(store.Get("QVT", "CRModeON", "x"), "True");
  ASSERT_TRUE(store.Flush());
  SettingsStore again(dir.file("s.ini"));
  EXPECT_EQ(again.Get("QVT", "mfn_mode", "x"), "0");
  // After reload the section holds exactly the two keys that were set.
  EXPECT_EQ(again.Section("QVT")->size(), 2u);
}

TEST(SettingsStore, AwkwardKeysAndValuesRoundTrip) {
  TempFolder dir;
  // The key and value hold the separator, brackets, comment mark, backslash, line breaks and a
  // trailing space, and all of them must come back unchanged after Flush and a fresh read.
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
  // An empty value is kept as a key and read back as empty, not as the fallback.
  EXPECT_EQ(store.Get("QVT", "CommentStr", "x"), "");
}

TEST(SettingsStore, TwoProgramsKeepEachOthersKeys) {
  TempFolder dir;
  SettingsStore main_program(dir.file("s.ini"));
  SettingsStore customizer(dir.file("s.ini"));
  main_program.Set("QVT", "Quality", "70");
  customizer.Set("QVT", "MaxPixel", "2000");
  // The customizer flushes first; the later Flush from main_program must merge with the file
  // rather than replace it with its own older view, or MaxPixel would be lost.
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
  // Remove matches the key without regard to case, so "a" removes "A".
  store.Remove("CustomFilter", "a");
  ASSERT_TRUE(store.Flush());
  EXPECT_FALSE(SettingsStore(dir.file("s.ini")).Get("CustomFilter", "A").has_value());
  // The section went with its last key.
  QFile file(dir.file("s.ini"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The file is empty, so no header is written for a section that has no keys.
  EXPECT_EQ(file.readAll(), QByteArray());
}

TEST(SettingsStore, FailedWriteIsReportedAndLosesNothing) {
  TempFolder dir;
  // A plain file named blocker stands where the store's parent folder would be, so writing can
  // never succeed.
  dir.Write("blocker", "a file where a folder should be");
  SettingsStore store(dir.file("blocker/s.ini"));
  EXPECT_TRUE(store.error().isEmpty());  // a store that cannot exist yet is only empty
  store.Set("QVT", "Quality", "70");
  EXPECT_FALSE(store.Flush());
  // The change stays pending, so a later Flush can try again.
  EXPECT_TRUE(store.HasPending());
  EXPECT_EQ(store.Get("QVT", "Quality", "x"), "70");  // still in force in memory
}

TEST(SettingsStore, UnreadableStoreActsEmptyAndIsNotOverwritten) {
  TempFolder dir;
  QDir().mkdir(dir.file("s.ini"));  // a folder cannot be read as the store
  SettingsStore store(dir.file("s.ini"));
  // Reads fall back to the given default, and the section does not exist.
  EXPECT_EQ(store.Get("QVT", "Quality", "80"), "80");
  EXPECT_FALSE(store.Section("QVT").has_value());
  store.Set("QVT", "Quality", "70");
  // Flush refuses because the path could not be read as a store.
  EXPECT_FALSE(store.Flush());
}

TEST(SettingsStore, GarbageLinesAreIgnored) {
  TempFolder dir;
  dir.Write("s.ini",
            QByteArray("\x00\xff\xfe garbage\n[QVT]\nno separator here\nQuality=90\n=\n", 49));
  SettingsStore store(dir.file("s.ini"));
  EXPECT_EQ(store.Get("QVT", "Quality", "x"), "90");
  store.Set("QVT", "OptiCode", "0");
  // The flushed file still holds Quality, so skipping the bad lines did not lose the keys that
  // were parsed.
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(SettingsStore(dir.file("s.ini")).Get("QVT", "Quality", "x"), "90");
}

TEST(SettingsStore, OnlyRegularFilesAreRead) {
  TempFolder dir;
  QDir().mkdir(dir.file("folder.ini"));
  // mkfifo makes a named pipe, and opening it for reading would block until a writer appears.
  ASSERT_EQ(mkfifo(QFile::encodeName(dir.file("fifo.ini")).constData(), 0600), 0);
  struct Case {
    QString path;
    const char* reason;
  };
  for (const Case& c :
       {Case{"/dev/zero", "not a regular file"}, Case{dir.file("fifo.ini"), "not a regular file"},
        Case{dir.file("folder.ini"), "folder"}}) {
    SettingsStore store(c.path);  // neither reads forever nor waits for a writer
    // Reload reports failure and error() names the reason; reads then give defaults and Flush
    // refuses to write.
    EXPECT_FALSE(store.Reload()) << c.path.toStdString();
    EXPECT_TRUE(store.error().contains(c.reason)) << store.error().toStdString();
    EXPECT_EQ(store.Get("QVT", "Quality", "80"), "80");
    store.Set("QVT", "Quality", "70");
    EXPECT_FALSE(store.Flush());
  }
  SettingsStore missing(dir.file("none.ini"));
  // A file that does not exist yet is not an error: the store is simply empty.
  EXPECT_TRUE(missing.Reload());
  EXPECT_TRUE(missing.error().isEmpty());
}

TEST(SettingsStore, FilesAboveTheSizeLimitAreRefused) {
  TempFolder dir;
  QByteArray at_limit("[QVT]\nQuality=90\n;");
  // Padding with a comment line of x makes the file exactly kMaxFileSize bytes, which is still
  // accepted.
  at_limit.append(SettingsStore::kMaxFileSize - at_limit.size(), 'x');
  dir.Write("limit.ini", at_limit);
  SettingsStore fits(dir.file("limit.ini"));
  EXPECT_TRUE(fits.error().isEmpty());
  EXPECT_EQ(fits.Get("QVT", "Quality", "x"), "90");

  // One byte over the limit is refused.
  dir.Write("big.ini", at_limit + "x");
  SettingsStore big(dir.file("big.ini"));
  EXPECT_FALSE(big.Reload());
  EXPECT_TRUE(big.error().contains("4 MiB")) << big.error().toStdString();
  EXPECT_EQ(big.Get("QVT", "Quality", "x"), "x");
  big.Set("QVT", "Quality", "70");
  EXPECT_FALSE(big.Flush());  // what could not be read is never overwritten
  // The file keeps its size of kMaxFileSize + 1, so Flush did not touch it.
  EXPECT_EQ(QFileInfo(dir.file("big.ini")).size(), SettingsStore::kMaxFileSize + 1);
}

// Sections cost memory whatever they hold: a file with more than the
// programs could use is refused like one too large, and never overwritten.
TEST(SettingsStore, FilesWithTooManySectionsAreRefused) {
  TempFolder dir;
  QByteArray at_limit("[QVT]\nQuality=90\n");
  // Together with QVT this gives exactly kMaxSections distinct sections, the most that is
  // accepted.
  for (size_t i = 1; i < SettingsStore::kMaxSections; ++i)
    at_limit += "[S" + QByteArray::number(qulonglong(i)) + "]\n";
  at_limit += "[qvt]\nQuality=91\n";  // the same section again: not a new one
  dir.Write("limit.ini", at_limit);
  SettingsStore fits(dir.file("limit.ini"));
  EXPECT_TRUE(fits.error().isEmpty()) << fits.error().toStdString();
  // The later Quality=91 in the repeated section replaces the first value.
  EXPECT_EQ(fits.Get("QVT", "Quality", "x"), "91");

  QByteArray many = at_limit;
  // 280000 further distinct sections take the file past kMaxSections.
  for (int i = 0; i < 280000; ++i) many += "[T" + QByteArray::number(i) + "]\n";
  dir.Write("many.ini", many);
  SettingsStore refused(dir.file("many.ini"));
  EXPECT_FALSE(refused.Reload());
  EXPECT_TRUE(refused.error().contains("too many")) << refused.error().toStdString();
  EXPECT_EQ(refused.Get("QVT", "Quality", "x"), "x");
  refused.Set("QVT", "Quality", "70");
  EXPECT_FALSE(refused.Flush());
  // The refused file's bytes are unchanged.
  EXPECT_EQ(dir.Read("many.ini"), many);
}

TEST(SettingsStore, ManyKeysAreAllReadAndTheLastOfAKeyWins) {
  TempFolder dir;
  constexpr int kKeys = 40000;
  QByteArray text = "[QVT]\n";
  for (int i = 0; i < kKeys; ++i)
    text += "Key" + QByteArray::number(i) + "=" + QByteArray::number(i * 7) + "\n";
  text += "[CustomFilter]\nF=1\n[qvt]\nKEY5=again\n";
  dir.Write("s.ini", text);
  SettingsStore store(dir.file("s.ini"));
  const auto section = store.Section("QVT");
  ASSERT_TRUE(section);
  // KEY5 in the later [qvt] section updates Key5 rather than adding a key, so the count stays at
  // 40000.
  ASSERT_EQ(section->size(), size_t(kKeys));
  for (int i = 0; i < kKeys; ++i) {
    const auto& [key, value] = (*section)[size_t(i)];
    // Keys keep file order and their first spelling: at index 5 the name is still Key5 although
    // the last write spelled it KEY5.
    ASSERT_EQ(key, "Key" + QString::number(i));
    if (i != 5) {
      ASSERT_EQ(value, QString::number(i * 7)) << i;
    }
  }
  EXPECT_EQ(store.Get("Qvt", "key5", "x"),
            "again");  // same key, any case: one entry, the last value
  EXPECT_EQ(store.Get("CustomFilter", "f", "x"), "1");
  store.Remove("QVT", "Key0");
  // Removing the first key leaves lookup of the last key intact.
  EXPECT_EQ(store.Get("QVT", "Key39999", "x"), QString::number(39999 * 7));
  EXPECT_FALSE(store.Get("QVT", "Key0").has_value());
}

TEST(SettingsStore, SpacesAroundTheSeparatorAreNotPartOfKeyOrValue) {
  TempFolder dir;
  // The section header and key lines are indented, tabs surround one separator, one line ends in
  // CR LF, and one line is a comment starting with a semicolon.
  dir.Write("s.ini",
            "  [QVT]  \nQuality = 70\n\tCMethod\t=\t3 \r\n  CommentStr =\n  ; a comment\n"
            "FnPreFix=\\ a b\\ \n");
  SettingsStore store(dir.file("s.ini"));
  EXPECT_EQ(store.Get("QVT", "Quality", "x"), "70");
  EXPECT_EQ(store.Get("QVT", "CMethod", "x"), "3");
  EXPECT_EQ(store.Get("QVT", "CommentStr", "x"), "");
  EXPECT_EQ(store.Get("QVT", "FnPreFix", "x"), " a b ");  // escaped spaces stay
  // There are four keys; the comment line adds none.
  EXPECT_EQ(store.Section("QVT")->size(), 4u);
}

TEST(SettingsStore, SpacesAtTheEndsAndCommentMarksRoundTrip) {
  TempFolder dir;
  // Keys start with a space or a comment mark and values carry leading or trailing blanks, so the
  // store must escape them for them to survive the write.
  const std::pair<QString, QString> pairs[] = {
      {" lead", "  two  "}, {"#hash", "\t tab"}, {";semi", "x=y "}, {"plain", " "}};
  {
    SettingsStore store(dir.file("s.ini"));
    for (const auto& [k, v] : pairs) store.Set("CustomFilter", k, v);
    ASSERT_TRUE(store.Flush());
  }
  SettingsStore store(dir.file("s.ini"));
  for (const auto& [k, v] : pairs)
    EXPECT_EQ(store.Get("CustomFilter", k, "x"), v) << k.toStdString();
}

TEST(SettingsStore, FlushLeavesNoTemporaryFiles) {
  TempFolder dir;
  SettingsStore store(dir.file("s.ini"));
  store.Set("QVT", "A", "1");
  ASSERT_TRUE(store.Flush());
  // Listing hidden files as well shows that Flush leaves no temporary file beside the store.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"s.ini"});
}

}  // namespace
}  // namespace kelmarin
