// The batch run's shared dialogs, driven by their control names: which
// answer each button gives, what the boxes accept, and what is written.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include "batch/destination.h"
#include "batch/multi_size.h"
#include "batch/paths.h"
#include "batch/settings.h"
#include "batch/settings_store.h"
#include "testing/window_driving.h"
#include "widgets/batch_resolution_dialog.h"
#include "widgets/bmp_options_dialog.h"
#include "widgets/destination_windows.h"
#include "widgets/jpeg_options_dialog.h"
#include "widgets/modal_exec.h"
#include "widgets/multi_size_dialog.h"
#include "widgets/overwrite_dialog.h"
#include "widgets/picture_problem_dialog.h"
#include "widgets/picture_resolution_dialog.h"
#include "widgets/run_log_window.h"
#include "widgets/same_folder_dialog.h"
#include "widgets/scripted_dialogs.h"

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kelmarin {
namespace {

// These four helpers fetch a dialog control by its object name, each as the widget type the tests
// drive.
QPushButton* Button(QWidget& w, const char* name) {
  return Find<QPushButton>(w, QString::fromLatin1(name));
}
QLineEdit* Box(QWidget& w, const char* name) {
  return Find<QLineEdit>(w, QString::fromLatin1(name));
}
QCheckBox* Tick(QWidget& w, const char* name) {
  return Find<QCheckBox>(w, QString::fromLatin1(name));
}
QRadioButton* Option(QWidget& w, const char* name) {
  return Find<QRadioButton>(w, QString::fromLatin1(name));
}

// Types into a box as the user does: the text, then the focus leaves it.
void TypeAndLeave(QLineEdit* box, const QString& text) {
  // The dialogs check a box's value when focus leaves it, as BatchResolutionDialog does at 462.
  // Sending FocusOut directly runs that check without moving real focus.
  box->setText(text);
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(box, &out);
}

// The same list of refused characters ends the messages of the overwrite rename, the size table's
// folder text and the destination folder names.
const QString kForbidden = QStringLiteral("\\、/、:、*、?、\"、<、>、| は使えません。");

// ----- OverWriteMsg -----

OverwriteFacts Facts() {
  // The 640x480 size reappears in Label4 as "(640x480x24)".
  OverwriteFacts f;
  f.target = QStringLiteral("/out/t_a.jpg");
  f.output_name = QStringLiteral("t_a.jpg");
  f.new_width = 640;
  f.new_height = 480;
  return f;
}

// Every case must close the dialog as Accepted with its own answer. No case may carry a new name
// or open an input box or a message.
TEST(OverwriteDialog, EachButtonGivesItsAnswer) {
  const struct {
    const char* button;
    OverwriteAnswer::Button answer;
  } cases[] = {{"OverwriteAllButton", OverwriteAnswer::OverwriteAll},
               {"OverwriteButton", OverwriteAnswer::Overwrite},
               {"SkipButton", OverwriteAnswer::Skip},
               {"SkipAllButton", OverwriteAnswer::SkipAll},
               {"StopButton", OverwriteAnswer::Stop}};
  for (const auto& c : cases) {
    ScriptedDialogs dialogs;
    OverwriteDialog dialog(Facts(), dialogs);
    dialog.show();
    Button(dialog, c.button)->click();
    EXPECT_FALSE(dialog.isVisible()) << c.button;
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.answer().button, c.answer) << c.button;
    EXPECT_TRUE(dialog.answer().new_name.isEmpty());
    // asked() records every input box and message raised through dialogs, so zero means the button
    // answered directly.
    EXPECT_EQ(dialogs.asked().size(), 0);
  }
}

TEST(OverwriteDialog, TheNewNameIsAskedUntilItIsUsable) {
  ScriptedDialogs dialogs;
  OverwriteDialog dialog(Facts(), dialogs);
  EXPECT_EQ(dialog.objectName(), u"OverWriteMsg");
  EXPECT_EQ(dialog.windowTitle(), u"ファイルの上書きの確認");
  // There is no close button, and reject() is ignored below, so the buttons are the only way to
  // close the dialog.
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(Button(dialog, "RenameButton")->isDefault());
  EXPECT_EQ(Find<QLabel>(dialog, QStringLiteral("Label1"))->text(),
            QStringLiteral("/out/t_a.jpgは\n既に存在しています。"));
  EXPECT_EQ(Find<QLabel>(dialog, QStringLiteral("Label4"))->text(),
            QStringLiteral("ピクセル数：(640x480x24)"));
  dialog.show();
  // reject() is what Esc triggers, and the dialog stays shown after it.
  dialog.reject();  // Esc: no way out but the buttons
  EXPECT_TRUE(dialog.isVisible());

  // An empty answer and a cancelled input box go back to the dialog.
  dialogs.QueueInput(QString());
  Button(dialog, "RenameButton")->click();
  dialogs.QueueInput(std::nullopt);
  Button(dialog, "RenameButton")->click();
  EXPECT_TRUE(dialog.isVisible());
  // A forbidden character is refused and asked again.
  dialogs.QueueInput(QStringLiteral("a?b.jpg"));
  dialogs.QueueInput(QStringLiteral("t_a_2.jpg"));
  Button(dialog, "RenameButton")->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.answer().button, OverwriteAnswer::Rename);
  EXPECT_EQ(dialog.answer().new_name, u"t_a_2.jpg");
  const QString prompt = QStringLiteral("input: 新しいファイル名(&N)");
  // Three clicks give five entries. Two prompts come from the empty and cancelled attempts. Then a
  // prompt, the refusal and a prompt come from the third click.
  EXPECT_EQ(
      dialogs.asked(),
      (QStringList{prompt, prompt, prompt,
                   QStringLiteral("ファイル名に使えない文字が含まれています。\n") + kForbidden,
                   prompt}));
  EXPECT_EQ(dialogs.messages().back().icon, MessageIcon::Exclamation);
  EXPECT_EQ(dialogs.unexpected(), 0);
}

