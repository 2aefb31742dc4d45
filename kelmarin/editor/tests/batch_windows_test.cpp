// The batch run's windows: the batch form, the progress window and runs
// started through the window host, offscreen with scripted answers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <random>

#include "batch/batch_run.h"
#include "batch/jpeg_output.h"
#include "batch/multi_size.h"
#include "batch/settings.h"
#include "batch/settings_store.h"
#include "editor/batch_progress_window.h"
#include "editor/batch_settings_window.h"
#include "editor/batch_window_shots.h"
#include "editor/window_run.h"
#include "editor/window_run_host.h"
#include "testing/picture_files.h"
#include "testing/window_driving.h"
#include "widgets/colour_window.h"
#include "widgets/scripted_dialogs.h"
#include "zanto.h"

// Lets googletest print a QString as quoted text in failure messages instead of as raw bytes; it
// sits at global scope next to QString, so googletest's lookup finds it.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kelmarin {
namespace {

QPushButton* Button(QWidget& w, const char* name) { return Find<QPushButton>(w, name); }

// Hashes the whole file with SHA-256 so two files can be compared byte for byte; a file that
// cannot be opened gives an empty array, which never equals a real digest.
QByteArray Digest(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Lists plain file names only, sorted by name, so the literal lists compared against it must be
// written in that order.
QStringList Files(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

// A run's answers that no test expects to be asked.
class QuietHost : public RunHost {
 public:
  // Default answers for a run driven without windows; the direct runs below never expect these
  // questions to come up.
  SmallAnswer AskSmallPicture(const QString&) override { return {}; }
  FailureAnswer AskFailure(const QString&) override { return FailureAnswer::Skip; }
  OverwriteAnswer AskOverwrite(const OverwriteQuestion&) override { return {}; }
  AbortAnswer AskAbort() override { return AbortAnswer::No; }
};

// ----- PB_Form -----

TEST(BatchProgressWindow, ButtonsSetTheRunsFlag) {
  // The run is built but never started; the window only reads and sets its cancel flag.
  QuietHost host;
  BatchRun run(RunSettings{}, host);
  BatchProgressWindow window;
  QSignalSpy titles(&window, &BatchProgressWindow::MainTitleChanged);
  window.resize(600, 400);
  window.show();
  // The run is attached after show, so the cell row has already been laid out to the 600-pixel
  // width.
  window.Attach(&run);
  window.SetProgress(2, 5);
  // The main title carries a [done/total] prefix in front of the state and the program name.
  EXPECT_EQ(titles.last()[0].toString(), u"[2/5]連続縮小中… ケルマリン");
  // The number of lit cells is the share of cells for 2 of 5, rounded: with a last_cell of 20, 20
  // * 2 / 5 gives 8.
  EXPECT_EQ(window.last_lit(), int(std::nearbyint(window.last_cell() * 2 / 5.0)));
  QPushButton* pause = Button(window, "Command1");
  QPushButton* abort = Button(window, "Command2");
  auto* note = Find<QLabel>(window, "Label2");

  // Pausing sets cancel flag 2 and turns the pause button into the resume button, with its own
  // note and title.
  pause->click();
  EXPECT_EQ(run.cancel_flag(), 2);
  EXPECT_EQ(pause->text(), u"再開");
  EXPECT_EQ(note->text(),
            u"※縮小処理を一時停止しています。再開するには「再開」ボタンをクリックして下さい。");
  EXPECT_EQ(titles.last()[0].toString(), u"[2/5]一時停止中　ケルマリン");
  pause->click();  // 再開
  // Resuming clears the flag to 0 and puts the button, note and title back to their running texts.
  EXPECT_EQ(run.cancel_flag(), 0);
  EXPECT_EQ(pause->text(), u"一時停止");
  EXPECT_EQ(note->text(), u"※縮小処理中です。しばらくお待ち下さい。");
  EXPECT_EQ(titles.last()[0].toString(), u"[2/5]連続縮小中… ケルマリン");

  // 中断 while paused ends the pause at once.
  pause->click();
  // The abort sets flag 1 and ends the pause, so the pause button shows its pause text again.
  abort->click();
  EXPECT_EQ(run.cancel_flag(), 1);
  EXPECT_EQ(pause->text(), u"一時停止");
  // 一時停止 while an abort waits withdraws it and does not pause.
  pause->click();
  EXPECT_EQ(run.cancel_flag(), 0);
  EXPECT_FALSE(window.paused());
  // Esc is 中断.
  QTest::keyClick(pause, Qt::Key_Escape);
  EXPECT_EQ(run.cancel_flag(), 1);
}

TEST(BatchProgressWindow, CellsFollowTheWidthAndThePictureIsCentred) {
  BatchProgressWindow window;
  window.resize(600, 400);
  window.show();
  // Attached to no run, so only the layout and the cell counters are exercised.
  window.Attach(nullptr);
  const int narrow_cells = window.last_cell();
  window.resize(900, 400);
  // Widening the window adds cells rather than stretching them.
  EXPECT_GT(window.last_cell(), narrow_cells);
  const int pause_left = Button(window, "Command1")->x();
  // The last cell plus 17 pixels must end left of the pause button, so the row never runs under
  // it.
  EXPECT_LT(window.cell_lefts().back() + 17, pause_left);
  window.SetProgress(0, 1);
  // No pictures done lights no cell, and all done lights every cell up to last_cell.
  EXPECT_EQ(window.last_lit(), 0);
  window.SetProgress(7, 7);
  EXPECT_EQ(window.last_lit(), window.last_cell());
  QImage picture(200, 100, QImage::Format_RGB32);
  picture.fill(Qt::red);
  window.SetPreview(picture);
  auto* box = Find<QLabel>(window, "Picture1");
  // A picture smaller than the box is shown at its own size.
  EXPECT_EQ(box->size(), QSize(200, 100));
  const int room_top = Find<QLabel>(window, "Label1")->height();
  const int room_bottom = Find<QWidget>(window, "Picture2")->y();
  // Centred across the 900-pixel window: (900 - 200) / 2 = 350.
  EXPECT_EQ(box->x(), (900 - 200) / 2);
  // The picture's middle (top plus half of 100) sits midway between the bottom of Label1 and the
  // top of Picture2, within a pixel for rounding.
  EXPECT_NEAR(box->y() + 50, (room_top + room_bottom) / 2, 1);
}

// ----- Runs through the window host -----

class WindowRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The letter's code is the last argument (97 for 'a'), so each of the three 200 x 150 sources
    // is written with a different value.
    for (const char* n : {"a", "b", "c"})
      WriteJpeg(src_.filePath(QString::fromLatin1(n) + QStringLiteral(".jpg")), 200, 150,
                uint32_t(n[0]));
    // Folders keep a trailing slash, matching what the settings form hands on.
    settings_.fixed_folder = out_.path() + u'/';
    settings_.data_folder = data_.path() + u'/';
    settings_.mode = 0;
    settings_.rule = 1;
    // With these settings a 200 x 150 source comes out at 64 x 48, the size the overwrite dialog's
    // pixel text expects.
    settings_.value1 = 64;
    main_.resize(800, 600);
    // The progress window is a child of main_, so Qt deletes it with main_ and no test deletes it.
    progress_ = new BatchProgressWindow(&main_);
    progress_->resize(600, 500);
    main_.show();
    // App dialogs go to the scripted set; TearDown clears this so no later test reaches dialogs_
    // after it is destroyed.
    SetAppDialogs(&dialogs_);
  }
  void TearDown() override { SetAppDialogs(nullptr); }

  // The three sources in name order, each with zeros in its other two fields.
  std::vector<RunEntry> Entries() const {
    std::vector<RunEntry> e;
    for (const char* n : {"a", "b", "c"})
      e.push_back({src_.filePath(QString::fromLatin1(n) + ".jpg"), 0, 0});
    return e;
  }
  // Wires the run to this fixture's windows and records begin, end and every status code, so the
  // tests can check the run's hooks.
  WindowRunSetup Setup(int jobs) {
    WindowRunSetup s;
    s.main_window = &main_;
    s.progress = progress_;
    s.dialogs = &dialogs_;
    s.save_folder = data_.path();
    s.jobs = jobs;
    s.on_begin = [this] { began_ = true; };
    s.on_end = [this] { ended_ = true; };
    s.on_status = [this](int n) { statuses_ << n; };
    return s;
  }
  // Clicks a button of the progress window from the run's thread, as the user would.
  void ClickOnWindowThread(const char* button) {
    // BlockingQueuedConnection runs the click on the progress window's thread and holds the
    // calling thread until it returns, so the flag is set before the run goes on; called from the
    // window's own thread it would deadlock.
    QMetaObject::invokeMethod(
        progress_, [this, button] { Button(*progress_, button)->click(); },
        Qt::BlockingQueuedConnection);
  }

  QTemporaryDir src_, out_, data_;
  RunSettings settings_;
  ScriptedDialogs dialogs_;
  QWidget main_;
  BatchProgressWindow* progress_;
  bool began_ = false, ended_ = false;
  QList<int> statuses_;
  QStringList shown_;  // the dialogs the runner was handed
};

TEST_F(WindowRunTest, AnExistingTargetSavedUnderATypedName) {
  // The same case with one job and with two; each pass rebuilds the output folder, the scripted
  // dialogs and the list of shown dialogs.
  for (int jobs : {1, 2}) {
    SCOPED_TRACE(jobs);
    QDir(out_.path()).removeRecursively();
    QDir().mkpath(out_.path());
    // A 50 x 50 t_b.jpg already exists, so its digest cannot match a 64 x 48 output and proves
    // later that it was left alone.
    WriteJpeg(out_.filePath(QStringLiteral("t_b.jpg")), 50, 50, 9);
    const QByteArray taken = Digest(out_.filePath(QStringLiteral("t_b.jpg")));
    dialogs_ = ScriptedDialogs();
    // The queued name answers the rename prompt that the RenameButton opens.
    dialogs_.QueueInput(QStringLiteral("b_new.jpg"));
    shown_.clear();
    QString summary, log_text;
    dialogs_.AnswerEveryDialog([&](QDialog& d) {
      shown_ << d.objectName();
      if (d.objectName() == u"OverWriteMsg") {
        EXPECT_EQ(
            Find<QLabel>(d, "Label1")->text(),
            out_.filePath(QStringLiteral("t_b.jpg")) + QStringLiteral("は\n既に存在しています。"));
        EXPECT_EQ(Find<QLabel>(d, "Label4")->text(), u"ピクセル数：(64x48x24)");
        // The new picture's thumbnail: the picture just made, not an empty box.
        const QImage thumb = Find<QLabel>(d, "Picture2")->pixmap().toImage();
        // The centre of the thumbnail is not white, so the dialog shows the newly made picture.
        EXPECT_NE(thumb.pixelColor(thumb.width() / 2, thumb.height() / 2), QColor(Qt::white));
        EXPECT_EQ(thumb.pixelColor(thumb.width() / 2, 2),
                  QColor(Qt::white));  // 64 x 48 fitted: white above
        Button(d, "RenameButton")->click();
      } else if (d.objectName() == u"RenLogForm") {
        summary = Find<QLabel>(d, "SummaryLabel")->text();
        // While the log is shown, the main title already reads the finished [3/3] state; after Run
        // returns it falls back to the bare name.
        EXPECT_FALSE(main_.windowTitle().isEmpty());
        EXPECT_EQ(main_.windowTitle(), u"[3/3]連続縮小処理完了！ ケルマリン");
        Button(d, "CloseButton")->click();
      }
    });
    WindowRun run(settings_, Entries(), Setup(jobs));
    const RunResult r = run.Run();
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.saved, 3);
    // Only the overwrite question and the log appear, and only once each, with either job count.
    EXPECT_EQ(shown_, (QStringList{QStringLiteral("OverWriteMsg"), QStringLiteral("RenLogForm")}));
    EXPECT_EQ(dialogs_.asked(), QStringList{QStringLiteral("input: 新しいファイル名(&N)")});
    // The outputs carry a t_ prefix; the renamed one is saved under the typed name with no prefix.
    EXPECT_EQ(Files(out_.path()), (QStringList{"b_new.jpg", "t_a.jpg", "t_b.jpg", "t_c.jpg"}));
    EXPECT_EQ(Digest(out_.filePath(QStringLiteral("t_b.jpg"))), taken);
    EXPECT_EQ(summary, u"《連続縮小処理完了》\n3個の画像が保存されました。");
    EXPECT_TRUE(r.log.contains(QStringLiteral("[ b_new.jpg ] に名前を変更して保存されました。")));
    EXPECT_TRUE(began_ && ended_);
    EXPECT_EQ(statuses_.last(), 1010);
    EXPECT_EQ(main_.windowTitle(), u"ケルマリン");
    EXPECT_FALSE(progress_->isVisible());
  }
}

