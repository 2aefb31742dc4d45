// Batch mode through the main window, offscreen: a list from a folder and
// drops, marks set with the mouse, the batch form's start button, and the
// run's windows answered as a user would; the outputs beside kelbatch's on
// the same pictures, and runs that meet bad input.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <random>

#include "batch/jpeg_output.h"
#include "batch/settings_store.h"
#include "editor/batch_progress_window.h"
#include "editor/batch_settings_window.h"
#include "editor/editor.h"
#include "editor/file_list_window.h"
#include "editor/main_window.h"
#include "editor/run_progress.h"
#include "test_paths.h"
#include "testing/picture_files.h"
#include "testing/window_driving.h"
#include "widgets/scripted_dialogs.h"
#include "zanto.h"

// Drives the main window offscreen in batch mode, over a temporary home folder. BatchModeScenario
// writes pictures into that folder, stores settings in settings.ini and starts MainWindow with a
// folder as its argument. Every dialog is answered through script_, with answers, folders and menu
// items queued before the click that needs them. Tests fill the list from a folder, by drops or
// through the catalogue menu, then set the size rule in the batch form and press its start button.
// They judge the result by the output folder, the log window's text captured into summary_ and
// log_, and the recorded messages. One test runs kelbatch on the same list and compares bytes and
// logs; others remove the source folder, write an unreadable picture, block folder creation with
// files, or cap file size with setrlimit so saves fail.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kelmarin {
namespace {

// Shorthand for finding a push button by its object name.
QPushButton* Button(QObject& w, const char* name) { return Find<QPushButton>(w, name); }

// A PNG or BMP through the toolkit: stripes and a disc.
void WritePicture(const QString& path, int w, int h, QColor colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((x / 7 + y / 5) % 3 == 0 || std::hypot(x - w / 2, y - h / 2) < h / 4)
        image.setPixelColor(x, y, colour.darker(150 + (x * y) % 60));
  ASSERT_TRUE(image.save(path));
}

// A file that cannot be opened yields an empty array, so a missing file compares equal to an empty
// one.
QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every entry of a folder, hidden ones too: nothing may be left behind.
QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Every folder below root.
QStringList FoldersBelow(const QString& root) {
  QStringList folders;
  QDirIterator it(root, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) folders << it.next();
  folders.sort();
  return folders;
}

// The run log with its clock readings taken out.
QString WithoutClock(QString log) {
  static const QRegularExpression clock(QStringLiteral("\\( \\d+時 \\d+分 \\d+秒 \\)"));
  static const QRegularExpression took(QStringLiteral("実行時間\\([^)]*\\)"));
  return log.replace(clock, QStringLiteral("( H時 M分 S秒 )"))
      .replace(took, QStringLiteral("実行時間( T )"));
}

// Each test gets its own temporary home with pics, more, data, docs, out and kelhome. The
// application's dialogs are routed to script_ for the whole test.
class BatchModeScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"pics", "more", "data", "docs", "out", "kelhome"})
      QDir(home_.path()).mkpath(QString::fromLatin1(d));
    SetAppDialogs(&script_);
  }
  // The window is destroyed first, while script_ is still hooked up, and only then are the dialogs
  // unhooked.
  void TearDown() override {
    window_.reset();
    SetAppDialogs(nullptr);
  }

  QString Path(const char* name) const { return home_.filePath(QString::fromUtf8(name)); }
  // Writes one key and flushes it; the tests call this before Start so the new window reads the
  // value.
  void Setting(const char* key, const QString& value) {
    SettingsStore store(Path("settings.ini"));
    WriteText(store, QString::fromLatin1(key), value);
    ASSERT_TRUE(store.Flush());
  }

  // Every folder the window uses points inside home_. With a folder as the argument the list
  // opens; waiting for its thumbnails and processing events lays out the cells that Parts and
  // clicks rely on. Calling Start again replaces window_, destroying the previous window. The
  // editor may be null.
  Editor* Start(const QStringList& arguments) {
    MainWindowSetup setup;
    setup.settings_path = Path("settings.ini");
    setup.folders.app = home_.path();
    setup.folders.documents = Path("docs");
    setup.folders.pictures = Path("pics");
    setup.folders.local_app_data = Path("data");
    setup.arguments = arguments;
    setup.dialogs = &script_;
    window_ = std::make_unique<MainWindow>(setup);
    window_->resize(1000, 700);
    window_->Start();
    auto* editor = window_->editor();
    if (editor && editor->file_list()) {
      editor->file_list()->WaitForThumbnails();
      QApplication::processEvents();  // the list lays its cells out
    }
    return editor;
  }

  // Names dropped on the main window, taken by its timer.
  void Drop(const QStringList& paths) {
    DropBuffer& drop = window_->drop_buffer();
    QByteArray text;
    for (const QString& p : paths) text += (text.isEmpty() ? "\"" : " \"") + p.toUtf8() + '"';
    std::copy(text.begin(), text.end(), drop.text.begin());
    drop.text[size_t(text.size())] = '\0';
    drop.count = int32_t(paths.size());
    drop.pending = 1;
    window_->Tick();
  }

  // Found by object name; null when no progress window is shown.
  BatchProgressWindow* Progress() {
    return window_->findChild<BatchProgressWindow*>(QStringLiteral("PB_Form"));
  }

  // The size rule and its value in the batch form, as typed.
  void ChooseRule(BatchSettingsWindow& form, int rule, int value) {
    auto* rules = Find<QComboBox>(form, "Combo1");
    rules->setCurrentIndex(rule);
    Q_EMIT rules->activated(rule);
    Find<QLineEdit>(form, "Text1")->setText(QString::number(value));
  }

  // The JPEG options dialog with a size limit in bytes.
  void LimitSize(BatchSettingsWindow& form, int bytes) {
    script_.AnswerEveryDialog([bytes](QDialog& d) {
      Find<QCheckBox>(d, "Check10")->setChecked(true);
      Find<QRadioButton>(d, "Option2")->setChecked(true);
      Find<QLineEdit>(d, "Text3")->setText(QString::number(bytes));
      Button(d, "OKButton")->click();
    });
    Button(form, "Command2")->click();
  }

  // Removed with all its contents when the fixture is destroyed.
  QTemporaryDir home_;
  ScriptedDialogs script_;
  std::unique_ptr<MainWindow> window_;
  // What the run log window showed.
  QString summary_, log_;
};