TEST(OverwriteDialog, TheExistingFileIsDescribed) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("x.bin"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // A size of 1,234,567 bytes shows that the size line groups thousands with commas.
  f.write(QByteArray(1234567, 'x'));
  f.close();
  const QDateTime when(QDate(2023, 4, 5), QTime(6, 7, 8));
  // The time is set on a second open, after the content has been written and closed. This way the
  // earlier write cannot move the modification time checked at 217.
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
  f.close();
  // The file is not a picture, so the first line is checked only by its prefix.
  const QStringList lines = ExistingFileText(path).split(u'\n');
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("ピクセル数：")));
  EXPECT_EQ(lines[1], QStringLiteral("ファイルサイズ：1,234,567byte"));
  EXPECT_EQ(lines[2], QStringLiteral("更新日時：2023/04/05 06:07:08"));
}

// ----- CErrMsgForm -----

TEST(PictureProblemDialog, SmallPictureButtonsGiveTheRunsAnswers) {
  // Each case sets AllCheck to its own value. Its state passes through as apply_to_all whichever
  // button closes the dialog, including Skip and Stop.
  const struct {
    const char* button;
    bool tick;
    SmallAnswer::Button answer;
  } cases[] = {{"EnlargeButton", false, SmallAnswer::Enlarge},
               {"EnlargeButton", true, SmallAnswer::Enlarge},
               {"MarginButton", true, SmallAnswer::AddMargins},
               {"KeepButton", false, SmallAnswer::KeepSize},
               {"SkipButton", true, SmallAnswer::Skip},
               {"SkipButton", false, SmallAnswer::Skip},
               {"StopButton", false, SmallAnswer::Stop}};
  for (const auto& c : cases) {
    // The facts give the path, the picture's 120x90 and the requested 800x600; Label2 at 281 shows
    // both sizes.
    PictureProblemDialog dialog(SmallPictureFacts{QStringLiteral("/in/s.png"), 120, 90, 800, 600});
    dialog.show();
    Tick(dialog, "AllCheck")->setChecked(c.tick);
    Button(dialog, c.button)->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.small_answer().button, c.answer) << c.button;
    EXPECT_EQ(dialog.small_answer().apply_to_all, c.tick) << c.button;
  }
}

// Built from a message string alone, the dialog is in failure mode and answers with a
// FailureAnswer.
TEST(PictureProblemDialog, FailureButtonsGiveTheRunsAnswers) {
  const struct {
    const char* button;
    FailureAnswer answer;
  } cases[] = {{"SkipButton", FailureAnswer::Skip},
               {"SkipAllButton", FailureAnswer::SkipAll},
               {"StopButton", FailureAnswer::Stop}};
  for (const auto& c : cases) {
    PictureProblemDialog dialog(QStringLiteral("/in/a.jpgの読込みに失敗しました。"));
    dialog.show();
    Button(dialog, c.button)->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.failure_answer(), c.answer) << c.button;
  }
}