TEST_F(WindowRunTest, NumberedNamesAndTheSameBytesAsARunWithoutWindows) {
  // Numbered naming picks the first free number: t_a.jpg and t_a(1).jpg exist, so the new file
  // becomes t_a(2).jpg.
  settings_.exists_policy = kExistsNumbered;
  WriteJpeg(out_.filePath(QStringLiteral("t_a.jpg")), 50, 50, 9);
  WriteJpeg(out_.filePath(QStringLiteral("t_a(1).jpg")), 50, 50, 9);
  WindowRunSetup setup = Setup(2);
  // No log dialog is shown, so no dialog handler is needed.
  setup.show_log = false;
  WindowRun run(settings_, Entries(), setup);
  const RunResult r = run.Run();
  ASSERT_TRUE(r.completed);
  EXPECT_EQ(Files(out_.path()),
            (QStringList{"t_a(1).jpg", "t_a(2).jpg", "t_a.jpg", "t_b.jpg", "t_c.jpg"}));

  // The same list with the engine alone, one picture at a time.
  QTemporaryDir plain;
  RunSettings s = settings_;
  s.fixed_folder = plain.path() + u'/';
  QuietHost host;
  // A second run of the same settings through the engine alone, into its own folder, as the
  // reference bytes.
  BatchRun direct(s, host);
  ASSERT_TRUE(direct.Run(Entries()).completed);
  for (const char* n : {"t_b.jpg", "t_c.jpg"})
    EXPECT_EQ(Digest(out_.filePath(QString::fromLatin1(n))),
              Digest(plain.filePath(QString::fromLatin1(n))))
        << n;
  // The numbered file holds the same bytes as the plain run's t_a.jpg, so the window run with two
  // jobs changes only the name.
  EXPECT_EQ(Digest(out_.filePath(QStringLiteral("t_a(2).jpg"))),
            Digest(plain.filePath(QStringLiteral("t_a.jpg"))));
}