TEST_F(BatchModeScenario, ListMarksAndARunThatMakesWhatKelbatchMakes) {
  // Six pictures in pics, two of them (48 by 36 and 40 by 40) smaller than the 96 target, so both
  // get margins; extra.jpg sits elsewhere and is only dropped.
  WriteJpeg(Path("pics/Alpha.jpg"), 240, 180, 1);
  WriteJpeg(Path("pics/beta.jpg"), 150, 200, 2);
  WritePicture(Path("pics/gamma.png"), 200, 150, QColor(200, 120, 40));
  WritePicture(Path("pics/delta.bmp"), 160, 120, QColor(40, 120, 200));
  WriteJpeg(Path("pics/small.jpg"), 48, 36, 3);
  WritePicture(Path("pics/tiny.png"), 40, 40, QColor(90, 160, 90));
  WriteJpeg(Path("more/extra.jpg"), 220, 165, 4);
  Editor* editor = Start({Path("pics")});
  ASSERT_TRUE(editor && editor->file_list());
  FileListWindow& list = *editor->file_list();

  // Two dropped files join the folder's six: one new, one listed already.
  Drop({Path("more/extra.jpg"), Path("pics/beta.jpg")});
  list.WaitForThumbnails();
  QApplication::processEvents();
  ASSERT_EQ(editor->file_list(), &list);
  QStringList listed;
  for (const ListedPicture& e : list.list().entries()) listed << e.path;
  // The list is sorted by full path, case-sensitive: more/ comes before pics/, and Alpha before
  // beta.
  const QStringList expected_list = {
      Path("more/extra.jpg"), Path("pics/Alpha.jpg"), Path("pics/beta.jpg"), Path("pics/delta.bmp"),
      Path("pics/gamma.png"), Path("pics/small.jpg"), Path("pics/tiny.png")};
  ASSERT_EQ(listed, expected_list);
  EXPECT_EQ(window_->windowTitle(), u"ケルマリン - 縮小したい画像の一覧（ 7枚 ）");

  // delta.bmp left out with its check box; Alpha.jpg a quarter turn right
  // from the menu of its overlay.
  QWidget* viewport = list.view()->viewport();
  // Entry 3 is delta.bmp; clicking its check box marks it excluded.
  QTest::mouseClick(viewport, Qt::LeftButton, {}, list.Parts(3).check_box.center());
  EXPECT_EQ(list.list().entries()[3].excluded, 1);
  // Moving the mouse over entry 1's thumbnail (Alpha.jpg) shows the overlay over it; the queued
  // menu item rotates that entry one quarter turn.
  const QPoint thumb = list.Parts(1).thumbnail.center();
  QMouseEvent move(QEvent::MouseMove, thumb, viewport->mapToGlobal(thumb), Qt::NoButton, {}, {});
  QApplication::sendEvent(viewport, &move);
  QWidget* overlay = list.overlay();
  ASSERT_TRUE(overlay->isVisible());
  EXPECT_EQ(overlay->geometry(), OverlayRect(list.Parts(1).thumbnail));
  script_.QueueMenuItem(QStringLiteral("(→)右方向に回転(&R)"));
  QTest::mouseClick(overlay, Qt::RightButton, {}, QPoint(10, 10));
  EXPECT_EQ(list.list().entries()[1].rotation, 1);

  // The batch form: the longer side to 96 dots, a size limit, JPEG.
  BatchSettingsWindow& form = *editor->batch_settings();
  ChooseRule(form, 3, 96);
  LimitSize(form, 1200);
  const RunSettings pending = form.PendingRunSettings();
  ASSERT_EQ(pending.rule, 3);
  ASSERT_TRUE(pending.jpeg.size_limit_on);

  // kelbatch first, on the same pictures and settings, into the same
  // folder, which then moves aside: both logs name the same destination.
  ASSERT_TRUE(window_->store().Flush());
  ASSERT_TRUE(QFile::copy(Path("settings.ini"), Path("kelbatch.ini")));
  QFile files_from(Path("list.txt"));
  ASSERT_TRUE(files_from.open(QIODevice::WriteOnly));
  // Only entries that are not excluded are listed for kelbatch: six names.
  for (const ListedPicture& e : list.list().entries())
    if (!e.excluded) files_from.write(e.path.toUtf8() + '\n');
  files_from.close();
  QProcess kelbatch;
  // HOME and the XDG folders point into kelhome, so kelbatch reads and writes nothing outside the
  // test's home.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), Path("kelhome"));
  env.insert(QStringLiteral("XDG_DATA_HOME"), Path("kelhome"));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), Path("kelhome"));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), Path("kelhome"));
  kelbatch.setProcessEnvironment(env);
  // The arguments repeat the form's pending settings, with margins for small pictures to match the
  // answer given in the run below.
  kelbatch.start(QString::fromUtf8(KELBATCH_PROGRAM), {QStringLiteral("--settings"),
                                                       Path("kelbatch.ini"),
                                                       QStringLiteral("--rule"),
                                                       QStringLiteral("3"),
                                                       QStringLiteral("--value"),
                                                       QStringLiteral("96"),
                                                       QStringLiteral("--mode"),
                                                       QString::number(pending.mode),
                                                       QStringLiteral("--quality"),
                                                       QString::number(pending.jpeg.quality),
                                                       QStringLiteral("--max-size"),
                                                       QStringLiteral("1200"),
                                                       QStringLiteral("--name-rule"),
                                                       QString::number(pending.naming_rule),
                                                       QStringLiteral("--name-text"),
                                                       pending.added_text,
                                                       QStringLiteral("--on-small"),
                                                       QStringLiteral("margins"),
                                                       QStringLiteral("--out"),
                                                       Path("out"),
                                                       QStringLiteral("--files-from"),
                                                       Path("list.txt"),
                                                       QStringLiteral("--log"),
                                                       Path("kelbatch.log"),
                                                       QStringLiteral("-q")});
  ASSERT_TRUE(kelbatch.waitForFinished(60000));
  ASSERT_EQ(kelbatch.exitCode(), 0) << kelbatch.readAllStandardError().toStdString();
  // kelbatch's output moves aside and a fresh out is made, so both runs write to, and log, the
  // same destination path.
  ASSERT_TRUE(QDir(home_.path()).rename(QStringLiteral("out"), QStringLiteral("kel")));
  ASSERT_TRUE(QDir(home_.path()).mkdir(QStringLiteral("out")));

  // The run from the start button. The first small picture asks; its
  // answer, margins for every small picture, holds for the second. The
  // run is paused meanwhile and goes on once resumed.
  script_.QueueFolder({-1, Path("out")});
  QStringList asked;
  QStringList while_paused[2];
  QString paused_title;
  // At the small-picture question, the handler pauses the run, answers margins for all, and checks
  // the output folder at 400 and 700 ms. Equal listings show nothing was written while paused; the
  // 700 ms timer also reads the window title and resumes the run.
  script_.AnswerEveryDialog([&](QDialog& d) {
    asked << d.objectName();
    if (d.objectName() == u"CErrMsgForm") {
      BatchProgressWindow* progress = Progress();
      Button(*progress, "Command1")->click();  // 一時停止
      Find<QCheckBox>(d, "AllCheck")->setChecked(true);
      Button(d, "MarginButton")->click();
      QTimer::singleShot(400, progress, [&] { while_paused[0] = Entries(Path("out")); });
      QTimer::singleShot(700, progress, [&, progress] {
        while_paused[1] = Entries(Path("out"));
        paused_title = window_->windowTitle();
        Button(*progress, "Command1")->click();  // 再開
      });
    } else if (d.objectName() == u"RenLogForm") {
      summary_ = Find<QLabel>(d, "SummaryLabel")->text();
      log_ = Find<QPlainTextEdit>(d, "LogText")->toPlainText();
      Button(d, "CloseButton")->click();
    }
  });
  Button(form, "Command1")->click();
  // Only one question is raised, because AllCheck answers for tiny.png too.
  EXPECT_EQ(asked, (QStringList{QStringLiteral("CErrMsgForm"), QStringLiteral("RenLogForm")}));
  EXPECT_EQ(while_paused[0], while_paused[1]);
  // The picture whose question was answered is already saved while the run is paused.
  EXPECT_TRUE(while_paused[0].contains(QStringLiteral("t_small.jpg")));
  EXPECT_EQ(paused_title, PausedTitle(6, 7));
  EXPECT_EQ(summary_, u"《連続縮小処理完了》\n6個の画像が保存されました。");

  // The same files, and the same bytes but for the picture turned here.
  const QStringList names = {"t_Alpha.jpg", "t_beta.jpg",  "t_extra.jpg",
                             "t_gamma.jpg", "t_small.jpg", "t_tiny.jpg"};
  EXPECT_EQ(Entries(Path("out")), names);
  EXPECT_EQ(Entries(Path("kel")), names);
  for (const QString& name : names) {
    // Alpha.jpg was turned only in the editor's list, so its bytes cannot match; it is compared by
    // pixels below.
    if (name == u"t_Alpha.jpg") continue;
    EXPECT_EQ(Bytes(Path("out/") + name), Bytes(Path("kel/") + name)) << name.toStdString();
    // Each file keeps to the 1200-byte limit set through the options dialog.
    EXPECT_LE(QFileInfo(Path("out/") + name).size(), 1200) << name.toStdString();
  }
  EXPECT_EQ(QImage(Path("out/t_tiny.jpg")).size(), QSize(96, 96));  // margins to the target
  const QImage turned(Path("out/t_Alpha.jpg"));
  // kelbatch's upright Alpha turned 90 degrees becomes 72 by 96, matching the turned output. The
  // mean absolute channel difference over 72 * 96 * 3 = 20736 samples must stay under 6, allowing
  // for the separate JPEG encodings.
  const QImage upright = QImage(Path("kel/t_Alpha.jpg")).transformed(QTransform().rotate(90));
  ASSERT_EQ(turned.size(), QSize(72, 96));
  ASSERT_EQ(upright.size(), turned.size());
  double difference = 0;
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 72; ++x) {
      const QColor a = turned.pixelColor(x, y), b = upright.pixelColor(x, y);
      difference += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                    std::abs(a.blue() - b.blue());
    }
  EXPECT_LT(difference / (72 * 96 * 3), 6.0);

  // The log window's text is kelbatch's log. Its count names every entry of
  // the list, the one left out too; kelbatch never saw that one.
  QString kelbatch_log = QString::fromUtf8(Bytes(Path("kelbatch.log")));
  ASSERT_TRUE(kelbatch_log.endsWith(u'\n'));
  kelbatch_log.chop(1);
  EXPECT_TRUE(log_.contains(QStringLiteral("\n対象ファイル数 : 7\n")));
  ASSERT_TRUE(kelbatch_log.contains(QStringLiteral("\n対象ファイル数 : 6\n")));
  kelbatch_log.replace(QStringLiteral("\n対象ファイル数 : 6\n"),
                       QStringLiteral("\n対象ファイル数 : 7\n"));
  EXPECT_EQ(WithoutClock(log_), WithoutClock(kelbatch_log));
  EXPECT_EQ(log_.count(QStringLiteral("(!)指定されたサイズより小さい為、余白が付けられました。")),
            2);

  // The list again, with its marks.
  EXPECT_EQ(window_->app_mode(), kBatchList);
  EXPECT_TRUE(list.isVisible());
  EXPECT_EQ(list.list().entries()[3].excluded, 1);
  EXPECT_EQ(list.list().entries()[1].rotation, 1);
  EXPECT_EQ(script_.unexpected(), 0);
}