TEST(PictureProblemDialog, EachModeShowsItsOwnTextsAndButtons) {
  PictureProblemDialog failure(QStringLiteral("/in/a.jpgの読込みに失敗しました。"));
  EXPECT_EQ(failure.objectName(), u"CErrMsgForm");
  EXPECT_EQ(failure.windowTitle(), u"ケルマリン[エラー]");
  EXPECT_FALSE(failure.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(Find<QLabel>(failure, QStringLiteral("Label1"))->text(),
            u"/in/a.jpgの読込みに失敗しました。");
  EXPECT_EQ(Button(failure, "SkipButton")->text(), u"このファイルだけスキップ(&S)");
  EXPECT_EQ(Button(failure, "SkipAllButton")->text(),
            u"以後エラーを起こすファイルは全てスキップ(A)");
  // The failure mode builds none of the small-picture controls, so findChild finds nothing.
  for (const char* none : {"EnlargeButton", "MarginButton", "KeepButton", "AllCheck"})
    EXPECT_EQ(failure.findChild<QWidget*>(QString::fromLatin1(none)), nullptr) << none;

  PictureProblemDialog small(SmallPictureFacts{QStringLiteral("/in/s.png"), 120, 90, 800, 600});
  EXPECT_EQ(small.windowTitle(), u"ケルマリン [ 画像拡大の確認 ]");
  EXPECT_EQ(Find<QLabel>(small, QStringLiteral("Label1"))->text(),
            QStringLiteral(
                "[ /in/s.png ] は、\n指定された縮小サイズ（寸法）より小さい画像ファイルです。\n"
                "この画像に適用するリサイズ方法を選択してください。"));
  EXPECT_EQ(Find<QLabel>(small, QStringLiteral("Label2"))->text(),
            u"元の画像：120 x 90　指定サイズ：800 x 600");
  EXPECT_EQ(Button(small, "SkipButton")->text(), u"保存しない（スキップ）(&S)");
  EXPECT_EQ(Tick(small, "AllCheck")->text(), u"この選択を小さい画像すべてに適用する(A)");
  // The small-picture mode has no SkipAllButton; the AllCheck tick covers the "for all" choice
  // instead.
  EXPECT_EQ(small.findChild<QWidget*>(QStringLiteral("SkipAllButton")), nullptr);
  // Sizes that are not known leave their line out.
  PictureProblemDialog unknown(SmallPictureFacts{QStringLiteral("/in/s.png")});
  EXPECT_EQ(unknown.findChild<QLabel*>(QStringLiteral("Label2")), nullptr);
  small.show();
  // As in the overwrite dialog, reject() leaves the dialog shown.
  small.reject();
  EXPECT_TRUE(small.isVisible());
}

// ----- JPG_OptionForm -----

BatchJpegOptions Unusual() {
  // Unusual serves two purposes. It is a start value whose round trip must survive, at 312. It is
  // also the target that driving every control must reach, at 322.
  BatchJpegOptions o;
  JpegSettings& j = o.jpeg;
  j.quality = 37;
  j.subsample_cb_x = 0, j.subsample_cb_y = 1, j.subsample_cr_x = 1, j.subsample_cr_y = 0;
  j.optimize_coding = 0, j.progressive = 1, j.optimize_header = 0, j.grayscale = 1;
  j.keep_exif = true;
  j.comment = QStringLiteral("旅行");
  j.size_limit_on = true, j.size_limit_exact = true;
  j.size_limit = 300000;
  j.size_limit_in_kb = false;
  o.resolution = {true, 350, 200};
  return o;
}

TEST(JpegOptionsDialog, OkGivesBackWhatItWasOpenedWith) {
  ScriptedDialogs dialogs;
  // OK without edits must return the start exactly, both for defaults and for Unusual, and raise
  // no message.
  for (const BatchJpegOptions& start : {BatchJpegOptions{}, Unusual()}) {
    JpegOptionsDialog dialog(start, dialogs);
    dialog.show();
    Button(dialog, "OKButton")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.options(), start);
  }
  EXPECT_EQ(dialogs.asked().size(), 0);
}

// Each control is set to the value Unusual holds, and the resolution goes through its own
// sub-dialog. Matching Unusual at 350 shows that every control reaches its field.
TEST(JpegOptionsDialog, EveryControlReachesTheSettings) {
  ScriptedDialogs dialogs;
  JpegOptionsDialog dialog(BatchJpegOptions{}, dialogs);
  EXPECT_EQ(dialog.objectName(), u"JPG_OptionForm");
  dialog.show();
  Box(dialog, "Text1")->setText(QStringLiteral("37"));
  for (const char* t : {"Check1", "Check4", "Check5", "Check7"}) Tick(dialog, t)->setChecked(false);
  for (const char* t : {"Check6", "Check8", "Check9", "Check10", "Check11"})
    Tick(dialog, t)->setChecked(true);
  Box(dialog, "Text2")->setText(QStringLiteral("旅行"));
  Option(dialog, "Option2")->setChecked(true);
  // The default limit reads 65536 here because Option2, set just before, shows the limit in bytes.
  EXPECT_EQ(Box(dialog, "Text3")->text(), u"65536");
  TypeAndLeave(Box(dialog, "Text3"), QStringLiteral("300000"));
  // The resolution through its own dialog.
  dialogs.QueueDialog([](QDialog& d) {
    EXPECT_EQ(d.objectName(), u"DensityForm_Ren");
    Option(d, "Option2")->setChecked(true);
    Tick(d, "Check1")->setChecked(false);
    Box(d, "Text1")->setText(QStringLiteral("350"));
    Box(d, "Text2")->setText(QStringLiteral("200"));
    Button(d, "OKButton")->click();
  });
  Button(dialog, "Command1")->click();
  // windows_run() lists the object names of the dialogs run, so exactly one resolution dialog was
  // opened.
  EXPECT_EQ(dialogs.windows_run(), QStringList{QStringLiteral("DensityForm_Ren")});
  // Label8 summarises the resolution picked in the sub-dialog.
  EXPECT_EQ(Find<QLabel>(dialog, QStringLiteral("Label8"))->text(),
            u"全ての画像を350x200dpiで保存する");
  Button(dialog, "OKButton")->click();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.options(), Unusual());
}