TEST_F(WindowRunTest, AbortAfterTwoPicturesDeletesWhatTheRunMade) {
  // Into a new folder beside the pictures: the folder goes too.
  settings_.same_folder = true;
  settings_.save_folder_name = QStringLiteral("resize");
  // The Yes answers the abort question, asking for this run's files to be deleted.
  dialogs_.QueueAnswer(Answer::Yes);
  dialogs_.AnswerEveryDialog([&](QDialog& d) {
    shown_ << d.objectName();
    Button(d, "CloseButton")->click();
  });
  WindowRun run(settings_, Entries(), Setup(1));
  int placed = 0;
  // The hook runs on the run's thread before each picture is placed; the abort comes as the second
  // one is about to be saved.
  run.batch_run().set_before_place([&](const QString&) {
    if (++placed == 2) ClickOnWindowThread("Command2");  // 中断 while the second is saved
  });
  const RunResult r = run.Run();
  EXPECT_FALSE(r.completed);
  // After the deletion nothing counts as saved.
  EXPECT_EQ(r.saved, 0);
  EXPECT_EQ(placed, 2);
  // The abort asks exactly one question, with Yes, No and Cancel; its text says Cancel resumes the
  // run.
  ASSERT_EQ(dialogs_.messages().size(), 1u);
  EXPECT_EQ(
      dialogs_.messages()[0].text,
      QStringLiteral("連続縮小処理を中断します。\n今回の処理で保存されたファイルを削除しますか？\n"
                     "※「キャンセル」で縮小処理を再開します。"));
  EXPECT_EQ(dialogs_.messages()[0].buttons, MessageButtons::YesNoCancel);
  EXPECT_FALSE(QFileInfo::exists(src_.filePath(QStringLiteral("resize"))));
  EXPECT_TRUE(r.log.contains(
      QStringLiteral("(!)処理が中断されるまでの間に作成されたファイルやフォルダを削除しました。")));
  EXPECT_EQ(shown_, QStringList{QStringLiteral("RenLogForm")});
  // Only the three sources remain: the outputs and the folder made for them are gone.
  EXPECT_EQ(Files(src_.path()), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
}

TEST_F(WindowRunTest, PauseHoldsTheRunUntilResumed) {
  WindowRunSetup setup = Setup(1);
  setup.show_log = false;
  WindowRun run(settings_, Entries(), setup);
  QStringList while_paused;
  QString paused_title;
  int placed = 0;
  run.batch_run().set_before_place([&](const QString&) {
    // Acts only before the first placement.
    if (++placed != 1) return;
    ClickOnWindowThread("Command1");
    // Look a while later, on the window thread, then resume.
    QMetaObject::invokeMethod(progress_, [&] {
      QTimer::singleShot(300, progress_, [&] {
        while_paused = Files(out_.path());
        paused_title = main_.windowTitle();
        Button(*progress_, "Command1")->click();
      });
    });
  });
  const RunResult r = run.Run();
  EXPECT_TRUE(r.completed);
  // The first picture is already placed and no other, so the pause set before the first placement
  // holds the run before the second.
  EXPECT_EQ(while_paused, QStringList{QStringLiteral("t_a.jpg")});
  EXPECT_EQ(paused_title, u"[1/3]一時停止中　ケルマリン");
  EXPECT_EQ(Files(out_.path()), (QStringList{"t_a.jpg", "t_b.jpg", "t_c.jpg"}));
}

TEST_F(WindowRunTest, ExitDuringARunKeepsWhatWasSavedAndShowsNoLog) {
  dialogs_.AnswerEveryDialog([&](QDialog& d) { shown_ << d.objectName(); });
  WindowRun run(settings_, Entries(), Setup(2));
  // Paused after the first picture: the exit comes while the run waits.
  int64_t saved_at_exit = -1;
  QMetaObject::Connection once;
  // An immediately called lambda, so the result can be const.
  const RunResult r = [&] {
    // The exit question names the count saved so far.
    run.batch_run().set_before_place([&, first = true](const QString&) mutable {
      if (!first) return;
      first = false;
      ClickOnWindowThread("Command1");
      QMetaObject::invokeMethod(progress_, [&] {
        QTimer::singleShot(50, progress_, [&] {
          saved_at_exit = run.saved();
          run.StopForExit();
        });
      });
    });
    return run.Run();
  }();
  // One picture was saved when the exit came, and that count is what the run reports at the end.
  EXPECT_EQ(saved_at_exit, 1);
  EXPECT_FALSE(r.completed);
  EXPECT_EQ(r.saved, 1);
  // Exiting shows no dialog, not even the log, and asks nothing.
  EXPECT_TRUE(shown_.isEmpty());
  EXPECT_TRUE(dialogs_.asked().isEmpty());
  EXPECT_TRUE(r.log.contains(QStringLiteral("(!)連続縮小処理を中断しました。")));
  EXPECT_EQ(Files(out_.path()), QStringList{QStringLiteral("t_a.jpg")});
  // on_end is not called when the run stops for exit.
  EXPECT_FALSE(ended_);
}

TEST_F(WindowRunTest, SmallPicturesAndFailuresAreAskedThroughTheirDialog) {
  // 40 x 30 is smaller than the 64 x 48 target, which brings up the enlarge question.
  WriteJpeg(src_.filePath(QStringLiteral("tiny.jpg")), 40, 30, 5);
  QFile broken(src_.filePath(QStringLiteral("broken.jpg")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  // A few header bytes and plain text: the file keeps its .jpg name but holds no picture, so
  // reading it fails.
  broken.write("\xFF\xD8\xFF\xE0 not a picture");
  broken.close();
  std::vector<RunEntry> entries = {{src_.filePath(QStringLiteral("tiny.jpg")), 0, 0},
                                   {src_.filePath(QStringLiteral("broken.jpg")), 0, 0},
                                   {src_.filePath(QStringLiteral("a.jpg")), 0, 0}};
  QStringList texts;
  dialogs_.AnswerEveryDialog([&](QDialog& d) {
    shown_ << d.objectName() + u' ' + d.windowTitle();
    // Both questions use the object name CErrMsgForm, so the window title tells them apart; the
    // title is checked first.
    if (d.windowTitle() == u"ケルマリン [ 画像拡大の確認 ]") {
      texts << Find<QLabel>(d, "Label1")->text();
      EXPECT_EQ(Find<QLabel>(d, "Label2")->text(), u"元の画像：40 x 30　指定サイズ：64 x 48");
      // The margin choice saves the small picture at the target size with a margin, logged as
      // such.
      Button(d, "MarginButton")->click();
    } else if (d.objectName() == u"CErrMsgForm") {
      texts << Find<QLabel>(d, "Label1")->text();
      // Skipping the failed file leaves no output for it and the run still completes.
      Button(d, "SkipButton")->click();
    } else {
      Button(d, "CloseButton")->click();
    }
  });
  WindowRun run(settings_, entries, Setup(2));
  const RunResult r = run.Run();
  EXPECT_TRUE(r.completed);
  // The questions come in entry order even with two jobs.
  EXPECT_EQ(shown_, (QStringList{QStringLiteral("CErrMsgForm ケルマリン [ 画像拡大の確認 ]"),
                                 QStringLiteral("CErrMsgForm ケルマリン[エラー]"),
                                 QStringLiteral("RenLogForm ケルマリン")}));
  ASSERT_EQ(texts.size(), 2);
  EXPECT_TRUE(texts[0].startsWith(QStringLiteral("[ ") + src_.filePath(QStringLiteral("tiny.jpg")) +
                                  " ] は、"));
  EXPECT_EQ(texts[1], src_.filePath(QStringLiteral("broken.jpg")) +
                          QStringLiteral("の読込みに失敗しました。"));
  // t_a.jpg and t_tiny.jpg only; the broken file gave nothing.
  EXPECT_EQ(Files(out_.path()), (QStringList{"t_a.jpg", "t_tiny.jpg"}));
  EXPECT_TRUE(
      r.log.contains(QStringLiteral("(!)指定されたサイズより小さい為、余白が付けられました。")));
}

// ----- CSettingForm -----

class BatchSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both folders point into the temporary directory, so the form reads and writes nothing
    // outside it.
    folders_.DataFolder = data_.path() + u'/';
    folders_.DefaultFolder = data_.path() + u'/';
    SetAppDialogs(&dialogs_);
  }
  void TearDown() override { SetAppDialogs(nullptr); }
  void Write(const char* key, const QString& value) {
    WriteText(store_, QString::fromLatin1(key), value);
  }

  QTemporaryDir data_;
  // data_ is declared before store_, so the directory exists when the store is built with a path
  // inside it.
  SettingsStore store_{data_.filePath(QStringLiteral("KESTRIN.ini"))};
  ProgramSettings program_;
  Folders folders_;
  ScriptedDialogs dialogs_;
};

TEST_F(BatchSettingsTest, OpensWithTheStoredSettingsAndClosingWritesThem) {
  Write("CMethod", QStringLiteral("5"));
  Write("CV5", QStringLiteral("800"));
  // Text2 shows 1600 rather than 2000: the stored value is held to the slider's maximum.
  Write("CV52", QStringLiteral("2000"));  // above MaxPixel: the slider's maximum
  Write("R_MkName", QStringLiteral("3"));
  Write("B_Red", QStringLiteral("10"));
  Write("B_Green", QStringLiteral("20"));
  Write("B_Blue", QStringLiteral("30"));
  Write("ModeNo", QStringLiteral("4"));
  Write("Quality", QStringLiteral("65"));
  // With this set, the added text is read from FnPreFixRen.
  program_.batch_own_prefix = 1;
  Write("FnPreFixRen", QStringLiteral("small_"));
  BatchSettingsWindow w(store_, program_, folders_, dialogs_);
  w.Open();
  w.show();
  EXPECT_EQ(w.objectName(), u"CSettingForm");
  // Each stored key lands in its control: CMethod 5 in Combo1, ModeNo 4 in Combo2, R_MkName 3 in
  // Combo4.
  EXPECT_EQ(Find<QComboBox>(w, "Combo1")->currentIndex(), 5);
  EXPECT_EQ(Find<QLabel>(w, "Label1")->text(), u"横幅(&X)");
  EXPECT_EQ(Find<QLineEdit>(w, "Text1")->text(), u"800");
  EXPECT_EQ(Find<QLineEdit>(w, "Text2")->text(), u"1600");
  EXPECT_TRUE(Find<QLineEdit>(w, "Text2")->isVisible());
  EXPECT_EQ(Find<QComboBox>(w, "Combo2")->currentIndex(), 4);
  EXPECT_EQ(Find<QComboBox>(w, "Combo3")->currentText(), u"JPEG");
  EXPECT_EQ(Find<QComboBox>(w, "Combo4")->currentIndex(), 3);
  EXPECT_EQ(Find<QLineEdit>(w, "Text4")->text(), u"small_");
  EXPECT_EQ(Find<QLineEdit>(w, "Text5")->text(), u"0");
  EXPECT_TRUE(Find<QLineEdit>(w, "Text5")->isEnabled());
  EXPECT_EQ(Find<QLabel>(w, "DispJPEGoQt")->text(), u"画質：65");
  // The three stored margin values become the swatch's background.
  EXPECT_EQ(Find<QLabel>(w, "Text3")->palette().color(QPalette::Window), QColor(10, 20, 30));

  // A rule with one value reads its own key.
  auto* rules = Find<QComboBox>(w, "Combo1");
  rules->setCurrentIndex(0);
  // setCurrentIndex does not emit activated, which Qt sends only on user choice, so the signal is
  // emitted by hand.
  Q_EMIT rules->activated(0);
  EXPECT_EQ(Find<QLabel>(w, "Label1")->text(), u"比率％(&V)");
  // The percentage rule reads CV0 and its slider tops out at 200, with the second value hidden.
  EXPECT_EQ(Find<QScrollBar>(w, "HScroll1")->maximum(), 200);
  EXPECT_FALSE(Find<QLineEdit>(w, "Text2")->isVisible());
  Find<QLineEdit>(w, "Text1")->setText(QStringLiteral("50"));
  EXPECT_EQ(w.PendingRunSettings().value1, 50);
  // Closing writes the form back: the chosen rule, its own value key, and the untouched fields as
  // they were read.
  EXPECT_EQ(w.Close(), 4);
  EXPECT_EQ(ReadText(store_, QStringLiteral("CMethod"), {}), u"0");
  EXPECT_EQ(ReadText(store_, QStringLiteral("CV0"), {}), u"50");
  EXPECT_EQ(ReadText(store_, QStringLiteral("FnPreFixRen"), {}), u"small_");
  EXPECT_EQ(ReadText(store_, QStringLiteral("B_Green"), {}), u"20");
  // Quality was read from Quality and is written back under Quality2.
  EXPECT_EQ(ReadText(store_, QStringLiteral("Quality2"), {}), u"65");
}

TEST_F(BatchSettingsTest, FormatOptionsAndTheQualityLabel) {
  BatchSettingsWindow w(store_, program_, folders_, dialogs_);
  w.Open();
  auto* formats = Find<QComboBox>(w, "Combo3");
  auto* options = Button(w, "Command2");
  auto* quality = Find<QLabel>(w, "DispJPEGoQt");
  EXPECT_EQ(options->text(), u"JPEG設定(&J)");
  {
    // The handler answers the JPEG options dialog opened by the button below.
    dialogs_.AnswerEveryDialog([](QDialog& d) {
      EXPECT_EQ(d.objectName(), u"JPG_OptionForm");
      d.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("55"));
      d.findChild<QCheckBox*>(QStringLiteral("Check10"))->setChecked(true);
      Button(d, "OKButton")->click();
    });
    options->click();
  }
  // Quality 55 with Check10 ticked: the label gains the arrow mark and the settings turn the size
  // limit on.
  EXPECT_EQ(quality->text(), u"画質：55↓");
  EXPECT_EQ(w.PendingRunSettings().jpeg.quality, 55);
  EXPECT_TRUE(w.PendingRunSettings().jpeg.size_limit_on);
  formats->setCurrentIndex(1);
  // Index 1 is BMP: the options button and the output format follow it.
  Q_EMIT formats->activated(1);
  EXPECT_EQ(options->text(), u"BMP設定(&J)");
  EXPECT_EQ(w.PendingRunSettings().format, OutputFormat::Bmp);
  {
    dialogs_.AnswerEveryDialog([](QDialog& d) {
      if (d.objectName() == u"BMP_OptionForm") {
        // The resolution dialog opened from the BMP options reaches the same handler, so it
        // branches on the object name.
        Button(d, "Command1")->click();  // the resolution dialog, through this runner again
        Button(d, "CloseButton")->click();
      } else {
        EXPECT_EQ(d.objectName(), u"DensityForm_Ren");
        // A fixed resolution of 200 applies to both axes.
        d.findChild<QRadioButton*>(QStringLiteral("Option2"))->setChecked(true);
        d.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("200"));
        Button(d, "OKButton")->click();
      }
    });
    options->click();
  }
  const RunSettings s = w.PendingRunSettings();
  EXPECT_TRUE(s.fixed_dpi);
  EXPECT_EQ(s.dpi_x, 200);
  EXPECT_EQ(s.dpi_y, 200);

  // WebP: the JPEG options give its quality; the lossless switch greys the
  // quality out and is remembered with the form.
  auto* lossless = Find<QCheckBox>(w, "LosslessCheck");
  // The lossless switch is disabled while the format is BMP.
  EXPECT_FALSE(lossless->isEnabled());
  formats->setCurrentIndex(2);
  Q_EMIT formats->activated(2);
  EXPECT_EQ(options->text(), u"WebP設定(&J)");
  EXPECT_TRUE(lossless->isEnabled());
  // WebP enables the switch and shows the quality in black; ticking lossless greys it with
  // #808080.
  EXPECT_TRUE(quality->styleSheet().contains(QStringLiteral("#000000")));
  {
    dialogs_.AnswerEveryDialog([](QDialog& d) {
      EXPECT_EQ(d.objectName(), u"JPG_OptionForm");
      d.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("70"));
      Button(d, "OKButton")->click();
    });
    options->click();
  }
  lossless->setChecked(true);
  EXPECT_TRUE(quality->styleSheet().contains(QStringLiteral("#808080")));
  const RunSettings webp = w.PendingRunSettings();
  EXPECT_EQ(webp.format, OutputFormat::Webp);
  EXPECT_EQ(webp.jpeg.quality, 70);
  EXPECT_TRUE(webp.webp_lossless);
  w.Close();
  // The switch is stored as True on Close and ticked again on Open, while the format goes back to
  // JPEG.
  EXPECT_EQ(ReadText(store_, QStringLiteral("WebPLossless"), {}), u"True");
  w.Open();
  EXPECT_TRUE(Find<QCheckBox>(w, "LosslessCheck")->isChecked());
  EXPECT_EQ(w.PendingRunSettings().format, OutputFormat::Jpeg);  // the form opens at JPEG
}