TEST_F(BatchModeScenario, AbortAfterTwoPicturesTakesBackExactlyWhatTheRunMade) {
  Setting("PreSelOverWt", QStringLiteral("3"));  // an existing target is overwritten
  WriteJpeg(Path("pics/p1.jpg"), 200, 150, 1);
  // 40 by 30 is below the 64 target, so this picture raises the question during which the abort is
  // pressed.
  WriteJpeg(Path("pics/p2.jpg"), 40, 30, 2);  // small: its question is where the user aborts
  for (const char* name : {"pics/p3.jpg", "pics/p4.jpg", "pics/p5.jpg"})
    WriteJpeg(Path(name), 200, 150, 3);
  WriteJpeg(Path("out/keep.jpg"), 50, 50, 7);
  // An older t_p1.jpg is present so the test can tell an overwritten file apart from one the run
  // created.
  WriteJpeg(Path("out/t_p1.jpg"), 50, 50, 8);
  const QByteArray keep = Bytes(Path("out/keep.jpg"));
  Editor* editor = Start({Path("pics")});
  ASSERT_TRUE(editor && editor->batch_settings());
  ChooseRule(*editor->batch_settings(), 3, 64);

  // A snapshot of the work area, to show the run's work folders are removed again.
  const QStringList data_folders = FoldersBelow(Path("data"));
  script_.QueueFolder({-1, Path("out")});
  // This Yes answers the single message, the question asked on abort.
  script_.QueueAnswer(Answer::Yes);  // delete what the run saved
  script_.AnswerEveryDialog([&](QDialog& d) {
    if (d.objectName() == u"CErrMsgForm") {
      Button(*Progress(), "Command2")->click();  // 中断, taken up at the next picture
      Button(d, "MarginButton")->click();
    } else if (d.objectName() == u"RenLogForm") {
      summary_ = Find<QLabel>(d, "SummaryLabel")->text();
      log_ = Find<QPlainTextEdit>(d, "LogText")->toPlainText();
      Button(d, "CloseButton")->click();
    }
  });
  Button(*editor->batch_settings(), "Command1")->click();

  // p2's file is gone; p1's overwrote a file that was there before and
  // stays; nothing the run or its workers made is left.
  EXPECT_EQ(Entries(Path("out")), (QStringList{"keep.jpg", "t_p1.jpg"}));
  EXPECT_EQ(Bytes(Path("out/keep.jpg")), keep);
  // The overwritten t_p1.jpg keeps its new content: 200 by 150 scaled to a longer side of 64 is 64
  // by 48, not the old 50 by 50.
  EXPECT_EQ(QImage(Path("out/t_p1.jpg")).size(), QSize(64, 48));
  EXPECT_EQ(FoldersBelow(Path("data")), data_folders);  // the work folders gone
  EXPECT_EQ(summary_, u"《処理を中断しました》\n0個の画像が保存されました。");
  EXPECT_TRUE(log_.contains(QStringLiteral("[ t_p1.jpg ] に上書きされました。")));
  EXPECT_TRUE(log_.contains(
      QStringLiteral("(!)処理が中断されるまでの間に作成されたファイルやフォルダを削除しました。")));
  EXPECT_FALSE(log_.contains(Path("pics/p3.jpg")));
  ASSERT_EQ(script_.messages().size(), 1u);
  EXPECT_EQ(script_.messages()[0].buttons, MessageButtons::YesNoCancel);
  EXPECT_EQ(Entries(Path("pics")), (QStringList{"p1.jpg", "p2.jpg", "p3.jpg", "p4.jpg", "p5.jpg"}));
}