// Edits made before Cancel must not reach options().
TEST(JpegOptionsDialog, CancelKeepsTheStart) {
  ScriptedDialogs dialogs;
  JpegOptionsDialog dialog(Unusual(), dialogs);
  dialog.show();
  Box(dialog, "Text1")->setText(QStringLiteral("99"));
  Tick(dialog, "Check10")->setChecked(false);
  Button(dialog, "CancelButton")->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(dialog.options(), Unusual());
}

TEST(JpegOptionsDialog, TheLimitIsCheckedInItsUnit) {
  const QString range = QStringLiteral("\n500 byte ～ 48828 KB の範囲で入力しなおして下さい。");
  const struct {
    bool kb;
    const char* typed;
    // A refused value leaves the starting limit of 65536 bytes.
    int32_t bytes;    // the limit afterwards
    QString message;  // empty: accepted
  } cases[] = {
      {true, "0.5", 512, {}},
      {true, "0.4", 65536, QStringLiteral("指定されたファイルサイズ小さすぎます。") + range},
      {true, "48828", 48828 * 1024, {}},
      {true, "48829", 65536, QStringLiteral("指定されたファイルサイズが大きすぎます。") + range},
      {false, "500", 500, {}},
      {false, "499", 65536, QStringLiteral("指定されたファイルサイズ小さすぎます。") + range},
      {false, "50000001", 65536,
       QStringLiteral("指定されたファイルサイズが大きすぎます。") + range},
      {true, "abc", 65536,
       QStringLiteral("ファイルサイズ上限設定入力欄に数値以外の文字が入力されています。\n"
                      "正しいファイルサイズを入力しなおして下さい。")},
  };
  for (const auto& c : cases) {
    ScriptedDialogs dialogs;
    BatchJpegOptions start;
    start.jpeg.size_limit_on = true;
    start.jpeg.size_limit_in_kb = c.kb;
    JpegOptionsDialog dialog(start, dialogs);
    dialog.show();
    QLineEdit* box = Box(dialog, "Text3");
    // The default 65536 bytes appears as 64 in KB and as 65536 in bytes.
    EXPECT_EQ(box->text(), c.kb ? u"64" : u"65536");
    box->setText(QString::fromLatin1(c.typed));
    // OK checks the box too; a refused limit keeps the dialog open.
    Button(dialog, "OKButton")->click();
    if (c.message.isEmpty()) {
      EXPECT_FALSE(dialog.isVisible()) << c.typed;
      EXPECT_EQ(dialogs.asked().size(), 0) << c.typed;
    } else {
      EXPECT_TRUE(dialog.isVisible()) << c.typed;
      ASSERT_EQ(dialogs.messages().size(), 1u) << c.typed;
      EXPECT_EQ(dialogs.messages()[0].text, c.message);
      EXPECT_EQ(dialogs.messages()[0].icon, MessageIcon::Exclamation);
      // The refused text is replaced by the previous limit, so the second OK below accepts that
      // limit and closes the dialog.
      EXPECT_EQ(box->text(), c.kb ? u"64" : u"65536");  // the previous limit again
      Button(dialog, "OKButton")->click();
    }
    EXPECT_EQ(dialog.options().jpeg.size_limit, c.bytes) << c.typed;
  }
}

TEST(JpegOptionsDialog, UnitsAndSwitchesEnableEachOther) {
  ScriptedDialogs dialogs;
  BatchJpegOptions start;
  // 65636 bytes is shown as 64 KB. Switching to bytes at 428 gives 65636 back, not 64 × 1024,
  // because the exact value is kept while the box is not edited.
  start.jpeg.size_limit = 65536 + 100;  // shown as 64 KB, kept whole while untouched
  JpegOptionsDialog dialog(start, dialogs);
  dialog.show();
  QLineEdit* box = Box(dialog, "Text3");
  auto* unit = Find<QLabel>(dialog, QStringLiteral("Label6"));
  // The limit off: its controls disabled.
  for (QWidget* w : std::initializer_list<QWidget*>{
           box, Option(dialog, "Option1"), Option(dialog, "Option2"), Tick(dialog, "Check11")})
    EXPECT_FALSE(w->isEnabled());
  // Ticking the limit enables the box, the unit options and the exact-size tick.
  Tick(dialog, "Check10")->setChecked(true);
  EXPECT_TRUE(box->isEnabled());
  EXPECT_EQ(box->text(), u"64");
  EXPECT_EQ(unit->text(), u"KB(&F)");
  Option(dialog, "Option2")->setChecked(true);
  EXPECT_EQ(box->text(), u"65636");
  EXPECT_EQ(unit->text(), u"Byte(&F)");
  // The exact size takes the quality from the search.
  Tick(dialog, "Check11")->setChecked(true);
  EXPECT_FALSE(Box(dialog, "Text1")->isEnabled());
  EXPECT_FALSE(Find<QScrollBar>(dialog, QStringLiteral("HScroll1"))->isEnabled());
  // Unticking the limit unticks the exact size.
  Tick(dialog, "Check10")->setChecked(false);
  EXPECT_FALSE(Tick(dialog, "Check11")->isChecked());
  EXPECT_TRUE(Box(dialog, "Text1")->isEnabled());
  // A quality beyond 1..100 is not taken.
  Box(dialog, "Text1")->setText(QStringLiteral("250"));
  Button(dialog, "OKButton")->click();
  EXPECT_EQ(dialog.options().jpeg.quality, 80);
  // After the limit is unticked, the byte unit and the unrounded 65636 are still what options()
  // returns.
  EXPECT_EQ(dialog.options().jpeg.size_limit, 65636);
  EXPECT_FALSE(dialog.options().jpeg.size_limit_in_kb);
}