TEST_F(BatchSettingsTest, TheMultiSizeRuleComesOnlyWithItsTable) {
  BatchSettingsWindow w(store_, program_, folders_, dialogs_);
  w.Open();
  w.show();
  auto* rules = Find<QComboBox>(w, "Combo1");
  rules->setCurrentIndex(3);
  Q_EMIT rules->activated(3);
  // Where the swatch and the start button lie for a rule with values.
  const auto place = [&w](const char* name) {
    QWidget* c = Find<QWidget>(w, name);
    return QRect(c->mapTo(&w, QPoint(0, 0)), c->size());
  };
  // Lets the layout settle before the positions are measured.
  QApplication::processEvents();
  const QRect swatch = place("Text3"), start = place("Command1");
  {
    // Cancelling the table's dialog turns the choice of rule 12 down: the combo and the form's
    // rule stay at 3.
    dialogs_.AnswerEveryDialog([](QDialog& d) { Button(d, "CancelButton")->click(); });
    rules->setCurrentIndex(12);
    Q_EMIT rules->activated(12);
  }
  EXPECT_EQ(rules->currentIndex(), 3);
  EXPECT_EQ(w.rule(), 3);
  {
    dialogs_.AnswerEveryDialog([](QDialog& d) {
      // OK with Check2 ticked accepts rule 12 and ticks row 1 of the table.
      d.findChild<QCheckBox*>(QStringLiteral("Check2"))->setChecked(true);
      Button(d, "OKButton")->click();
    });
    rules->setCurrentIndex(12);
    Q_EMIT rules->activated(12);
  }
  EXPECT_EQ(w.rule(), 12);
  EXPECT_FALSE(Find<QLineEdit>(w, "Text1")->isVisible());
  // The hidden values keep their room: nothing else moves or shrinks.
  QApplication::processEvents();
  // The swatch and the start button keep their places after the value fields are hidden.
  EXPECT_EQ(place("Text3"), swatch);
  EXPECT_EQ(place("Command1"), start);
  // Under rule 12 the naming rule and the added text are disabled.
  EXPECT_FALSE(Find<QComboBox>(w, "Combo4")->isEnabled());
  EXPECT_FALSE(Find<QLineEdit>(w, "Text4")->isEnabled());
  EXPECT_TRUE(w.size_table().rows[1].ticked);
  EXPECT_TRUE(w.PendingRunSettings().sizes.rows[1].ticked);
}