// ----- Bad input -----

TEST_F(BatchModeScenario, AVanishedFolderAndABrokenPictureEndInTheFailureDialogAndTheLog) {
  WriteJpeg(Path("pics/a.jpg"), 200, 150, 1);
  WriteJpeg(Path("pics/b.jpg"), 200, 150, 2);
  WriteJpeg(Path("more/c.jpg"), 200, 150, 3);
  // A file that cannot be read as a picture: its thumbnail stays null and loading it fails.
  QFile broken(Path("more/broken.jpg"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("\xFF\xD8\xFF\xE0 not a picture");
  broken.close();
  WriteJpeg(Path("out/old.jpg"), 60, 40, 9);
  const QByteArray old = Bytes(Path("out/old.jpg"));
  Editor* editor = Start({Path("pics")});
  ASSERT_TRUE(editor && editor->file_list());
  Drop({Path("more/c.jpg"), Path("more/broken.jpg")});
  FileListWindow& list = *editor->file_list();
  list.WaitForThumbnails();
  // Four entries, with more/broken.jpg first since more/ sorts before pics/ and broken before c.
  ASSERT_EQ(list.list().size(), 4);
  EXPECT_EQ(list.list().entries()[0].path, Path("more/broken.jpg"));
  EXPECT_TRUE(list.Thumbnail(0).isNull());  // an empty box
  EXPECT_FALSE(list.Thumbnail(1).isNull());

  // The folder goes away before the start button is pressed.
  ASSERT_TRUE(QDir(Path("pics")).removeRecursively());
  ChooseRule(*editor->batch_settings(), 3, 64);
  script_.QueueFolder({-1, Path("out")});
  QStringList failures;
  // The order is broken, c, a, b. broken is skipped on its own, c is saved, and a is answered with
  // skip all, so b fails without a dialog: three failures in the log but two dialogs.
  script_.AnswerEveryDialog([&](QDialog& d) {
    if (d.objectName() == u"CErrMsgForm") {
      failures << Find<QLabel>(d, "Label1")->text();
      // The first: this one only; the second: every further failure.
      Button(d, failures.size() == 1 ? "SkipButton" : "SkipAllButton")->click();
    } else if (d.objectName() == u"RenLogForm") {
      summary_ = Find<QLabel>(d, "SummaryLabel")->text();
      log_ = Find<QPlainTextEdit>(d, "LogText")->toPlainText();
      Button(d, "CloseButton")->click();
    }
  });
  Button(*editor->batch_settings(), "Command1")->click();

  EXPECT_EQ(failures,
            (QStringList{Path("more/broken.jpg") + QStringLiteral("の読込みに失敗しました。"),
                         Path("pics/a.jpg") + QStringLiteral("の読込みに失敗しました。")}));
  for (const char* gone : {"more/broken.jpg", "pics/a.jpg", "pics/b.jpg"})
    EXPECT_TRUE(log_.contains(
        QStringLiteral("●対象ファイル : ") + Path(gone) +
        QStringLiteral("\n(x)画像ファイルの読み込みに失敗した為、処理できませんでした。")))
        << gone;
  // Only t_c.jpg is saved, and old.jpg is left byte for byte.
  EXPECT_EQ(summary_, u"《連続縮小処理完了》\n1個の画像が保存されました。");
  EXPECT_EQ(Entries(Path("out")), (QStringList{"old.jpg", "t_c.jpg"}));
  EXPECT_EQ(Bytes(Path("out/old.jpg")), old);
}

TEST_F(BatchModeScenario, ADestinationThatCannotBeMade) {
  WriteJpeg(Path("pics/a.jpg"), 200, 150, 1);
  WriteJpeg(Path("pics/b.jpg"), 200, 150, 2);
  // Files stand where the new folders would go.
  for (const char* name : {"blocked", "pics/resize"}) {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("in the way");
  }
  Editor* editor = Start({Path("pics")});
  ASSERT_TRUE(editor && editor->batch_settings());

  // The folder dialog's new-folder button, a name that cannot be made,
  // then the same-folder button with a new folder beside the pictures.
  script_.QueueFolder({100, home_.path()});
  script_.QueueFolder({101, home_.path()});
  int make_dir_shown = 0;
  QStringList failures;
  // The first folder dialog makes the new folder "blocked", which fails with a message, and the
  // second is cancelled. The same-folder form then asks for "resize" beside the pictures, which
  // also fails: that raises the error dialog, and its stop is answered No so what was saved is
  // kept.
  script_.AnswerEveryDialog([&](QDialog& d) {
    if (d.objectName() == u"MakeDirForm") {
      if (++make_dir_shown == 1) {
        Find<QLineEdit>(d, "Text2")->setText(QStringLiteral("blocked"));
        Button(d, "OKButton")->click();
      } else {
        Button(d, "CancelButton")->click();
      }
    } else if (d.objectName() == u"SFSForm") {
      Find<QRadioButton>(d, "Option2")->setChecked(true);
      Find<QLineEdit>(d, "Text1")->setText(QStringLiteral("resize"));
      Button(d, "OKButton")->click();
    } else if (d.objectName() == u"CErrMsgForm") {
      failures << d.windowTitle() + u' ' + Find<QLabel>(d, "Label1")->text();
      script_.QueueAnswer(Answer::No);  // the abort question: keep what was saved
      Button(d, "StopButton")->click();
    } else if (d.objectName() == u"RenLogForm") {
      summary_ = Find<QLabel>(d, "SummaryLabel")->text();
      log_ = Find<QPlainTextEdit>(d, "LogText")->toPlainText();
      Button(d, "CloseButton")->click();
    }
  });
  Button(*editor->batch_settings(), "Command1")->click();

  // The new-folder dialog was shown twice: once for the failed name, once cancelled.
  EXPECT_EQ(make_dir_shown, 2);
  ASSERT_EQ(script_.messages().size(), 2u);
  EXPECT_EQ(
      script_.messages()[0].text,
      QStringLiteral(
          "指定されたフォルダが作成できませんでした。\n指定したフォルダが既に存在していないか、\n"
          "ドライブにディスクがセットされているか確認して下さい。"));
  EXPECT_EQ(script_.messages()[0].icon, MessageIcon::Exclamation);
  EXPECT_EQ(failures, QStringList{QStringLiteral(
                          "ケルマリン[エラー] 連続縮小処理中に予期しないエラーが発生しました")});
  EXPECT_EQ(script_.messages()[1].buttons, MessageButtons::YesNoCancel);  // the abort question
  EXPECT_EQ(summary_, u"《処理を中断しました》\n0個の画像が保存されました。");
  EXPECT_TRUE(
      log_.contains(QStringLiteral("●対象ファイル : ") + Path("pics/a.jpg") +
                    QStringLiteral("\n(x)予期せぬエラーが発生した為、処理できませんでした。")));
  EXPECT_TRUE(log_.contains(QStringLiteral("(!)連続縮小処理を中断しました。")));
  // Neither blocking file is touched, and no folder is made among the pictures.
  EXPECT_EQ(Bytes(Path("blocked")), "in the way");
  EXPECT_EQ(Bytes(Path("pics/resize")), "in the way");
  EXPECT_EQ(Entries(Path("pics")), (QStringList{"a.jpg", "b.jpg", "resize"}));
}

// A full disk, as the system reports it: writes beyond a file size limit
// fail. What was saved before stays, and so does the file the failed write
// was to replace.
TEST_F(BatchModeScenario, AFullDiskFailsTheSaveAndLosesNothingWritten) {
  Setting("PreSelOverWt", QStringLiteral("3"));  // overwrite: the old t_c.jpg is at stake
  WriteJpeg(Path("pics/a.jpg"), 320, 240, 1, 0);
  WriteJpeg(Path("pics/b.jpg"), 320, 240, 2, 0);
  // The last argument adds grain, so c.jpg's output grows past the 8 KiB room while a and b stay
  // under it.
  WriteJpeg(Path("pics/c.jpg"), 320, 240, 3, 200);  // grainy: a large file
  WriteJpeg(Path("out/t_c.jpg"), 60, 40, 9, 0);
  const QByteArray old = Bytes(Path("out/t_c.jpg"));
  Editor* editor = Start({Path("pics")});
  ASSERT_TRUE(editor && editor->batch_settings());
  ChooseRule(*editor->batch_settings(), 3, 160);
  script_.QueueFolder({-1, Path("out")});
  QStringList failures;
  script_.AnswerEveryDialog([&](QDialog& d) {
    if (d.objectName() == u"CErrMsgForm") {
      failures << Find<QLabel>(d, "Label1")->text();
      Button(d, "SkipButton")->click();
    } else if (d.objectName() == u"RenLogForm") {
      summary_ = Find<QLabel>(d, "SummaryLabel")->text();
      log_ = Find<QPlainTextEdit>(d, "LogText")->toPlainText();
      Button(d, "CloseButton")->click();
    }
  });
  // 8 KiB: the most any single file written during the run may hold.
  constexpr rlim_t kRoom = 8 * 1024;
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  // SIGXFSZ is ignored so a write past the limit fails with an error instead of ending the
  // process.
  const auto signal_before = signal(SIGXFSZ, SIG_IGN);
  rlimit full = before;
  full.rlim_cur = kRoom;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
  // The whole run happens within this click, so the limit covers every save it makes.
  Button(*editor->batch_settings(), "Command1")->click();
  // Restored before any check, so nothing written afterwards is capped.
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, signal_before);

  EXPECT_EQ(failures, QStringList{Path("out/t_c.jpg") + QStringLiteral("の保存に失敗しました。")});
  EXPECT_TRUE(log_.contains(
      QStringLiteral("●対象ファイル : ") + Path("pics/c.jpg") +
      QStringLiteral("\n(x)画像の保存中にエラーが発生した為、処理できませんでした。")));
  EXPECT_EQ(summary_, u"《連続縮小処理完了》\n2個の画像が保存されました。");
  EXPECT_EQ(Entries(Path("out")), (QStringList{"t_a.jpg", "t_b.jpg", "t_c.jpg"}));
  // The failed save of t_c.jpg must leave the earlier file byte for byte.
  EXPECT_EQ(Bytes(Path("out/t_c.jpg")), old);
  for (const char* saved : {"out/t_a.jpg", "out/t_b.jpg"}) {
    // 320 by 240 scaled to a longer side of 160 gives 160 by 120.
    EXPECT_EQ(QImage(Path(saved)).size(), QSize(160, 120)) << saved;
    EXPECT_LT(QFileInfo(Path(saved)).size(), qint64(kRoom)) << saved;
  }
}

// ----- The list's menu and the form's settings -----

TEST_F(BatchModeScenario, TheListsOwnMenuClosesItOnceTheMenuHasReturned) {
  WriteJpeg(Path("pics/a.jpg"), 120, 90, 1);
  WriteJpeg(Path("pics/b.jpg"), 120, 90, 2);
  Editor* editor = Start({Path("pics")});
  ASSERT_TRUE(editor && editor->file_list());
  FileListWindow* list = editor->file_list();
  // Entry 0 opens a thumbnail's menu and -1 the background's. The first round closes the list, so
  // the second starts a new window.
  for (const int entry : {0, -1}) {  // a thumbnail's menu, then the background's
    if (!editor->file_list()) editor = Start({Path("pics")});
    list = editor->file_list();
    ASSERT_TRUE(list);
    list->ShowTip(0);
    ASSERT_TRUE(list->info_tip()->isVisible());
    bool tip_over_menu = true;
    // Records whether the info tip was still showing when the menu opened, then picks the item
    // that cancels the list.
    script_.QueueMenu([&](QMenu& menu) -> QAction* {
      tip_over_menu = list->info_tip()->isVisible();
      for (QAction* a : menu.actions())
        if (a->text() == u"一覧の取り消し(&N)") return a;
      return nullptr;
    });
    list->ShowCatalogueMenu(entry, QPoint(10, 10));
    // The tip is hidden before the menu opens.
    EXPECT_FALSE(tip_over_menu);
    // The list is closed only after the menu has returned and events are processed; then the
    // editor has no list and the mode is editing.
    QApplication::processEvents();
    editor = window_->editor();
    EXPECT_EQ(editor->file_list(), nullptr);
    EXPECT_EQ(window_->app_mode(), kEditing);
  }
}

TEST_F(BatchModeScenario, AFolderAddedWithItsSubFoldersIsRecreatedUnderTheDestination) {
  WriteJpeg(Path("pics/a.jpg"), 200, 150, 1);
  QDir(home_.path()).mkpath("trip/day1");
  QDir(home_.path()).mkpath("trip/day2/deep");
  WriteJpeg(Path("trip/top.jpg"), 200, 150, 2);
  WriteJpeg(Path("trip/day1/same.jpg"), 200, 150, 3);
  WriteJpeg(Path("trip/day2/same.jpg"), 200, 150, 4);
  WriteJpeg(Path("trip/day2/deep/d.jpg"), 200, 150, 5);
  Editor* editor = Start({Path("pics")});
  ASSERT_TRUE(editor && editor->file_list());
  FileListWindow* list = editor->file_list();
  script_.QueueMenu([&](QMenu& menu) -> QAction* {
    for (QAction* a : menu.actions())
      if (a->text() == u"フォルダをサブフォルダごと追加(&F)...") return a;
    return nullptr;
  });
  script_.QueueFolder({kFolderChosen, Path("trip")});
  list->ShowCatalogueMenu(-1, QPoint(10, 10));
  // a.jpg plus the four pictures found in trip and its subfolders.
  ASSERT_EQ(list->list().size(), 5);
  list->WaitForThumbnails();

  ChooseRule(*editor->batch_settings(), 3, 64);
  script_.QueueFolder({kFolderChosen, Path("out")});
  script_.AnswerEveryDialog([&](QDialog& d) {
    if (d.objectName() == u"RenLogForm") Button(d, "CloseButton")->click();
  });
  Button(*editor->batch_settings(), "Command1")->click();
  QStringList made;
  QDirIterator it(Path("out"), {"*.jpg"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) made << it.next().mid(Path("out").size() + 1);
  made.sort();
  // Subfolders are recreated relative to trip, so the two same.jpg files land in different folders
  // instead of colliding.
  EXPECT_EQ(made, (QStringList{"day1/t_same.jpg", "day2/deep/t_d.jpg", "day2/t_same.jpg", "t_a.jpg",
                               "t_top.jpg"}));
  EXPECT_EQ(QImage(Path("out/day2/deep/t_d.jpg")).size(), QSize(64, 48));
}

TEST_F(BatchModeScenario, TheFormsSettingsReachTheFileAsARunStartsAndAtExitWithTheListShown) {
  WriteJpeg(Path("pics/a.jpg"), 200, 150, 1);
  Editor* editor = Start({Path("pics")});
  ASSERT_TRUE(editor && editor->batch_settings());
  BatchSettingsWindow& form = *editor->batch_settings();
  // Reads a fresh store on each call, so it sees only what is already on disk; -1 when the key is
  // absent.
  const auto on_disk = [&](const char* key) {
    return ReadInt(SettingsStore(Path("settings.ini")), QString::fromLatin1(key), -1);
  };

  ChooseRule(form, 3, 96);
  script_.QueueFolder({-1, Path("out")});
  // The checks run while the log window is still open, that is, before the run has ended.
  script_.AnswerEveryDialog([&](QDialog& d) {
    if (d.objectName() == u"RenLogForm") {
      // The progress window's frame shows the run's title.
      const QWidget* frame = Progress()->parentWidget();
      EXPECT_TRUE(frame->windowTitle().startsWith(QStringLiteral("連続縮小処理中 - ")))
          << frame->windowTitle().toStdString();
      EXPECT_FALSE(frame->windowFlags() & Qt::FramelessWindowHint);
      // Still in the run: the size values are on disk already.
      EXPECT_EQ(on_disk("CMethod"), 3);
      EXPECT_EQ(on_disk("CV3"), 96);
      Button(d, "CloseButton")->click();
    }
  });
  Button(form, "Command1")->click();
  ASSERT_TRUE(QFileInfo::exists(Path("out/t_a.jpg")));

  // Changed after the run and never run again: exit stores them all the same.
  ChooseRule(form, 4, 50);
  Find<QComboBox>(form, "Combo4")->setCurrentIndex(1);
  EXPECT_TRUE(window_->close());
  EXPECT_EQ(on_disk("CMethod"), 4);
  EXPECT_EQ(on_disk("CV4"), 50);
  EXPECT_EQ(on_disk("R_MkName"), 1);
  EXPECT_EQ(script_.unexpected(), 0);
}

}  // namespace
}  // namespace kelmarin