// ----- DensityForm_Ren, BMP_OptionForm, DensityForm -----

TEST(BatchResolutionDialog, BoxesFollowTheTickAndKeepTheirRange) {
  ScriptedDialogs dialogs;
  // Equal starting values tick Check1. Option1 stays selected, so the boxes are disabled until
  // Option2.
  BatchResolutionDialog dialog({false, 72, 72}, dialogs);
  dialog.show();
  QLineEdit* x = Box(dialog, "Text1");
  QLineEdit* y = Box(dialog, "Text2");
  EXPECT_TRUE(Tick(dialog, "Check1")->isChecked());  // equal values
  EXPECT_FALSE(x->isEnabled());
  Option(dialog, "Option2")->setChecked(true);
  EXPECT_TRUE(x->isEnabled());
  // While Check1 is ticked, Y copies X as it is typed, before any focus change.
  x->setText(QStringLiteral("300"));
  EXPECT_EQ(y->text(), u"300");
  TypeAndLeave(x, QStringLiteral("300"));
  EXPECT_TRUE(dialogs.messages().empty());
  // 65536 is outside 0..65535. The message names the horizontal box, and X returns to the last
  // accepted 300.
  TypeAndLeave(x, QStringLiteral("65536"));
  ASSERT_EQ(dialogs.messages().size(), 1u);
  EXPECT_EQ(dialogs.messages()[0].text,
            QStringLiteral("横解像度に指定可能な範囲を超えた数値が入力されました。\n0～65535までの"
                           "数値を入力して下さい。"));
  EXPECT_EQ(x->text(), u"300");  // the last accepted value
  // Unticking Check1 lets Y be checked on its own. 99999 gets the vertical message, and Y returns
  // to 300.
  Tick(dialog, "Check1")->setChecked(false);
  TypeAndLeave(y, QStringLiteral("99999"));
  EXPECT_EQ(dialogs.messages().back().text.left(6), u"縦解像度に指");
  EXPECT_EQ(y->text(), u"300");
  TypeAndLeave(x, QStringLiteral("65535"));
  // Text that is not a number becomes 0 without a message, so the count stays at 2.
  TypeAndLeave(y, QStringLiteral("abc"));  // not a number counts as 0
  EXPECT_EQ(y->text(), u"0");
  EXPECT_EQ(dialogs.messages().size(), 2u);
  // A value typed and confirmed with Enter is checked too.
  y->setText(QStringLiteral("70000"));
  // accept(), which Enter triggers, runs the same check. 70000 is refused, the dialog stays open
  // and a third message appears.
  dialog.accept();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialogs.messages().size(), 3u);
  // 96.4 is taken as 96, so the result pairs X's 65535 with Y's 96.
  y->setText(QStringLiteral("96.4"));
  Button(dialog, "OKButton")->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.resolution(), (BatchResolution{true, 65535, 96}));
}

TEST(BatchResolutionDialog, CancelAndTheBmpOptionsRefresh) {
  ScriptedDialogs dialogs;
  // BmpOptionsDialog reaches the same resolution dialog through Command1 and shows the result in
  // Label1.
  BmpOptionsDialog bmp({false, 72, 72}, dialogs);
  EXPECT_EQ(bmp.objectName(), u"BMP_OptionForm");
  auto* label = Find<QLabel>(bmp, QStringLiteral("Label1"));
  EXPECT_EQ(label->text(), u"元になる画像の解像度を引き継ぐ");
  // Cancel discards the Option2 choice, and the resolution stays as it was.
  dialogs.QueueDialog([](QDialog& d) {
    Option(d, "Option2")->setChecked(true);
    Button(d, "CancelButton")->click();
  });
  Button(bmp, "Command1")->click();
  EXPECT_EQ(bmp.resolution(), (BatchResolution{false, 72, 72}));
  // Check1 is still ticked from the equal start values, so 144 typed into X gives 144x144.
  dialogs.QueueDialog([](QDialog& d) {
    Option(d, "Option2")->setChecked(true);
    Box(d, "Text1")->setText(QStringLiteral("144"));
    Button(d, "OKButton")->click();
  });
  Button(bmp, "Command1")->click();
  EXPECT_EQ(dialogs.unexpected(), 0);
  EXPECT_EQ(bmp.resolution(), (BatchResolution{true, 144, 144}));
  EXPECT_EQ(label->text(), u"全ての画像を144x144dpiで保存する");
}