TEST_F(BatchSettingsTest, NamesAndNumbersAreChecked) {
  BatchSettingsWindow w(store_, program_, folders_, dialogs_);
  w.Open();
  w.show();
  auto* added = Find<QLineEdit>(w, "Text4");
  added->setText(QStringLiteral("ok_"));
  // setText does not emit textEdited, which Qt sends only for user edits, so it is emitted by
  // hand.
  Q_EMIT added->textEdited(added->text());
  added->setText(QStringLiteral("ok?"));
  Q_EMIT added->textEdited(added->text());
  // A character not allowed in file names is refused: the field goes back to the last good text
  // and one message is shown.
  EXPECT_EQ(added->text(), u"ok_");
  ASSERT_EQ(dialogs_.messages().size(), 1u);
  EXPECT_EQ(dialogs_.messages()[0].text.section(u'\n', 0, 0),
            u"ファイル名に使えない文字が入力されました。");

  auto* naming = Find<QComboBox>(w, "Combo4");
  auto* start = Find<QLineEdit>(w, "Text5");
  // The start number is disabled under naming rule 0 and enabled under rule 2.
  EXPECT_FALSE(start->isEnabled());
  naming->setCurrentIndex(2);
  Q_EMIT naming->activated(2);
  EXPECT_TRUE(start->isEnabled());
  start->setText(QStringLiteral("999999"));
  // Sending a focus-out event runs the check as leaving the field would: 999999 is outside 0 to
  // 999998, so the field resets to 0 with a message.
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(start, &out);
  EXPECT_EQ(start->text(), u"0");
  EXPECT_EQ(dialogs_.messages().back().text,
            QStringLiteral(
                "「開始番号(S)"
                "」に不正な数値が指定されました。\n0以上999999未満の整数値を指定して下さい。"));
  start->setText(QStringLiteral("12"));
  QApplication::sendEvent(start, &out);
  start->setText(QStringLiteral("x"));
  // A click on the field runs the same check silently: "x" goes back to the last good 12 and the
  // message count stays at two.
  QTest::mouseClick(start, Qt::LeftButton);  // the same check, without a message
  EXPECT_EQ(start->text(), u"12");
  EXPECT_EQ(dialogs_.messages().size(), 2u);
  EXPECT_EQ(w.PendingRunSettings().start_number, 12);
  EXPECT_EQ(w.PendingRunSettings().added_text, u"ok_");
}

