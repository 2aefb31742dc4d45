/*
 * Tests the text helpers behind the settings forms and the choice of a destination folder. The
 * FormTexts tests turn numbers into labels and check typed text. Each check returns a value that
 * is 0 or empty when the text is refused, along with a message; the size-table check also gives
 * the row and field at fault. The Destination tests drive ChooseDestination through
 * ScriptedDialogs, which answers each dialog from a queue and records what was shown, so each test
 * states the whole dialog sequence and, where relevant, the settings left in the store.
 */
#include <gtest/gtest.h>

#include <deque>

#include "batch/destination.h"
#include "batch/folders.h"
#include "batch/form_texts.h"
#include "batch/settings.h"
#include "temp_folder.h"

namespace kelmarin {
namespace {

using testing::TempFolder;

// A size limit adds an arrow to the quality label. When the limit must be hit exactly, stars
// replace the number.
TEST(FormTexts, QualityAndResolutionLabels) {
  JpegSettings j;
  j.quality = 75;
  EXPECT_EQ(QualityLabel(j), "画質：75");
  j.size_limit_on = true;
  EXPECT_EQ(QualityLabel(j), "画質：75↓");
  j.size_limit_exact = true;
  EXPECT_EQ(QualityLabel(j), "画質：**");
  EXPECT_EQ(ResolutionLabel(true, 72, 72), "全ての画像を72x72dpiで保存する");
  EXPECT_EQ(ResolutionLabel(false, 72, 72), "元になる画像の解像度を引き継ぐ");
}

TEST(FormTexts, SizeLimitBox) {
  // With the kilobyte flag the box shows bytes divided by 1024, so 65536 bytes shows as 64.
  EXPECT_EQ(SizeLimitText(65536, true), "64");
  EXPECT_EQ(SizeLimitText(65536, false), "65536");
  // 0.5 KB is 512 bytes and is accepted. 0.4 KB is about 410 bytes and is refused as too small.
  EXPECT_EQ(SizeLimitFromText("0.5", true).bytes, 512);
  EXPECT_FALSE(SizeLimitFromText("0.4", true).bytes);  // 410 bytes
  EXPECT_TRUE(
      SizeLimitFromText("0.4", true).message.startsWith("指定されたファイルサイズ小さすぎます。"));
  // 48829 KB is 50000896 bytes and is refused, while 48828 KB, 49999872 bytes, is accepted.
  EXPECT_FALSE(SizeLimitFromText("48829", true).bytes);
  EXPECT_EQ(SizeLimitFromText("48828", true).bytes, 48828 * 1024);
  EXPECT_TRUE(SizeLimitFromText("abc", false).message.startsWith("ファイルサイズ上限設定入力欄"));
  EXPECT_EQ(SizeLimitFromText("500", false).bytes, 500);
}

TEST(FormTexts, ResolutionBoxesAndPrintedSize) {
  // Values 0 to 65535 pass. Non-numeric text and 65536 both give dpi 0, and 65536 also comes with
  // a message.
  EXPECT_EQ(CheckDpi("65535", true).dpi, 65535);
  EXPECT_EQ(CheckDpi("0", false).dpi, 0);
  EXPECT_EQ(CheckDpi("x", true).dpi, 0);
  EXPECT_FALSE(CheckDpi("65536", true).dpi);
  EXPECT_TRUE(CheckDpi("65536", false)
                  .message.startsWith("縦解像度に指定可能な範囲を超えた数値が入力されました。"));
  // 3200 pixels at 300 dpi is 10.666 inches, shown as 10.67, and 270.9 mm, rounded to 271. A dpi
  // of 0 gives a note instead.
  EXPECT_EQ(PrintedSizeLine(3200, 300), "271mm／ 10.67インチ");
  EXPECT_EQ(PrintedSizeLine(3200, 0), "※解像度情報がありません");
}

TEST(FormTexts, StartNumber) {
  // 998 passes, while 999999, negatives and non-numbers give 0.
  EXPECT_EQ(CheckStartNumber("998").number, 998);
  EXPECT_FALSE(CheckStartNumber("999999").number);
  EXPECT_FALSE(CheckStartNumber("-1").number);
  EXPECT_FALSE(CheckStartNumber("a").number);
}

// There are eight rows of tick, width, height and text. A width of 32737 is accepted, while 32738
// in row 2's height is refused with field 1. A height of 12.5 is refused because only whole
// numbers pass. Field 2 is a row's text and field 3 the separate text argument, each refused for a
// forbidden character. The second argument true comes back as text_position 1.
TEST(FormTexts, MultiSizeDialog) {
  std::array<SizeTableRowText, 8> rows;
  for (auto& r : rows) r = {false, "640", "480", "_x"};
  rows[0] = {true, "32737", "100", "_big"};
  rows[1] = {false, "0", "0", "_u"};  // an unticked row of 0 passes
  SizeTableCheck ok = CheckSizeTable(false, true, "_s", rows);
  ASSERT_TRUE(ok.table);
  EXPECT_EQ(ok.table->rows[0].width, 32737);
  EXPECT_EQ(ok.table->text_position, 1);
  rows[2].height = "32738";
  SizeTableCheck too_big = CheckSizeTable(false, true, "_s", rows);
  EXPECT_FALSE(too_big.table);
  EXPECT_EQ(too_big.row, 2);
  EXPECT_EQ(too_big.field, 1);
  rows[2].height = "12.5";
  EXPECT_FALSE(CheckSizeTable(false, false, "", rows).table);
  rows[2].height = "12";
  rows[5].text = "a/b";
  EXPECT_EQ(CheckSizeTable(false, false, "", rows).field, 2);
  rows[5].text = "_ok";
  EXPECT_EQ(CheckSizeTable(true, true, "a*", rows).field, 3);
}

// SaveRunLog adds a final newline. A path under a plain file fails with ok false and a fixed
// message.
TEST(FormTexts, SavingTheRunLog) {
  TempFolder dir;
  SavedLog ok = SaveRunLog(dir.file("KelmarinLog.txt"), "line");
  EXPECT_TRUE(ok.ok);
  EXPECT_EQ(dir.Read("KelmarinLog.txt"), "line\n");
  EXPECT_TRUE(ok.message.startsWith("連続縮小ログを次のファイルへ保存しました。\n\n"));
  dir.Write("blocker", "x");
  SavedLog bad = SaveRunLog(dir.file("blocker/log.txt"), "line");
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.message, "ログファイルの保存に失敗しました。");
}

// The folder dialog, the new-folder dialog and the same-folder dialog, each
// answering from a script.
struct ScriptedDialogs : DestinationDialogs {
  // Each dialog pops the front answer, so a test must queue at least as many answers as the
  // dialogs it expects: front on an empty deque is undefined.
  std::deque<FolderAnswer> folders;
  std::deque<std::optional<QString>> names;
  std::deque<std::optional<SameFolderAnswer>> same;
  // Each dialog adds one line here. The folder dialog gives its start, and the new-folder dialog
  // gives its location's last part. The same-folder dialog gives its create flag and name. A " !"
  // is added when a message came with the dialog.
  QStringList shown;
  FolderAnswer FolderDialog(const QString& start, const QString& prompt) override {
    shown << "folder " + start;
    // Every folder dialog is expected to carry the same prompt.
    EXPECT_EQ(prompt, "縮小した画像を保存するフォルダを指定して下さい。");
    FolderAnswer a = folders.front();
    folders.pop_front();
    return a;
  }
  std::optional<QString> NewFolderName(const QString& location, const QString& message) override {
    shown << "new " + QFileInfo(location).fileName() + (message.isEmpty() ? "" : " !");
    auto n = names.front();
    names.pop_front();
    return n;
  }
  std::optional<SameFolderAnswer> SameFolder(bool create, const QString& name,
                                             const QString& message) override {
    shown << QString("same %1 %2%3").arg(create).arg(name).arg(message.isEmpty() ? "" : " !");
    auto a = same.front();
    same.pop_front();
    return a;
  }
};

// Code -1 with a path is a chosen folder. The result gains a trailing separator and is also
// written to last.
TEST(Destination, ChosenFolder) {
  TempFolder dir;
  SettingsStore store(dir.file("s.ini"));
  ScriptedDialogs d;
  d.folders = {{-1, dir.path() + "out"}};
  QString last;
  auto dest = ChooseDestination(d, "/start", store, &last);
  ASSERT_TRUE(dest);
  EXPECT_FALSE(dest->same_folder);
  EXPECT_EQ(dest->fixed_folder, dir.path() + "out/");
  EXPECT_EQ(last, dir.path() + "out/");
}

// Code 100 asks for a new folder inside the given path. The first name has a forbidden character,
// so the name dialog comes again with a message. The second name is made, and the folder dialog
// reopens on it.
TEST(Destination, NewFolderThenChoose) {
  TempFolder dir;
  SettingsStore store(dir.file("s.ini"));
  ScriptedDialogs d;
  d.folders = {{100, dir.path().chopped(1)}, {-1, dir.path() + "made"}};
  d.names = {QString("bad?name"), QString("made")};
  auto dest = ChooseDestination(d, "/start", store, nullptr);
  ASSERT_TRUE(dest);
  EXPECT_TRUE(QFileInfo(dir.file("made")).isDir());
  EXPECT_EQ(d.shown,
            (QStringList{"folder /start", "new " + QFileInfo(dir.path().chopped(1)).fileName(),
                         "new " + QFileInfo(dir.path().chopped(1)).fileName() + " !",
                         "folder " + dir.path() + "made"}));
}

// When the path given for a new folder does not exist, no name is asked: the folder dialog reopens
// there, and code 0 ends with no destination.
TEST(Destination, NewFolderOnAMissingFolderJustReopens) {
  TempFolder dir;
  SettingsStore store(dir.file("s.ini"));
  ScriptedDialogs d;
  d.folders = {{100, dir.path() + "missing"}, {0, {}}};
  EXPECT_FALSE(ChooseDestination(d, "/start", store, nullptr));
  EXPECT_EQ(d.shown, (QStringList{"folder /start", "folder " + dir.path() + "missing"}));
}

// Code 101 chooses saving beside the sources. With nothing stored, the dialog first offers create
// off and the name resize. Cancelling it returns to the folder dialog. A name with a colon comes
// back with a message, and the accepted answer is stored in the QVT section.
TEST(Destination, SameFolderWithANewFolder) {
  TempFolder dir;
  SettingsStore store(dir.file("s.ini"));
  ScriptedDialogs d;
  d.folders = {{101, {}}, {101, {}}};
  d.same = {std::nullopt,  // キャンセル: the folder dialog again
            DestinationDialogs::SameFolderAnswer{true, "a:b"},
            DestinationDialogs::SameFolderAnswer{true, "small"}};
  auto dest = ChooseDestination(d, "/start", store, nullptr);
  ASSERT_TRUE(dest);
  EXPECT_TRUE(dest->same_folder);
  EXPECT_EQ(dest->new_folder_name, "small");
  EXPECT_EQ(store.Get("QVT", "SFS-Create", ""), "1");
  EXPECT_EQ(store.Get("QVT", "SFS-Name", ""), "small");
  EXPECT_EQ(d.shown, (QStringList{"folder /start", "same 0 resize", "folder /start",
                                  "same 0 resize", "same 1 a:b !"}));
}

// Modes 0 to 4 pick open, save, user save, documents and pictures. The trailing separator is
// dropped unless the folder is the root.
TEST(Destination, StartFolderByMode) {
  Folders f;
  f.Documents = "/home/u/Documents/";
  f.Pictures = "/home/u/Pictures/";
  StartFolders s{"/open/", "/uopen/", "/save/", "/usave/"};
  EXPECT_EQ(DestinationStartFolder(0, s, f), "/open");
  EXPECT_EQ(DestinationStartFolder(1, s, f), "/save");
  EXPECT_EQ(DestinationStartFolder(2, s, f), "/usave");
  EXPECT_EQ(DestinationStartFolder(3, s, f), "/home/u/Documents");
  EXPECT_EQ(DestinationStartFolder(4, s, f), "/home/u/Pictures");
  s.save = "/";
  EXPECT_EQ(DestinationStartFolder(1, s, f), "/");
}

}  // namespace
}  // namespace kelmarin