TEST(PictureResolutionDialog, ShowsThePrintedSizeAsTyped) {
  ScriptedDialogs dialogs;
  // At 300 dpi, the 3200-pixel width is 10.67 inches, which is 271 mm. At 150 dpi, the 2400-pixel
  // height is 16.00 inches, which is 406 mm.
  PictureResolutionDialog dialog(3200, 2400, 300, 150, dialogs);
  EXPECT_EQ(dialog.objectName(), u"DensityForm");
  dialog.show();
  auto* width = Find<QLabel>(dialog, QStringLiteral("Label3"));
  auto* height = Find<QLabel>(dialog, QStringLiteral("Label4"));
  EXPECT_FALSE(Tick(dialog, "Check1")->isChecked());
  EXPECT_EQ(width->text(), u"271mm／ 10.67インチ");
  EXPECT_EQ(height->text(), u"406mm／ 16.00インチ");
  // With Check1 ticked, one value sets both resolutions. A 0 leaves no printed size to show for
  // either side.
  Tick(dialog, "Check1")->setChecked(true);
  Box(dialog, "Text1")->setText(QStringLiteral("0"));
  EXPECT_EQ(width->text(), u"※解像度情報がありません");
  EXPECT_EQ(height->text(), u"※解像度情報がありません");
  // With the tick, Text2's 600 also sets X: 3200 / 600 = 5.33 inches, which is 135 mm. OK then
  // returns 600 for both.
  Box(dialog, "Text2")->setText(QStringLiteral("600"));
  EXPECT_EQ(width->text(), u"135mm／ 5.33インチ");
  Button(dialog, "OKButton")->click();
  EXPECT_EQ(dialog.dpi_x(), 600);
  EXPECT_EQ(dialog.dpi_y(), 600);
}

// ----- MultiSizeForm -----

TEST(MultiSizeDialog, LoadsChecksAndSavesTheTable) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("MultiSize/mainpara.dat"));
  // The changed row is saved first, so the dialog has to load it from the file.
  SizeTable stored = SizeTable::Defaults();
  stored.rows[2] = {true, 1024, 768, QStringLiteral("_L")};
  ASSERT_TRUE(SaveSizeTable(path, stored));
  ScriptedDialogs dialogs;
  MultiSizeDialog dialog(path, dialogs);
  EXPECT_EQ(dialog.objectName(), u"MultiSizeForm");
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
  dialog.show();
  EXPECT_TRUE(Option(dialog, "Option2")->isChecked());
  EXPECT_EQ(Box(dialog, "WidthText3")->text(), u"1024");
  // Unticked rows: boxes off, the X light grey.
  EXPECT_FALSE(Box(dialog, "WidthText2")->isEnabled());
  EXPECT_EQ(Find<QLabel>(dialog, QStringLiteral("XLabel2"))->palette().color(QPalette::WindowText),
            QColor(192, 192, 192));
  EXPECT_EQ(Find<QLabel>(dialog, QStringLiteral("XLabel3"))->palette().color(QPalette::WindowText),
            QColor(0, 0, 0));
  // The folder text stays disabled until Check9 is ticked.
  EXPECT_FALSE(Box(dialog, "Text1")->isEnabled());

  // A size beyond 32737 is refused with the focus on it.
  Box(dialog, "HeightText3")->setText(QStringLiteral("32738"));
  Button(dialog, "OKButton")->click();
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_EQ(dialogs.messages().size(), 1u);
  EXPECT_EQ(
      dialogs.messages()[0].text,
      QStringLiteral("不正なサイズが入力されています。\nサイズは1～32737の範囲で指定して下さい。"));
  EXPECT_EQ(Box(dialog, "HeightText3")->selectedText(), u"32738");
  Box(dialog, "HeightText3")->setText(QStringLiteral("32737"));
  // The folder text is checked only with the omit tick.
  Box(dialog, "Text1")->setText(QStringLiteral("a/b"));
  Tick(dialog, "Check9")->setChecked(true);
  EXPECT_TRUE(Box(dialog, "Text1")->isEnabled());
  Button(dialog, "OKButton")->click();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialogs.messages().back().text,
            QStringLiteral("ファイル名に使えない文字が入力されています。\n") + kForbidden);
  Box(dialog, "Text1")->setText(QStringLiteral("_s"));
  // Option1 gives text_position 0. Check8 ticks rows[7], and a width of 0 passes as "no size". The
  // row keeps its stored height of 480 and its text "_8".
  Option(dialog, "Option1")->setChecked(true);
  Tick(dialog, "Check8")->setChecked(true);
  Box(dialog, "WidthText8")->setText(QStringLiteral("0"));  // no size: passes
  Button(dialog, "OKButton")->click();
  EXPECT_FALSE(dialog.isVisible());

  SizeTable expected = stored;
  expected.text_position = 0;
  expected.omit_destination = 1;
  expected.folder_text = QStringLiteral("_s");
  expected.rows[2].height = 32737;
  expected.rows[7] = {true, 0, 480, QStringLiteral("_8")};
  const SizeTable got = dialog.table();
  // Checking field by field first names the row that differs when the whole-table comparison
  // fails.
  EXPECT_EQ(got.text_position, 0);
  EXPECT_EQ(got.omit_destination, 1);
  EXPECT_EQ(got.folder_text, u"_s");
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(got.rows[i].ticked, expected.rows[i].ticked) << i;
    EXPECT_EQ(got.rows[i].width, expected.rows[i].width) << i;
    EXPECT_EQ(got.rows[i].height, expected.rows[i].height) << i;
    EXPECT_EQ(got.rows[i].text, expected.rows[i].text) << i;
  }
  EXPECT_EQ(got, expected);
  // The file keeps what was typed; reading it back takes 32737 as no size.
  SizeTable reloaded = expected;
  reloaded.rows[2].height = 0;
  // OK has written the table to path, so LoadSizeTable reads what the dialog saved.
  EXPECT_EQ(LoadSizeTable(path), reloaded);
}