TEST_F(BatchSettingsTest, TheMarginColourComesFromTheColourWindow) {
  BatchSettingsWindow w(store_, program_, folders_, dialogs_);
  w.Open();
  w.show();
  Button(w, "Command3")->click();
  ColourWindow* colour = w.colour_window();
  ASSERT_NE(colour, nullptr);
  EXPECT_TRUE(colour->isVisible());
  // The colour window opens with its AutoButton hidden.
  EXPECT_FALSE(colour->findChild<QPushButton*>(QStringLiteral("AutoButton"))->isVisible());
  colour->PickColour(200, 100, 0);
  Button(*colour, "OKButton")->click();
  EXPECT_EQ(w.margin().red, 200);
  EXPECT_EQ(w.margin().green, 100);
  EXPECT_EQ(w.margin().blue, 0);
  const QPalette p = Find<QLabel>(w, "Text3")->palette();
  EXPECT_EQ(p.color(QPalette::Window), QColor(200, 100, 0));
  // The label text turns white on the dark orange 200, 100, 0.
  EXPECT_EQ(p.color(QPalette::WindowText), QColor(Qt::white));  // on a dark orange
  EXPECT_EQ(w.PendingRunSettings().margin.red, 200);
}

TEST_F(BatchSettingsTest, StartChoosesTheDestinationAndHandsTheRunOn) {
  QTemporaryDir dest;
  BatchSettingsWindow w(store_, program_, folders_, dialogs_);
  std::vector<RunSettings> started;
  QList<int> statuses;
  QList<bool> drops;
  w.set_on_start([&](const RunSettings& s) { started.push_back(s); });
  w.set_on_status([&](int n) { statuses << n; });
  w.set_on_drops([&](bool on) { drops << on; });
  w.Open();
  w.show();
  // A cancelled folder choice starts nothing; drops are switched off for the question and back on
  // afterwards.
  dialogs_.QueueFolder({0, {}});  // cancelled: nothing starts
  Button(w, "Command1")->click();
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(statuses, (QList<int>{1011, 1009}));
  EXPECT_EQ(drops, (QList<bool>{false, true}));

  statuses.clear();
  Find<QLineEdit>(w, "Text1")->setText(QStringLiteral("40"));
  // An accepted folder starts the run with that folder, given a trailing slash, and records it as
  // the last save folder.
  dialogs_.QueueFolder({-1, dest.path()});
  Button(w, "Command1")->click();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(statuses, (QList<int>{1011, 1008, 1009}));
  EXPECT_EQ(started[0].fixed_folder, dest.path() + u'/');
  EXPECT_FALSE(started[0].same_folder);
  EXPECT_EQ(started[0].value1, 40);
  EXPECT_EQ(program_.last_save_folder, dest.path() + u'/');
  // The size values reach the store at the start, without a Close.
  EXPECT_EQ(ReadText(store_, QStringLiteral("CV0"), {}),
            u"40");  // the size values are saved at the start
}