TEST(MultiSizeDialog, CancelWritesNothing) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("MultiSize/mainpara.dat"));
  ScriptedDialogs dialogs;
  MultiSizeDialog dialog(path, dialogs);
  // There is no file at path yet, so the dialog starts from the defaults.
  EXPECT_EQ(dialog.table(), SizeTable::Defaults());  // no file yet
  dialog.show();
  Tick(dialog, "Check2")->setChecked(true);
  Button(dialog, "CancelButton")->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_FALSE(QFile::exists(path));
}

// ----- The destination: folder dialog, MakeDirForm, SFSForm -----

TEST(DestinationWindows, NewFolderThenSameFolderWithAName) {
  QTemporaryDir dir;
  const QString base = dir.path();
  // The store begins with no SFS-Create entry, so the same-folder dialog opens with its default
  // choice.
  SettingsStore store(dir.filePath(QStringLiteral("KESTRIN.ini")));
  ScriptedDialogs dialogs;
  WindowDestinationDialogs windows(dialogs, nullptr);
  // The folder dialog is answered twice in order. The first answer leads to MakeDirForm, the
  // second to SFSForm.
  dialogs.QueueFolder({100, base});            // the new-folder button
  dialogs.QueueFolder({101, base + "/made"});  // then the same-folder button
  int sfs_shown = 0, make_dir_shown = 0;
  // This callback answers every dialog run. It expects MakeDirForm twice and SFSForm once, told
  // apart by object name.
  dialogs.AnswerEveryDialog([&](QDialog& d) {
    if (d.objectName() == u"MakeDirForm") {
      // A refused name comes back as typed, to be mended.
      if (++make_dir_shown == 1) {
        Box(d, "Text2")->setText(QStringLiteral("ma|de"));
      } else {
        EXPECT_EQ(Box(d, "Text2")->text(), u"ma|de");
        Box(d, "Text2")->setText(QStringLiteral("made"));
      }
      Button(d, "OKButton")->click();
      return;
    }
    EXPECT_EQ(d.objectName(), u"SFSForm");
    EXPECT_EQ(d.windowTitle(), u"元になる画像と同じフォルダに保存");
    ++sfs_shown;
    EXPECT_TRUE(Option(d, "Option1")->isChecked());  // SFS-Create absent: beside the picture
    EXPECT_EQ(Box(d, "Text1")->text(), u"resize");
    EXPECT_FALSE(Box(d, "Text1")->isEnabled());
    Option(d, "Option2")->setChecked(true);
    // ':' is refused in the subfolder name, and "small" is accepted next.
    Box(d, "Text1")->setText(QStringLiteral("sm:all"));
    Button(d, "OKButton")->click();  // refused: the dialog stays
    // Either outcome is taken as the dialog staying: still shown, or closed without Accepted.
    EXPECT_TRUE(d.isVisible() || d.result() != QDialog::Accepted);
    Box(d, "Text1")->setText(QStringLiteral("small"));
    Button(d, "OKButton")->click();
  });
  QString last;
  const std::optional<Destination> d = ChooseDestination(windows, base, store, &last);
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->same_folder);
  EXPECT_EQ(d->new_folder_name, u"small");
  EXPECT_TRUE(QFileInfo(base + "/made").isDir());
  EXPECT_EQ(sfs_shown, 1);
  EXPECT_EQ(make_dir_shown, 2);
  const QString refused =
      QStringLiteral("フォルダ名に使えない文字が入力されました。\n") + kForbidden;
  // Each folder dialog adds "folder", and each refused name adds the folder-name message. The
  // order is: folder, "ma|de" refused, folder, "sm:all" refused.
  EXPECT_EQ(dialogs.asked(),
            (QStringList{QStringLiteral("folder"), refused, QStringLiteral("folder"), refused}));
  // Choosing Option2 with a name stores the name together with SFS-Create set to 1.
  EXPECT_EQ(ReadText(store, QStringLiteral("SFS-Name"), {}), u"small");
  EXPECT_EQ(ReadText(store, QStringLiteral("SFS-Create"), {}), u"1");
}