TEST_F(BatchSettingsTest, AMultiSizeRunWithoutADestinationDialog) {
  SizeTable table = SizeTable::Defaults();
  // With omit_destination set, no folder is asked; the folder name is the first entry's parent
  // folder plus folder_text: Trip + _s = Trip_s.
  table.omit_destination = 1;
  table.folder_text = QStringLiteral("_s");
  // Saved where the form looks for the table, under the data folder.
  ASSERT_TRUE(SaveSizeTable(SizeTablePath(folders_.DataFolder), table));
  BatchSettingsWindow w(store_, program_, folders_, dialogs_);
  std::vector<RunSettings> started;
  w.set_on_start([&](const RunSettings& s) { started.push_back(s); });
  w.set_first_entry([] { return QStringLiteral("/photos/Trip/a.jpg"); });
  w.Open();
  dialogs_.AnswerEveryDialog([](QDialog& d) { Button(d, "OKButton")->click(); });
  auto* rules = Find<QComboBox>(w, "Combo1");
  rules->setCurrentIndex(12);
  Q_EMIT rules->activated(12);
  Button(w, "Command1")->click();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_TRUE(dialogs_.asked().isEmpty());
  EXPECT_TRUE(started[0].same_folder);
  EXPECT_EQ(started[0].save_folder_name, u"Trip_s");
  EXPECT_EQ(started[0].rule, 12);
}