// ----- RenLogForm -----

TEST(RunLogWindow, SavesTheLogAndSaysWhereOrThatItFailed) {
  QTemporaryDir dir;
  const QString log = QStringLiteral("( 1時 2分 3秒 ) 連続縮小処理 =開始=\n");
  ScriptedDialogs dialogs;
  // dir.path() becomes the save dialog's starting folder, checked at 690.
  RunLogWindow window(QStringLiteral("《連続縮小処理完了》\n1個の画像が保存されました。"), log,
                      dir.path(), dialogs);
  EXPECT_EQ(window.objectName(), u"RenLogForm");
  EXPECT_EQ(window.windowTitle(), u"ケルマリン");
  EXPECT_FALSE(window.windowFlags() &
               (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(Find<QPlainTextEdit>(window, QStringLiteral("LogText"))->isReadOnly());
  EXPECT_EQ(Find<QPlainTextEdit>(window, QStringLiteral("LogText"))->toPlainText(), log);
  EXPECT_TRUE(Button(window, "CloseButton")->isDefault());
  window.show();

  const QString path = dir.filePath(QStringLiteral("KelmarinLog.txt"));
  dialogs.QueueFile({1, path, 1, false});
  Button(window, "SaveButton")->click();
  ASSERT_EQ(dialogs.file_requests().size(), 1u);
  const FileDialogRequest& r = dialogs.file_requests()[0];
  EXPECT_EQ(r.file_name, u"KelmarinLog.txt");
  EXPECT_EQ(r.initial_folder, dir.path());
  EXPECT_EQ(r.filter_descriptions,
            (QStringList{QStringLiteral("テキストファイル"), QStringLiteral("すべてのファイル")}));
  EXPECT_EQ(r.filter_patterns, (QStringList{QStringLiteral("*.TXT"), QStringLiteral("*.*")}));
  EXPECT_EQ(r.filter_index, 1);
  EXPECT_NE(r.mode, 0);  // a save dialog
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // The saved file holds the log followed by one more newline.
  EXPECT_EQ(QString::fromUtf8(saved.readAll()), log + u'\n');
  saved.close();
  EXPECT_EQ(dialogs.messages().back().text,
            QStringLiteral("連続縮小ログを次のファイルへ保存しました。\n\n") + path);
  EXPECT_EQ(dialogs.messages().back().icon, MessageIcon::Information);

  // A file that cannot be written (a folder stands at its path): the
  // message, and the window stays open.
  dialogs.QueueFile({1, dir.path(), 1, false});
  Button(window, "SaveButton")->click();
  EXPECT_EQ(dialogs.messages().back().text, u"ログファイルの保存に失敗しました。");
  EXPECT_EQ(dialogs.messages().back().icon, MessageIcon::Critical);
  EXPECT_TRUE(window.isVisible());
  // Cancelled: nothing more said.
  dialogs.QueueFile({0, {}, 1, false});
  Button(window, "SaveButton")->click();
  // Only the saved and failed messages exist, so cancelling added none.
  EXPECT_EQ(dialogs.messages().size(), 2u);
  Button(window, "CloseButton")->click();
  EXPECT_FALSE(window.isVisible());
}

TEST(ToolkitDialogs, WhileTheMainWindowIsMinimisedTheDialogIsModeless) {
  QWidget main;
  main.showMinimized();
  ASSERT_TRUE(IsMinimised(&main));
  ScriptedDialogs dialogs;
  RunLogWindow window(QStringLiteral("《連続縮小処理完了》"), QString(), QString(), dialogs, &main);
  bool checked = false;
  // The zero-delay timer fires inside RunDialog's event loop, while the window is shown. Clicking
  // Close there is what lets RunDialog return.
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isModal());
    // The window is not modal, but the minimised main window is disabled instead. It is enabled
    // again once RunDialog returns, as checked at 735.
    EXPECT_FALSE(main.isEnabled());
    checked = true;
    Button(window, "CloseButton")->click();
  });
  // Close ends the run as Accepted.
  EXPECT_EQ(AppDialogs().RunDialog(window, &main), QDialog::Accepted);
  EXPECT_TRUE(checked);
  EXPECT_TRUE(main.isEnabled());
}

}  // namespace
}  // namespace kelmarin