// The presets' menu saves the form under a name asked for, fills it again
// from the preset, asks before replacing or deleting one, and refuses names
// that would leave the presets' folder.
TEST_F(BatchSettingsTest, PresetMenuSavesLoadsAndDeletes) {
  QTemporaryDir config;
  // Presets go under XDG_CONFIG_HOME, so it points at a temporary folder and is put back at the
  // end.
  const QByteArray old_config = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  const QString folder = config.filePath(QStringLiteral("KESTRIN/presets"));
  BatchSettingsWindow w(store_, program_, folders_, dialogs_);
  w.Open();
  w.show();
  auto* rules = Find<QComboBox>(w, "Combo1");
  auto* naming = Find<QComboBox>(w, "Combo4");
  auto* added = Find<QLineEdit>(w, "Text4");
  auto fill = [&](int rule, const QString& value, int name_rule, const QString& text) {
    rules->setCurrentIndex(rule);
    Q_EMIT rules->activated(rule);
    Find<QLineEdit>(w, "Text1")->setText(value);
    naming->setCurrentIndex(name_rule);
    Q_EMIT naming->activated(name_rule);
    added->setText(text);
    Q_EMIT added->textEdited(text);
  };
  fill(3, QStringLiteral("640"), 1, QStringLiteral("_p"));
  const RunSettings saved = w.PendingRunSettings();
  dialogs_.QueueMenuItem(QStringLiteral("名前を付けて保存(&A)..."));
  // A name with spaces and an ampersand is accepted and becomes the file name as typed.
  dialogs_.QueueInput(QStringLiteral("旅行 & 家族"));
  Button(w, "PresetButton")->click();
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("旅行 & 家族.ini")});

  // Each of these names is refused with an exclamation message and no file, and "../x" writes
  // nothing one level up.
  for (const QString& bad : {QStringLiteral("../x"), QStringLiteral(".x"), QStringLiteral("a/b"),
                             QStringLiteral("a\tb"), QStringLiteral("  ")}) {
    dialogs_.QueueMenuItem(QStringLiteral("名前を付けて保存(&A)..."));
    dialogs_.QueueInput(bad);
    Button(w, "PresetButton")->click();
    ASSERT_FALSE(dialogs_.messages().empty());
    EXPECT_EQ(dialogs_.messages().back().icon, MessageIcon::Exclamation) << bad.toStdString();
  }
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("旅行 & 家族.ini")});
  EXPECT_FALSE(QFileInfo::exists(config.filePath(QStringLiteral("KESTRIN/x.ini"))));

  // Another form, then the preset fills it back.
  fill(0, QStringLiteral("50"), 0, QStringLiteral("s_"));
  // Menu texts double the ampersand so it shows as itself instead of marking a shortcut key.
  dialogs_.QueueMenuItem(QStringLiteral("旅行 && 家族"));  // the load menu comes first
  Button(w, "PresetButton")->click();
  EXPECT_EQ(rules->currentIndex(), 3);
  EXPECT_EQ(Find<QLineEdit>(w, "Text1")->text(), u"640");
  EXPECT_EQ(naming->currentIndex(), 1);
  EXPECT_EQ(added->text(), u"_p");
  const RunSettings loaded = w.PendingRunSettings();
  EXPECT_EQ(loaded.rule, saved.rule);
  EXPECT_EQ(loaded.value1, saved.value1);
  EXPECT_EQ(loaded.added_text, saved.added_text);
  // Loading fills the form back, so its settings equal those taken before saving.
  EXPECT_EQ(loaded.jpeg, saved.jpeg);

  // Saving under the same name asks first; No keeps the preset.
  fill(1, QStringLiteral("300"), 0, QStringLiteral("x_"));
  const QByteArray before = Digest(QDir(folder).filePath(QStringLiteral("旅行 & 家族.ini")));
  dialogs_.QueueMenuItem(QStringLiteral("名前を付けて保存(&A)..."));
  dialogs_.QueueInput(QStringLiteral("旅行 & 家族"));
  dialogs_.QueueAnswer(Answer::No);
  Button(w, "PresetButton")->click();
  // Saving over an existing preset asks Yes or No; No leaves its bytes unchanged.
  EXPECT_EQ(dialogs_.messages().back().buttons, MessageButtons::YesNo);
  EXPECT_EQ(Digest(QDir(folder).filePath(QStringLiteral("旅行 & 家族.ini"))), before);

  // Deleting, from the other submenu, after a Yes.
  dialogs_.QueueMenu([](QMenu& menu) -> QAction* {
    for (QAction* a : menu.actions())
      if (a->menu() && a->text() == u"削除(&D)") return a->menu()->actions().value(0);
    return nullptr;
  });
  dialogs_.QueueAnswer(Answer::Yes);
  Button(w, "PresetButton")->click();
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
  // Every queued answer was used and no dialog came unscripted.
  EXPECT_EQ(dialogs_.unexpected(), 0);
  EXPECT_EQ(dialogs_.left_over(), 0);
  qputenv("XDG_CONFIG_HOME", old_config);
}

// ----- Pictures -----

TEST(BatchWindowShots, OnePicturePerWindow) {
  QTemporaryDir dir;
  // KELBATCH_SHOTS keeps the pictures somewhere to look at.
  const QString out = qEnvironmentVariableIsSet("KELBATCH_SHOTS")
                          ? qEnvironmentVariable("KELBATCH_SHOTS")
                          : dir.path();
  ASSERT_TRUE(RenderBatchWindowShots(out));
  for (const char* name : {"OverWriteMsg", "CErrMsgForm", "CErrMsgForm-small", "JPG_OptionForm",
                           "BMP_OptionForm", "DensityForm_Ren", "DensityForm", "MultiSizeForm",
                           "SFSForm", "RenLogForm", "PB_Form", "CSettingForm", "CSettingForm-BMP",
                           "FListForm-hover", "PicInfoTip", "PVwaitForm", "PVwaitForm-listing"}) {
    // Each window's picture must exist and load as an image.
    const QImage shot(out + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
    EXPECT_FALSE(shot.isNull()) << name;
  }
}

}  // namespace
}  // namespace kelmarin
