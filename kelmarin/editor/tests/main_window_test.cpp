// Scenarios of the main window on the offscreen platform: start-up with and
// without a command line, the open dialog, drops and exit, with the seams of
// the editor's later windows recorded and the dialogs scripted.
#include <gtest/gtest.h>

#include <lcms2.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <functional>
#include <optional>

#include "batch/colour_profile.h"
#include "batch/debug_log.h"
#include "batch/exif.h"
#include "batch/exif_tags.h"
#include "batch/jpeg_output.h"
#include "batch/settings_store.h"
#include "editor/editor.h"
#include "editor/jpeg_save_window.h"
#include "editor/main_window.h"
#include "editor/navigator_window.h"
#include "editor/picture_window.h"
#include "editor/questions.h"
#include "editor/quick_menu.h"
#include "editor/resize_panel.h"
#include "editor/status_line.h"
#include "platform/block.h"
#include "test_paths.h"
#include "testing/picture_files.h"
#include "testing/window_driving.h"
#include "widgets/scripted_dialogs.h"
#include "zanto.hpp"

namespace kelmarin {
namespace {

// Stands in for the editor the main window would otherwise drive. It records each path opened and
// each batch list entered, reports a run in progress when the test sets running, and reports a
// saved count of 7, which reappears in the exit message.
class RecordingSeams : public EditorSeams {
 public:
  bool OpenPicture(const QString& path) override {
    opened << path;
    // Tests can set open_succeeds to false to make opening a picture report failure.
    return open_succeeds;
  }
  void EnterBatchList(const GatheredItems& items) override { batch_lists.push_back(items); }
  bool RunInProgress() const override { return running; }
  qint64 RunSavedCount() const override { return 7; }
  void StopRun() override { stopped = true; }

  QStringList opened;
  std::vector<GatheredItems> batch_lists;
  bool open_succeeds = true;
  bool running = false;
  bool stopped = false;
};

// Gives each scenario a temporary home holding two empty picture-named files and four folders,
// with every dialog answered from script_ and the settings file kept in the home folder.
class MainWindowScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    // The files are created empty. That is enough for sorting command-line items by type, but they
    // cannot be read as pictures, so opening a.jpg with the real editor fails.
    QFile(home_.filePath(QStringLiteral("a.jpg"))).open(QIODevice::WriteOnly);
    QFile(home_.filePath(QStringLiteral("b.png"))).open(QIODevice::WriteOnly);
    QDir(home_.path()).mkpath(QStringLiteral("pics"));
    QDir(home_.path()).mkpath(QStringLiteral("empty"));
    QDir(home_.path()).mkpath(QStringLiteral("data"));
    QDir(home_.path()).mkpath(QStringLiteral("docs"));
    // App-wide dialogs go to the script. TearDown resets them to null, so no later code reaches a
    // destroyed script.
    SetAppDialogs(&script_);
  }
  void TearDown() override { SetAppDialogs(nullptr); }

  QString Path(const char* name) const { return home_.filePath(QString::fromUtf8(name)); }

  // Each call opens the settings file afresh, writes one key in the "QVT" section and flushes it.
  // Keys stored this way before Start are what the window reads at start-up.
  void Store(const QString& key, const QString& value) {
    SettingsStore store(Path("settings.ini"));
    store.Set(QStringLiteral("QVT"), key, value);
    ASSERT_TRUE(store.Flush());
  }

  std::unique_ptr<MainWindow> Start(const QStringList& arguments, const QString& app_folder = {},
                                    bool own_editor = false) {
    MainWindowSetup setup;
    setup.settings_path = Path("settings.ini");
    setup.folders.app = app_folder.isEmpty() ? home_.path() : app_folder;
    setup.folders.documents = Path("docs");
    setup.folders.pictures = Path("pics");
    setup.folders.local_app_data = Path("data");
    setup.arguments = arguments;
    // With own_editor the seams are null and the window uses its real editor, reached through
    // editor(); otherwise every open and batch list is recorded in seams_.
    setup.seams = own_editor ? nullptr : &seams_;
    setup.dialogs = &script_;
    auto window = std::make_unique<MainWindow>(setup);
    window->Start();
    return window;
  }

  // The program with a w x h picture "photo.bmp" open in its own editor;
  // editor is null when it could not be opened.
  std::unique_ptr<MainWindow> StartWithPicture(int w, int h, Editor*& editor) {
    const QString picture = Path("photo.bmp");
    EXPECT_TRUE(WriteBmp(picture, w, h));
    auto window = Start({picture}, {}, true);
    editor = window->editor();
    // The editor is returned as null when the picture did not open, so a caller's
    // ASSERT_TRUE(editor) catches a failed open.
    if (editor && !editor->picture_open()) editor = nullptr;
    return window;
  }

  QTemporaryDir home_;
  RecordingSeams seams_;
  ScriptedDialogs script_;
};

TEST_F(MainWindowScenario, NoCommandLineWithoutTheOpenDialogStartsEmpty) {
  // With AODialog stored as 0, start-up shows no open dialog, as the empty asked() list below
  // confirms.
  Store(QStringLiteral("AODialog"), QStringLiteral("0"));
  auto w = Start({});
  EXPECT_EQ(w->objectName(), QStringLiteral("MDIForm1"));
  EXPECT_EQ(w->windowTitle(), QStringLiteral("ケルマリン"));
  EXPECT_TRUE(script_.asked().isEmpty());
  EXPECT_EQ(w->app_mode(), kEditing);
  // Label7 is the status line, which shows message 1000 when nothing is open.
  EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("Label7"))->text(), StatusMessageOf(1000).text);
  auto* open = w->findChild<QToolButton*>(QStringLiteral("Picture2_0"));
  ASSERT_TRUE(open);
  EXPECT_TRUE(open->isEnabled());
  // Buttons 1, 2, 3 and 5 need a picture; other tests use them as undo, redo, save and copy.
  for (int i : {1, 2, 3, 5}) EXPECT_FALSE(w->toolbar_button(i)->isEnabled()) << i;
}

TEST_F(MainWindowScenario, NoCommandLineAsksForAPictureFirst) {
  // A default-constructed entry answers the file dialog as cancelled.
  script_.QueueFile({});  // cancelled
  auto w = Start({});
  ASSERT_EQ(script_.file_requests().size(), 1u);
  const FileDialogRequest& r = script_.file_requests()[0];
  // Mode 0 is the open dialog, and filter 1 is selected.
  EXPECT_EQ(r.mode, 0);
  EXPECT_EQ(r.filter_index, 1);
  EXPECT_EQ(r.filter_descriptions.value(0), QStringLiteral("すべての画像ファイル"));
  EXPECT_EQ(r.filter_patterns.value(0), QStringLiteral("*.BMP;*.JPG;*.JPEG;*.GIF;*.PNG"));
  EXPECT_EQ(r.type, 0);
  EXPECT_TRUE(seams_.opened.isEmpty());
  EXPECT_EQ(w->app_mode(), kEditing);
}

TEST_F(MainWindowScenario, OnePictureGoesToTheEditor) {
  auto w = Start({Path("a.jpg")});
  EXPECT_EQ(seams_.opened, QStringList{Path("a.jpg")});
  EXPECT_EQ(w->current_path(), Path("a.jpg"));
  EXPECT_TRUE(script_.asked().isEmpty());
}

TEST_F(MainWindowScenario, AFolderGoesToTheBatchListEvenWithoutPictures) {
  auto w = Start({Path("empty")});
  ASSERT_EQ(seams_.batch_lists.size(), 1u);
  EXPECT_EQ(seams_.batch_lists[0].folders, QStringList{Path("empty")});
  EXPECT_EQ(w->app_mode(), kBatchList);
}

TEST_F(MainWindowScenario, SeveralItemsGoToTheBatchListOthersAreDropped) {
  // notes.txt was never created and is not a picture type, so it is dropped; pictures and folders
  // are collected separately.
  auto w = Start({Path("a.jpg"), Path("notes.txt"), Path("pics"), Path("b.png")});
  ASSERT_EQ(seams_.batch_lists.size(), 1u);
  EXPECT_EQ(seams_.batch_lists[0].files, (QStringList{Path("a.jpg"), Path("b.png")}));
  EXPECT_EQ(seams_.batch_lists[0].folders, QStringList{Path("pics")});
  // Several items none of which is usable: nothing opens, nothing asks.
  RecordingSeams other;
  // The fresh seams are copied into the fixture's object, because both windows hold its address.
  seams_ = other;
  auto w2 = Start({Path("x.txt"), Path("y.doc")});
  EXPECT_TRUE(seams_.opened.isEmpty());
  EXPECT_TRUE(seams_.batch_lists.empty());
  EXPECT_TRUE(script_.asked().isEmpty());
}

TEST_F(MainWindowScenario, OpenDialogFileFolderAndCancel) {
  Store(QStringLiteral("AODialog"), QStringLiteral("0"));
  auto w = Start({});
  // The last field, true, is what the window stores as file_dialog_preview 1, and the chosen
  // file's type becomes the extension list.
  script_.QueueFile({1, Path("b.png"), 5, true});
  QTest::mouseClick(w->toolbar_button(0), Qt::LeftButton);
  EXPECT_EQ(seams_.opened, QStringList{Path("b.png")});
  EXPECT_EQ(w->app_mode(), kEditing);
  EXPECT_EQ(w->extension_list(), QStringList{QStringLiteral("png")});
  EXPECT_EQ(w->settings().file_dialog_preview, 1);

  // Choosing a folder sends it to the batch list with a trailing slash, and the same string is
  // stored as the last open folder.
  script_.QueueFile({100, Path("pics"), 1, false});
  QTest::mouseClick(w->toolbar_button(0), Qt::LeftButton);
  ASSERT_EQ(seams_.batch_lists.size(), 1u);
  EXPECT_EQ(seams_.batch_lists[0].folders, QStringList{Path("pics") + u'/'});
  EXPECT_EQ(w->app_mode(), kBatchList);
  EXPECT_EQ(w->settings().last_open_folder, Path("pics") + u'/');

  // In batch mode the open button first asks for a new list or more.
  script_.QueueChoice(0);
  script_.QueueFile({});
  QTest::mouseClick(w->toolbar_button(0), Qt::LeftButton);
  EXPECT_TRUE(script_.asked().contains(QStringLiteral("choice: PopMenuForm")));
  EXPECT_EQ(seams_.opened.size(), 1);
  EXPECT_EQ(seams_.batch_lists.size(), 1u);
  EXPECT_EQ(script_.unexpected(), 0);
}

TEST_F(MainWindowScenario, DropsAreTakenOnTheTimerOneAtATime) {
  Store(QStringLiteral("AODialog"), QStringLiteral("0"));
  auto w = Start({});
  DropBuffer& drop = w->drop_buffer();
  // The buffer holds quoted paths separated by one space, written in by hand as the drop hook
  // would.
  const QByteArray text = ("\"" + Path("a.jpg") + "\" \"" + Path("b.png") + "\"").toUtf8();
  std::copy(text.begin(), text.end(), drop.text.begin());
  drop.text[size_t(text.size())] = '\0';
  drop.count = 2;
  // Pending set to 1 makes the next Tick take the drop. Tick clears both pending and count, so the
  // second Tick below finds nothing.
  drop.pending = 1;
  w->Tick();
  ASSERT_EQ(seams_.batch_lists.size(), 1u);
  EXPECT_EQ(seams_.batch_lists[0].files, (QStringList{Path("a.jpg"), Path("b.png")}));
  EXPECT_EQ(drop.pending, 0);
  EXPECT_EQ(drop.count, 0);
  w->Tick();  // nothing pending: nothing happens
  EXPECT_EQ(seams_.batch_lists.size(), 1u);
}

// A drop of more files than the drop buffer holds: the files it took are
// listed, and the user is told how many were left out. A drop that fits
// says nothing.
TEST_F(MainWindowScenario, ADropTooLargeForTheBufferSaysHowManyWereLeftOut) {
  Store(QStringLiteral("AODialog"), QStringLiteral("0"));
  auto w = Start({});
  // The window counts the drop; the library's hook fills its buffer with the
  // names that fit, one space apart, as it does.
  const auto drop = [&](int files) {
    QList<QUrl> urls;
    for (int i = 0; i < files; ++i)
      urls << QUrl::fromLocalFile(
          Path("pics") + QStringLiteral("/holiday-photograph-%1.jpg").arg(i, 5, 10, QChar(u'0')));
    QMimeData data;
    data.setUrls(urls);
    w->NoteDrop(data);
    DropBuffer& buffer = w->drop_buffer();
    QByteArray text;
    int taken = 0;
    for (const QUrl& url : urls) {
      const QByteArray item = '"' + url.toLocalFile().toUtf8() + '"';
      // The + 1 counts the separating space, and >= keeps one byte free for the terminating zero
      // written after the loop.
      if (text.size() + item.size() + 1 >= DropBuffer::kSize) break;
      text += (text.isEmpty() ? QByteArray() : QByteArray(" ")) + item;
      ++taken;
    }
    std::copy(text.begin(), text.end(), buffer.text.begin());
    buffer.text[size_t(text.size())] = '\0';
    buffer.count = taken;
    buffer.pending = 1;
    w->Tick();
    return taken;
  };
  EXPECT_EQ(drop(2), 2);
  EXPECT_TRUE(script_.messages().empty());
  // Two thousand names of this length cannot all fit, so the buffer takes only a leading share.
  const int taken = drop(2000);
  ASSERT_GT(taken, 0);
  ASSERT_LT(taken, 2000);
  ASSERT_EQ(script_.messages().size(), 1u);
  EXPECT_TRUE(script_.messages()[0].text.startsWith(
      QStringLiteral("ドロップされた2000個のファイルのうち%1個は").arg(2000 - taken)))
      << script_.messages()[0].text.toStdString();
}

TEST_F(MainWindowScenario, ExitDuringARunAnsweredNoKeepsTheProgramOpen) {
  Store(QStringLiteral("AODialog"), QStringLiteral("0"));
  auto w = Start({});
  seams_.running = true;
  // Answering No to the exit question during a run refuses the close, keeps the window visible and
  // never calls StopRun.
  script_.QueueAnswer(Answer::No);
  EXPECT_FALSE(w->close());
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(script_.asked().value(0),
            QStringLiteral("連続縮小処理の途中ですが、ケルマリンを終了しますか？"));
  EXPECT_FALSE(seams_.stopped);

  script_.QueueAnswer(Answer::Yes);
  EXPECT_TRUE(w->close());
  EXPECT_TRUE(seams_.stopped);
  // Entry 0 is the first question and entry 1 the second. Entry 2 reports the stop with the count
  // of 7 from RunSavedCount.
  EXPECT_EQ(script_.asked().value(2),
            QStringLiteral("連続縮小処理を中断します。\r\n7個の画像が保存されました。"));
}

TEST_F(MainWindowScenario, ExitStoresPlacementAndLeavesNoScratchBehind) {
  Store(QStringLiteral("AODialog"), QStringLiteral("0"));
  auto w = Start({});
  const QString data = w->folders().DataFolder;
  ASSERT_FALSE(data.isEmpty());
  QDir().mkpath(data + QStringLiteral("temp"));
  // Scratch files in the data folder's temp subfolder and TEMP.JPG must be gone after a successful
  // close.
  QFile(data + QStringLiteral("temp/00000000.tmp")).open(QIODevice::WriteOnly);
  QFile(data + QStringLiteral("TEMP.JPG")).open(QIODevice::WriteOnly);
  w->setGeometry(30, 40, 900, 600);
  EXPECT_TRUE(w->close());
  EXPECT_FALSE(QFile::exists(data + QStringLiteral("temp/00000000.tmp")));
  EXPECT_FALSE(QFile::exists(data + QStringLiteral("TEMP.JPG")));
  SettingsStore store(Path("settings.ini"));
  // Placement is stored at 15 units per pixel: width 900 becomes 13500, and y 40 becomes 600.
  EXPECT_EQ(store.Get(QStringLiteral("QVT"), QStringLiteral("WndSt"), {}), QStringLiteral("0"));
  EXPECT_EQ(store.Get(QStringLiteral("QVT"), QStringLiteral("WndWidth"), {}),
            QStringLiteral("13500"));
  EXPECT_EQ(store.Get(QStringLiteral("QVT"), QStringLiteral("WndPosY"), {}), QStringLiteral("600"));
}

TEST_F(MainWindowScenario, BadCommandLinesEndInTheMessageOrTheEmptyState) {
  // The frame's own opening: a missing or unreadable file is reported.
  MainWindowSetup setup;
  setup.settings_path = Path("settings.ini");
  setup.folders.app = home_.path();
  setup.folders.local_app_data = Path("data");
  setup.folders.documents = Path("docs");
  // A 300-character file name, like a missing file or an empty one, must end in the failure
  // message with the exclamation icon and the empty editing state.
  const QString long_path = home_.path() + u'/' + QString(300, u'x') + QStringLiteral(".jpg");
  for (const QString& item : {Path("missing.jpg"), Path("a.jpg"), long_path}) {
    setup.arguments = {item};
    setup.dialogs = &script_;
    MainWindow w(setup);
    w.Start();
    EXPECT_EQ(script_.messages().back().text,
              item + QStringLiteral("\r\n画像のオープンに失敗しました。"));
    EXPECT_EQ(script_.messages().back().icon, MessageIcon::Exclamation);
    EXPECT_EQ(w.status_line().text(), StatusMessageOf(1000).text);
    EXPECT_EQ(w.app_mode(), kEditing);
  }
}

TEST_F(MainWindowScenario, PluginsAddTheirTypesAndShowInTheVersionBox) {
  Store(QStringLiteral("AODialog"), QStringLiteral("0"));
  auto w = Start({}, QString::fromUtf8(TEST_PLUGINS));
  const auto& filters = w->picture_filters();
  // Filter 0 repeats the plug-in patterns, yet the extension list keeps each extension once.
  ASSERT_EQ(filters.size(), 7u);  // two import filters; the other two refused
  EXPECT_EQ(filters[5].patterns, QStringLiteral("*.ppm;*.pgm"));
  EXPECT_EQ(filters[0].patterns,
            QStringLiteral("*.BMP;*.JPG;*.JPEG;*.GIF;*.PNG;*.ppm;*.pgm;*.ppm;*.pgm"));
  EXPECT_EQ(w->extension_list(), (QStringList{"bmp", "jpg", "jpeg", "gif", "png", "ppm", "pgm"}));
  ASSERT_EQ(w->plugins().rows().size(), 2u);
  // The version box, from its toolbar button.
  QStringList texts;
  // The callback runs when the window shows a dialog. It gathers every label's text and then
  // closes the box through its Command1 button.
  script_.QueueDialog([&](QDialog& box) {
    for (QLabel* l : box.findChildren<QLabel*>()) texts << l->text();
    Click(box, "Command1");
  });
  QTest::mouseClick(w->toolbar_button(8), Qt::LeftButton);
  EXPECT_EQ(script_.windows_run(), QStringList{"AboutForm"});
  EXPECT_TRUE(texts.contains(QStringLiteral("□　↓Plug-ins;")));
  EXPECT_TRUE(texts.contains(w->plugins().rows()[1].info));
  EXPECT_EQ(script_.unexpected(), 0);
}

// The picture's own menu lists the sizes of this picture; the one chosen
// shrinks it as an undoable step.
TEST_F(MainWindowScenario, TheQuickMenuShrinksToTheSizeChosen) {
  Editor* editor = nullptr;
  auto w = StartWithPicture(200, 100, editor);
  ASSERT_TRUE(editor);
  QString caption;
  script_.QueueMenu([&](QMenu& menu) {
    // The half-size item is mnu_teikei_4. Its caption names 50% of 200 x 100, and choosing it
    // leaves a 100 x 50 picture with undo enabled.
    auto* half = menu.findChild<QAction*>(QStringLiteral("mnu_teikei_4"));
    if (half) caption = half->text();
    return half;
  });
  editor->picture_window()->ContextMenuAt(QPoint(10, 10));
  EXPECT_EQ(script_.windows_run(), QStringList{"mnu_Zanto"});
  EXPECT_EQ(caption, ShrinkCaption(50, 200, 100));
  EXPECT_EQ(editor->picture().width(), 100);
  EXPECT_EQ(editor->picture().height(), 50);
  EXPECT_TRUE(w->toolbar_button(1)->isEnabled());  // undo
  EXPECT_EQ(script_.unexpected(), 0);
}

TEST_F(MainWindowScenario, SecondCopyLeavesTheFirstCopysUndoFolderAlone) {
  Store(QStringLiteral("AODialog"), QStringLiteral("0"));
  auto first = Start({});
  // A second window started while the first exists is marked as the second instance and runs with
  // undo disabled. Its close leaves the first window's undo files alone; only the first's close
  // removes them.
  auto second = Start({});
  EXPECT_FALSE(first->second_instance());
  EXPECT_TRUE(second->second_instance());
  EXPECT_EQ(second->settings().undo_enabled, 0);
  const QString undo = first->folders().DataFolder + QStringLiteral("temp/");
  QDir().mkpath(undo);
  QFile(undo + QStringLiteral("00000001.tmp")).open(QIODevice::WriteOnly);
  EXPECT_TRUE(second->close());
  EXPECT_TRUE(QFile::exists(undo + QStringLiteral("00000001.tmp")));
  EXPECT_TRUE(first->close());
  EXPECT_FALSE(QFile::exists(undo + QStringLiteral("00000001.tmp")));
}

TEST_F(MainWindowScenario, DebugLogFollowsTheStartUpSequence) {
  Store(QStringLiteral("AODialog"), QStringLiteral("0"));
  Store(QStringLiteral("DbgMode"), QStringLiteral("1"));
  ASSERT_TRUE(WriteBmp(Path("a.bmp"), 8, 6));
  auto w = Start({Path("a.bmp")}, {}, true);
  QFile log(Path("docs") + QStringLiteral("/Zanto_Debug/log0.txt"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(log.readAll());
  // The expected lines are searched for in this order. Other log lines may come between them, but
  // one found out of order fails.
  QStringList expected = {
      QStringLiteral("【Set_SUDir】開始"),
      QStringLiteral("LoadPath=") + Path("pics") + u'/',
      QStringLiteral("SavePath=") + Path("pics") + u'/',
      QStringLiteral("ケルマリン Ver3.72　起動！ [") + w->folders().AppFolder + u']',
      QStringLiteral("Windowsのバージョンチェック：識別No = "),
      QStringLiteral("Susieプラグインセットアップ完了"),
      QStringLiteral("カスタムフィルタセットアップ完了"),
      QStringLiteral("クリップボードチェック完了"),
      QStringLiteral("「ナビフォーム」ロード"),
      QStringLiteral("[CmdLineOpen] = IN ="),
      QStringLiteral("＊コマンドライン文字列：\"") + Path("a.bmp") + u'"',
      QStringLiteral("【DropFileOpen】開始"),
      QStringLiteral("[OpenMotoPic] = IN ="),
      QStringLiteral("パス名短縮変換未実行（パス名は短い）"),
      QStringLiteral("[LoadPic] = IN ="),
      QStringLiteral("[LoadMemPic] = IN ="),
      QStringLiteral("[LoadMemPic] = OUT = 8 x 6 x 24"),
      QStringLiteral("画像のロード完了"),
      QStringLiteral("[LoadPic] = OUT ="),
      QStringLiteral("パス名取得変換処理完了:") + home_.path() + u'/',
      QStringLiteral("アンドゥ保存完了"),
      QStringLiteral("ReSizeFormスクロールバー初期化完了"),
      QStringLiteral("Opアンドゥ保存完了"),
      QStringLiteral("ReSizeFormの表示と配置完了"),
      QStringLiteral("[PicWndSizeIni] = IN ="),
      QStringLiteral("[PicWndSizeIni] = OUT ="),
      QStringLiteral("Form2サイズ調整完了"),
      QStringLiteral("[SetDefZoom] = IN ="),
      QStringLiteral("[SetDefZoom] = OUT =(100%固定)"),
      QStringLiteral("表示倍率初期値セット完了"),
      QStringLiteral("全体表示用ビットマップ作成完了"),
      QStringLiteral("各子ウィンドウ整列完了"),
      QStringLiteral("[ReSizeForm.LoadSySize] = OUT =(未処理)"),
      QStringLiteral("[OpenMotoPic] = OUT ="),
      QStringLiteral("【DropFileOpen】終了"),
      QStringLiteral("[CmdLineOpen] = OUT ="),
      QStringLiteral("ファイルドロップ受付開始"),
  };
  qsizetype at = 0;
  for (const QString& line : expected) {
    const qsizetype found = text.indexOf(line, at);
    EXPECT_GE(found, 0) << "missing or out of order: " << line.toStdString() << "\n"
                        << text.toStdString();
    // The search resumes at the match itself rather than after it, so a line may start where the
    // previous one was found.
    if (found >= 0) at = found;
  }
  // This stops the debug log that DbgMode 1 started for this window.
  Dbg().Stop();
}

TEST_F(MainWindowScenario, MissingCustomizerIsReported) {
  Store(QStringLiteral("AODialog"), QStringLiteral("0"));
  auto w = Start({});
  // Button 6 looks for the customizer beside the program. None is in the test's app folder, so the
  // message shows, and the settings must already have been written by then.
  QTest::mouseClick(w->toolbar_button(6), Qt::LeftButton);
  ASSERT_FALSE(script_.messages().empty());
  EXPECT_EQ(
      script_.messages().back().text,
      QStringLiteral("ケルマリン本体と同じフォルダ内にケルマリンカスタマイザが見つかりません。"));
  // The settings were stored before the attempt.
  SettingsStore store(Path("settings.ini"));
  EXPECT_TRUE(store.Get(QStringLiteral("QVT"), QStringLiteral("AutoColorAdj")).has_value());
}

TEST_F(MainWindowScenario, APictureFromTheCommandLineOpensInTheEditor) {
  const QString picture = Path("photo.bmp");
  ASSERT_TRUE(WriteBmp(picture, 64, 48));
  auto w = Start({picture}, {}, true);
  auto* editor = w->editor();
  ASSERT_TRUE(editor);
  EXPECT_TRUE(editor->picture_open());
  EXPECT_EQ(w->windowTitle(),
            QStringLiteral("ケルマリン - ") + picture + QStringLiteral(" (64x48)"));
  EXPECT_TRUE(w->toolbar_button(3)->isEnabled());
  EXPECT_FALSE(w->toolbar_button(1)->isEnabled());
  EXPECT_EQ(w->settings().last_open_folder, home_.path() + u'/');
  ASSERT_TRUE(editor->history());
  // A freshly opened picture starts its history at the first undo record, and that record's
  // snapshot file exists on disk.
  EXPECT_EQ(editor->history()->current_record(), kFirstUndoName);
  EXPECT_TRUE(QFile::exists(editor->history()->SnapshotPath(kFirstUndoName)));
  EXPECT_TRUE(editor->picture_window()->isVisible());
  EXPECT_EQ(editor->picture_window()->layout().dw, 64);
  // A file that is not a picture: the message and the empty state.
  auto w2 = Start({Path("a.jpg")}, {}, true);
  EXPECT_EQ(script_.messages().back().text,
            Path("a.jpg") + QStringLiteral("\r\n画像のオープンに失敗しました。"));
  EXPECT_EQ(w2->windowTitle(), QStringLiteral("ケルマリン"));
  EXPECT_FALSE(w2->editor()->picture_open());
}

TEST_F(MainWindowScenario, SavesAsBmpAndAsJpegThatOtherToolsRead) {
  const QString picture = Path("photo.bmp");
  ASSERT_TRUE(WriteBmp(picture, 64, 48));
  // The stored prefix shows up in the suggested save name, s_photo.
  Store(QStringLiteral("FnPreFix"), QStringLiteral("s_"));
  auto w = Start({picture}, {}, true);
  // No extension with the BMP type: ".bmp" is added.
  script_.QueueFile({1, Path("out"), 1, false});
  QTest::mouseClick(w->toolbar_button(3), Qt::LeftButton);
  ASSERT_EQ(script_.file_requests().size(), 1u);
  EXPECT_EQ(script_.file_requests()[0].mode, 1);
  EXPECT_EQ(script_.file_requests()[0].file_name, QStringLiteral("s_photo"));
  EXPECT_EQ(script_.file_requests()[0].filter_index, 2);  // the last type used: JPEG
  EXPECT_EQ(QImageReader(Path("out.bmp")).size(), QSize(64, 48));
  EXPECT_EQ(script_.messages().back().text, QStringLiteral("画像の保存が完了しました。"));
  EXPECT_EQ(w->settings().save_format, 1);
  // A PNG name with the JPEG type gets ".jpg"; the JPEG save window opens.
  script_.QueueFile({1, Path("web.png"), 2, false});
  QString window_name;
  script_.QueueDialog([&](QDialog& d) {
    window_name = d.objectName();
    auto* quality = d.findChild<QLineEdit*>(QStringLiteral("QualityBox"));
    ASSERT_TRUE(quality);
    quality->setText(QStringLiteral("55"));
    d.findChild<QPushButton*>(QStringLiteral("SaveButton"))->click();
  });
  QTest::mouseClick(w->toolbar_button(3), Qt::LeftButton);
  EXPECT_EQ(window_name, QStringLiteral("JPEG_Form0"));
  // The window keeps its options under the "2" keys.
  EXPECT_EQ(ReadInt(w->store(), QStringLiteral("Quality2"), 0), 55);
  // and writes them to the file at once, not only at exit.
  EXPECT_EQ(ReadInt(SettingsStore(Path("settings.ini")), QStringLiteral("Quality2"), 0), 55);
  EXPECT_EQ(QImageReader(Path("web.png.jpg")).size(), QSize(64, 48));
  EXPECT_EQ(w->settings().save_format, 2);
  // An existing file is replaced only when the user agrees.
  const QFileInfo before(Path("out.bmp"));
  // The file already exists; answering No leaves it in place, and the last message is the
  // overwrite question under the save dialog's title.
  script_.QueueFile({1, Path("out.bmp"), 2, false});
  script_.QueueAnswer(Answer::No);
  QTest::mouseClick(w->toolbar_button(3), Qt::LeftButton);
  EXPECT_EQ(script_.messages().back().text,
            Path("out.bmp") +
                QStringLiteral("\r\nこのファイルは既に存在します。\r\n\r\n上書きしますか？"));
  EXPECT_EQ(script_.messages().back().title, QStringLiteral("ファイル名を付けて保存"));
  EXPECT_EQ(script_.unexpected(), 0);
}

// A 64 x 48 JPEG whose Exif block says "turn right to view" (orientation 6)
// and carries its pixel size, with a wide-gamut colour profile.
struct ExifPhoto {
  // The generated profile is kept so that what is read back from saved files can be compared byte
  // for byte.
  QByteArray profile;
  bool Write(const QString& path, const QString& work) {
    // Adobe RGB-like primaries: converting to sRGB visibly moves saturated colours.
    cmsCIExyY white{0.3127, 0.3290, 1.0};
    cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE wide = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(gamma);
    cmsUInt32Number size = 0;
    // The first call with a null buffer only reports the size; the second writes the profile into
    // the resized array.
    cmsSaveProfileToMem(wide, nullptr, &size);
    profile.resize(int(size));
    cmsSaveProfileToMem(wide, profile.data(), &size);
    cmsCloseProfile(wide);

    // Little-endian TIFF: IFD0 {orientation, Exif IFD}, Exif IFD {width, height}.
    QByteArray t("II*\0\x08\0\0\0", 8);
    auto u16 = [&](int v) { t += char(v & 0xFF), t += char(v >> 8); };
    auto u32 = [&](uint32_t v) { u16(int(v & 0xFFFF)), u16(int(v >> 16)); };
    // Each entry writes the tag, the type and a count of 1, then a four-byte value field. A type 3
    // value fills two bytes, padded with two zeros.
    auto entry = [&](int tag, int type, uint32_t value) {
      u16(tag), u16(type), u32(1);
      if (type == 3)
        u16(int(value)), u16(0);
      else
        u32(value);
    };
    u16(2);
    entry(0x0112, 3, 6);
    // The Exif IFD starts right after IFD0: 8 header bytes + 2 for the count + 24 for two 12-byte
    // entries + 4 for the next-IFD offset = 38.
    entry(0x8769, 4, 8 + 2 + 24 + 4);
    u32(0);
    u16(2);
    entry(0xA002, 3, 64);
    entry(0xA003, 3, 48);
    u32(0);
    const QByteArray exif = QByteArray("Exif\0\0", 6) + t;

    DibImage image;
    int32_t stride = 0;
    if (CreateFullColorBitmap(image.header_slot(), image.pixels_slot(), 64, 48, &stride, nullptr) !=
        zanto::kDone)
      return false;
    // Each row is 64 * 3 = 192 bytes, so the pattern lines up per pixel: the third stored byte of
    // every pixel is 230 and the other two are 20.
    for (int32_t i = 0; i < stride * 48; ++i) image.pixels()[i] = uint8_t(i % 3 == 2 ? 230 : 20);
    const JpegRecord record = BuildOptionsRecord(JpegSettings{});
    // Success is a positive result; the work path gives the save call a scratch file in the test's
    // home folder.
    return SaveJPEGWithICC(path.toUtf8().constData(),
                           (work + QStringLiteral("/t.jpg")).toUtf8().constData(), image.header(),
                           image.pixels(), &record.options, 0, int32_t(exif.size()),
                           exif.constData(), int32_t(profile.size()), profile.constData()) > 0;
  }
};

// The first value of a tag of IFD0 (exif_ifd false) or of the Exif IFD, in a
// little-endian block as ReadExifBlock gives it.
uint32_t ExifTag(const QByteArray& block, bool exif_ifd, int tag) {
  // The six-byte "Exif" prefix is skipped, so every offset below counts from the TIFF header.
  const QByteArray t = block.mid(6);
  auto u16 = [&](int at) {
    // Reads past the end return 0 instead of failing, so a truncated block gives 0 rather than a
    // crash.
    return at + 2 <= t.size() ? uint32_t(uint8_t(t[at]) | uint8_t(t[at + 1]) << 8) : 0u;
  };
  auto u32 = [&](int at) { return u16(at) | u16(at + 2) << 16; };
  auto find = [&](uint32_t ifd, int wanted) -> std::optional<int> {
    // The IFD starts with a 2-byte entry count, followed by 12-byte entries.
    for (uint32_t i = 0, n = u16(int(ifd)); i < n; ++i) {
      const int at = int(ifd + 2 + 12 * i);
      if (int(u16(at)) == wanted) return at;
    }
    return std::nullopt;
  };
  // Bytes 4 to 7 of the TIFF header hold IFD0's offset.
  uint32_t ifd = u32(4);
  if (exif_ifd) {
    const auto pointer = find(ifd, 0x8769);
    if (!pointer) return 0;
    // The pointer entry's value field, 8 bytes into the entry, holds the Exif IFD's offset.
    ifd = u32(*pointer + 8);
  }
  const auto at = find(ifd, tag);
  if (!at) return 0;
  // Type 3 values are read as 16 bits; any other type is read as 32 bits.
  return u16(*at + 2) == 3 ? u16(*at + 8) : u32(*at + 8);
}

TEST_F(MainWindowScenario, PhotosOpenUprightAndTheirJpegsSayWhatTheyAre) {
  ExifPhoto photo;
  ASSERT_TRUE(photo.Write(Path("photo.jpg"), home_.path()));
  struct Case {
    const char* auto_orient;
    const char* to_srgb;
    QSize opened;
    bool profile_kept;
    uint32_t orientation;  // saved: 1 once stood upright, the file's own when left as stored
  };
  // With the defaults the 64 x 48 photo opens upright as 48 x 64, keeps its profile, and is saved
  // with orientation 1. With automatic orientation off and conversion on, it stays 64 x 48, loses
  // its profile and keeps orientation 6.
  const Case cases[] = {
      {"True", "False", QSize(48, 64), true, 1},  // the defaults
      {"False", "True", QSize(64, 48), false, 6},
  };
  int first_pixel[2][3] = {};
  for (int i = 0; i < 2; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    Store(QStringLiteral("AutoOrient"), QString::fromLatin1(c.auto_orient));
    Store(QStringLiteral("ToSRGB"), QString::fromLatin1(c.to_srgb));
    auto w = Start({Path("photo.jpg")}, {}, true);
    auto* editor = w->editor();
    ASSERT_TRUE(editor && editor->picture_open());
    EXPECT_EQ(QSize(editor->picture().width(), editor->picture().height()), c.opened);
    // The first three stored bytes are kept for each case, so the two opened pictures can be
    // compared after the loop.
    for (int b = 0; b < 3; ++b) first_pixel[i][b] = editor->picture().pixels()[b];

    const QString out = Path(i == 0 ? "upright.jpg" : "srgb.jpg");
    script_.QueueFile({1, out, 2, false});
    script_.QueueDialog([&](QDialog& d) {
      auto* exif = d.findChild<QCheckBox*>(QStringLiteral("ExifCheck"));
      ASSERT_TRUE(exif && exif->isEnabled());
      exif->setChecked(true);
      d.findChild<QPushButton*>(QStringLiteral("SaveButton"))->click();
    });
    QTest::mouseClick(w->toolbar_button(3), Qt::LeftButton);
    ASSERT_TRUE(QFile::exists(out));
    // A viewer shows it as the editor did; the size tags are the file's own.
    const QByteArray block = ReadExifBlock(out);
    ASSERT_FALSE(block.isEmpty());
    EXPECT_EQ(uint32_t(ExifOrientation(block)), c.orientation);
    EXPECT_EQ(ExifTag(block, true, 0xA002), uint32_t(c.opened.width()));
    EXPECT_EQ(ExifTag(block, true, 0xA003), uint32_t(c.opened.height()));
    EXPECT_EQ(QImageReader(out).size(), c.opened);
    EXPECT_EQ(ReadColourProfile(out), c.profile_kept ? photo.profile : QByteArray());
    EXPECT_EQ(script_.unexpected(), 0);
  }
  // Converted to sRGB, the saturated red moves.
  int moved = 0;
  for (int b = 0; b < 3; ++b) moved += std::abs(first_pixel[0][b] - first_pixel[1][b]);
  EXPECT_GT(moved, 10);
}

TEST_F(MainWindowScenario, TurnUndoRedoCopyAndPaste) {
  const QString picture = Path("photo.bmp");
  // The fourth argument sets the blue value of the bottom-left pixel, which is the first byte of
  // the stored data.
  ASSERT_TRUE(WriteBmp(picture, 4, 2, 200));  // the bottom-left pixel's blue
  auto w = Start({picture}, {}, true);
  auto* editor = w->editor();
  ASSERT_TRUE(editor && editor->picture_open());
  // An instant tool: a quarter turn right through the library.
  auto turn = [](DibImage& p) {
    DibImage turned;
    if (RotateBits(p.header(), p.pixels(), 1, turned.header_slot(), turned.pixels_slot()) !=
        zanto::kDone)
      return false;
    p = std::move(turned);
    return true;
  };
  ASSERT_TRUE(editor->ApplyOperation(turn));
  EXPECT_EQ(editor->picture().width(), 2);
  EXPECT_TRUE(w->toolbar_button(1)->isEnabled());
  EXPECT_FALSE(w->toolbar_button(2)->isEnabled());
  QTest::mouseClick(w->toolbar_button(1), Qt::LeftButton, {}, QPoint(40, 40));
  EXPECT_EQ(editor->picture().width(), 4);
  // Undo brings back the unturned 4 x 2 picture, whose first stored byte is the 200 written above.
  EXPECT_EQ(editor->picture().pixels()[0], 200);
  EXPECT_FALSE(w->toolbar_button(1)->isEnabled());
  EXPECT_TRUE(w->toolbar_button(2)->isEnabled());
  QTest::mouseClick(w->toolbar_button(2), Qt::LeftButton, {}, QPoint(20, 40));
  EXPECT_EQ(editor->picture().width(), 2);
  EXPECT_TRUE(editor->edited());

  QTest::mouseClick(w->toolbar_button(5), Qt::LeftButton);
  EXPECT_TRUE(editor->ClipboardHasPicture());
  EXPECT_EQ(w->status_line().text(), StatusMessageOf(1015).text);
  // Pasting over an edited picture asks first; No pastes without saving.
  script_.QueueAnswer(Answer::No);
  // Pasting over an edited picture asks the opening-new question. No pastes without saving, and
  // the pasted picture starts unedited with undo disabled.
  editor->Paste();
  EXPECT_EQ(script_.messages().back().text, SaveEditedQuestion(SaveQuestion::OpeningNew));
  EXPECT_EQ(w->windowTitle(), QStringLiteral("ケルマリン - [クリップボードの画像] (2x4)"));
  EXPECT_FALSE(editor->edited());
  EXPECT_FALSE(w->toolbar_button(1)->isEnabled());
  EXPECT_EQ(script_.unexpected(), 0);
}

// "Save first" that ends without a saved file keeps the program and the edits.
TEST_F(MainWindowScenario, EditsAreNeverDroppedByASaveThatDidNotHappen) {
  const QString picture = Path("photo.bmp");
  ASSERT_TRUE(WriteBmp(picture, 4, 2));
  auto w = Start({picture}, {}, true);
  auto* editor = w->editor();
  ASSERT_TRUE(editor && editor->picture_open());
  // Even an operation that changes nothing marks the picture as edited.
  ASSERT_TRUE(editor->ApplyOperation([](DibImage&) { return true; }));
  ASSERT_TRUE(editor->edited());

  script_.QueueAnswer(Answer::Yes);
  script_.QueueFile({});  // the file dialog cancelled
  EXPECT_FALSE(w->close());
  EXPECT_EQ(script_.messages().back().text, SaveEditedQuestion(SaveQuestion::Exiting));
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(editor->edited());

  script_.QueueAnswer(Answer::Yes);
  // A path inside photo.bmp, which is a file, cannot be written. The save reports its error, and
  // the close is refused with the edits kept.
  script_.QueueFile({1, Path("photo.bmp/x.bmp"), 1, false});  // cannot be written
  EXPECT_FALSE(w->close());
  EXPECT_EQ(script_.messages().back().text,
            QStringLiteral("画像の保存処理中にエラーが発生しました。"));
  EXPECT_TRUE(editor->edited());

  script_.QueueAnswer(Answer::Yes);
  script_.QueueFile({1, Path("kept.bmp"), 1, false});
  EXPECT_TRUE(w->close());
  EXPECT_EQ(QImageReader(Path("kept.bmp")).size(), QSize(4, 2));
  EXPECT_EQ(script_.unexpected(), 0);
}

TEST(JpegSaveWindow, PreviewWindowAndSizeText) {
  const PreviewAxis wide = PlacePreviewAxis(640);
  EXPECT_TRUE(wide.bar);
  // For 640 the bar's maximum is 640 - 128 = 512, and the preview starts at half of it, 256.
  EXPECT_EQ(wide.start, 256);
  EXPECT_EQ(wide.length, 128);
  EXPECT_EQ(wide.maximum, 512);
  const PreviewAxis narrow = PlacePreviewAxis(45);
  EXPECT_FALSE(narrow.bar);
  EXPECT_EQ(narrow.length, 45);
  // A 45-wide picture needs no bar and is centred in 128: (128 - 45) / 2 = 41.5, which rounds to
  // even 42.
  EXPECT_EQ(narrow.offset, 42);  // round(41.5) to even
  EXPECT_EQ(FileSizeText(12345), QStringLiteral("12,345byte"));
  EXPECT_EQ(FileSizeText(999), QStringLiteral("999byte"));
}

TEST(QuickMenu, CaptionsAndItems) {
  // 90% of 640 x 480 is 576 x 432; 10% of 641 x 481 is 64.1 x 48.1, shown as 64 x 48.
  EXPECT_EQ(ShrinkCaption(90, 640, 480), QStringLiteral("&90 % に縮小  [ 576 * 432 ]"));
  EXPECT_EQ(ShrinkCaption(10, 641, 481), QStringLiteral("&10 % に縮小  [ 64 * 48 ]"));
  EXPECT_EQ(EnlargeCaption(150, 640, 480), QStringLiteral("1&50 % に拡大  [ 960 * 720 ]"));
  EXPECT_EQ(LastSizeCaption(800, 600, 0), QStringLiteral("800 * 600 ドットに縮小(&S)"));
  EXPECT_EQ(LastSizeCaption(320, 240, 50), QStringLiteral("320 * 240ドット [ 50% ]に縮小(&S)"));
  QMenu menu;
  std::vector<std::pair<int, int>> chosen;
  QuickMenuActions actions;
  actions.resize = [&](int p, int m) { chosen.emplace_back(p, m); };
  BuildQuickMenu(menu, 640, 480, {640, 480, 800, 600, 0}, actions);
  ASSERT_TRUE(menu.findChild<QAction*>(QStringLiteral("mnu_old")));
  menu.findChild<QAction*>(QStringLiteral("mnu_teikei_4"))->trigger();
  menu.findChild<QAction*>(QStringLiteral("mnu_tkaku_0"))->trigger();
  // Each triggered item calls resize with its percentage and a second value: the half-size item
  // gives (50, 1) and mnu_tkaku_0 gives (200, 2).
  EXPECT_EQ(chosen, (std::vector<std::pair<int, int>>{{50, 1}, {200, 2}}));
  // The last size shows only for a picture of the size it was made from.
  BuildQuickMenu(menu, 641, 480, {640, 480, 800, 600, 0}, actions);
  EXPECT_FALSE(menu.findChild<QAction*>(QStringLiteral("mnu_old")));
}

TEST(Magnifier, CornerShowsTheCornerPixelsAndAClearedRest) {
  QImage picture(20, 20, QImage::Format_RGB32);
  picture.fill(Qt::black);
  picture.setPixel(0, 19, qRgb(255, 0, 0));  // stored bottom-up: the top-left pixel
  PictureWindow view;
  view.SetPicture(picture, true);
  const QImage m = Magnify(view, QPoint(0, 0));
  // Pixel (0, 0) is the centre cell (8, 8); cells up or left of it are white.
  EXPECT_EQ(m.pixel(85, 85), qRgb(255, 0, 0));
  EXPECT_EQ(m.pixel(5, 5), qRgb(255, 255, 255));
  EXPECT_EQ(m.pixel(95, 95), qRgb(0, 0, 0));
}

TEST_F(MainWindowScenario, QuickShrinkThenUndo) {
  const QString picture = Path("photo.bmp");
  ASSERT_TRUE(WriteBmp(picture, 64, 48));
  auto w = Start({picture}, {}, true);
  auto* editor = w->editor();
  // A 50% quick resize takes 64 x 48 to 32 x 24, and the picture window shows the new size
  // straight away.
  ASSERT_TRUE(editor->QuickResize(50));
  EXPECT_EQ(editor->picture().width(), 32);
  EXPECT_EQ(editor->picture().height(), 24);
  EXPECT_EQ(editor->picture_window()->picture().size(), QSize(32, 24));
  editor->Undo(false);
  EXPECT_EQ(editor->picture().width(), 64);
  editor->navigator()->SetMagnifierOn(true);
  // With the magnifier on, the mouse over picture point (3, 4) puts 3 in the navigator's numX
  // label.
  editor->picture_window()->MouseAt(QPointF(3, 4));
  EXPECT_EQ(editor->navigator()->findChild<QLabel*>(QStringLiteral("numX"))->text(),
            QStringLiteral("3"));
  EXPECT_FALSE(editor->navigator()->magnifier().isNull());
}

// A stand-in for the trim and arrow panels: holds what the drags set.
class StubPanel : public DragTarget {
 public:
  // Holds whatever the drags set, so the tests read the trim rectangle and arrow back directly.
  TrimRect Rectangle() const override { return rect; }
  void SetRectangle(const TrimRect& r) override { rect = r; }
  void ResetRectangle() override {
    // A reset means the whole 400 x 300 picture; resets counts the calls.
    rect = {0, 0, 400, 300};
    ++resets;
  }
  ArrowPoints Arrow() const override { return arrow; }
  void SetArrow(const ArrowPoints& a) override { arrow = a; }
  void ResetArrow() override { arrow = {}; }
  TrimRect rect{100, 50, 40, 30};
  ArrowPoints arrow{100, 100, 160, 180};
  int resets = 0;
};

class PictureDrags : public ::testing::Test {
 protected:
  void SetUp() override {
    QImage picture(400, 300, QImage::Format_BGR888);
    picture.fill(Qt::gray);
    view_.resize(800, 600);
    view_.SetPicture(picture);
    view_.SetZoom(1);
  }
  PictureWindow view_;
  StubPanel panel_;
};

TEST_F(PictureDrags, RectangleEdgesNewRectanglesAndClicks) {
  view_.SetDragTarget(kTrimTool, &panel_);
  // The left edge dragged past the right edge.
  view_.Move(QPointF(100, 65), Qt::NoButton, {});
  // With the rectangle's left edge at x 100, hovering there reports zone 3.
  EXPECT_EQ(view_.hover_zone(), 3);
  view_.Press(QPointF(100, 65), Qt::LeftButton, {});
  view_.Move(QPointF(160, 65), Qt::LeftButton, {});
  view_.Release(QPointF(160, 65));
  // Dragging the left edge from 100 to 160, past the right edge at 140, leaves left at 140 with
  // width 1 rather than a negative width.
  EXPECT_EQ(panel_.rect, (TrimRect{140, 50, 1, 30}));
  // A click outside: the whole picture.
  view_.Press(QPointF(300, 250), Qt::LeftButton, {});
  view_.Release(QPointF(300, 250));
  EXPECT_EQ(panel_.rect, (TrimRect{0, 0, 400, 300}));
  // A drag from outside draws a new rectangle, up and left too.
  panel_.rect = {10, 10, 20, 20};
  view_.Press(QPointF(200, 150), Qt::LeftButton, {});
  view_.Move(QPointF(150, 120), Qt::LeftButton, {});
  view_.Release(QPointF(150, 120));
  // Dragging up and left from (200, 150) to (150, 120) is normalised to the top-left corner (150,
  // 120) with size 50 x 30.
  EXPECT_EQ(panel_.rect, (TrimRect{150, 120, 50, 30}));
  // With Shift the new rectangle takes the picture's proportions.
  view_.Press(QPointF(300, 250), Qt::LeftButton, {});
  view_.Move(QPointF(399, 299), Qt::LeftButton, Qt::ShiftModifier);
  view_.Release(QPointF(399, 299));
  // With Shift held the proportional rectangle still stays inside the 400 x 300 picture.
  EXPECT_LE(panel_.rect.x + panel_.rect.w, 400);
  EXPECT_LE(panel_.rect.y + panel_.rect.h, 300);
}

TEST_F(PictureDrags, ArrowTipAndMiddle) {
  view_.SetDragTarget(kArrowTool, &panel_);
  // The press lands near the tip (160, 180), so only the tip moves by the drag's +10, +10 to (170,
  // 190), and x1 stays at 100.
  view_.Press(QPointF(158, 178), Qt::LeftButton, {});
  view_.Move(QPointF(168, 188), Qt::LeftButton, {});
  view_.Release(QPointF(168, 188));
  EXPECT_EQ(panel_.arrow.x1, 100);
  EXPECT_EQ(panel_.arrow.x2, 170);
  EXPECT_EQ(panel_.arrow.y2, 190);
  // The middle moves both points by the same distance.
  view_.Press(QPointF(135, 145), Qt::LeftButton, {});
  view_.Move(QPointF(145, 140), Qt::LeftButton, {});
  view_.Release(QPointF(145, 140));
  EXPECT_EQ(panel_.arrow.x1, 110);
  EXPECT_EQ(panel_.arrow.y1, 95);
  EXPECT_EQ(panel_.arrow.x2, 180);
  EXPECT_EQ(panel_.arrow.y2, 185);
}

TEST_F(PictureDrags, OverlayLiesExactlyOverThePictureBox) {
  // Before the view is shown, ShowOverlay returns null.
  EXPECT_EQ(view_.ShowOverlay(), nullptr);  // nothing on screen yet
  view_.show();
  QPointer<QWidget> overlay = view_.ShowOverlay();
  ASSERT_TRUE(overlay);
  QWidget* box = view_.findChild<QWidget*>(QStringLiteral("Picture1"));
  EXPECT_EQ(overlay->objectName(), QStringLiteral("ShortCutPic"));
  EXPECT_EQ(overlay->geometry(), QRect(box->mapToGlobal(QPoint(0, 0)), box->size()));
  overlay->close();
  // Processing deferred deletes clears the QPointer, which shows that closing the overlay destroys
  // it.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(overlay);
}

TEST(NavigatorDrag, KeepsTheGrabPointInsideTheOutline) {
  PictureWindow view;
  view.resize(300, 200);
  QImage picture(1280, 1024, QImage::Format_BGR888);  // s = 0.1
  picture.fill(Qt::gray);
  view.SetPicture(picture);
  view.SetZoom(1);
  NavigatorWindow navigator(view);
  navigator.Rebuild(kZoomStep100);
  QWidget* box = navigator.findChild<QWidget*>(QStringLiteral("Picture1"));
  ASSERT_TRUE(box);
  const NavigatorView n = Navigator(1280, 1024, view.layout());
  // The navigator's nw x nh picture is centred in the 128 x 128 box, and this offset turns outline
  // coordinates into box coordinates.
  const QPoint origin((128 - n.nw) / 2, (128 - n.nh) / 2);
  const int hx = view.layout().hx;
  const QPoint grab = origin + QPoint(n.left + 2, n.top + 2);
  QTest::mousePress(box, Qt::LeftButton, {}, grab);
  EXPECT_EQ(view.layout().hx, hx);  // pressing inside does not move the view
  QMouseEvent move(QEvent::MouseMove, QPointF(grab + QPoint(10, 0)), QPointF(grab + QPoint(10, 0)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box, &move);
  // The outline's corner follows the mouse: round((50 + 10) / 0.1).
  EXPECT_EQ(view.layout().hx, Round((n.left + 10) / n.scale));
}

TEST(PictureWindowScroll, ShiftDragScrollsTheView) {
  PictureWindow view;
  view.resize(300, 200);
  QImage picture(1000, 800, QImage::Format_BGR888);
  picture.fill(Qt::gray);
  view.SetPicture(picture);
  view.SetZoom(1);
  const int hx = view.layout().hx, vy = view.layout().vy;
  // A Shift drag that moves the mouse by (-20, -10) scrolls the view by (+20, +10), against the
  // mouse.
  view.Press(QPointF(100, 100), Qt::LeftButton, Qt::ShiftModifier);
  view.Move(QPointF(80, 90), Qt::LeftButton, Qt::ShiftModifier);
  view.Release(QPointF(80, 90));
  EXPECT_EQ(view.layout().hx, hx + 20);
  EXPECT_EQ(view.layout().vy, vy + 10);
}

// A tool with a preview waiting for its run button.
class PendingTool : public ToolWindow {
 public:
  // A tool whose preview is pending until its make or cancel button is clicked; it counts applies,
  // discards and undo checks.
  bool MakeButtonEnabled() const override { return pending; }
  void SetMakeButtonEnabled(bool on) override { pending = on; }
  void SetCancelButtonEnabled(bool) override {}
  void MakeButton_Click() override {
    ++applied;
    pending = false;
  }
  void CancelButton_Click() override {
    ++discarded;
    pending = false;
  }
  // The tool's undo state is its value as one string. ChkOpUndo reports a change when a stored
  // state differs from the current value, and LdOpUndo restores the value and marks the preview
  // pending again.
  QStringList StOpUndo() const override { return {QString::number(value)}; }
  void LdOpUndo(const QStringList& state) override {
    value = state.value(0).toInt();
    pending = true;
  }
  bool ChkOpUndo(const QStringList& state) const override {
    return state.value(0).toInt() != value;
  }
  void LdOpUndoCheck() override { ++checks; }
  bool pending = true;
  int value = 0;
  int applied = 0, discarded = 0, checks = 0;
};

TEST_F(MainWindowScenario, PendingResultIsAppliedDiscardedOrKept) {
  Store(QStringLiteral("AODialog"), QStringLiteral("0"));
  auto w = Start({}, {}, true);
  auto* editor = w->editor();
  PendingTool tool;
  editor->SetCurrentTool(0, &tool);
  // Cancel makes AskApplyPending return false and leaves the preview pending; Yes applies it and
  // No discards it, and both return true.
  script_.QueueAnswer(Answer::Cancel);
  EXPECT_FALSE(editor->AskApplyPending());
  EXPECT_EQ(script_.messages().back().text, ApplyPendingQuestion());
  EXPECT_TRUE(tool.pending);
  script_.QueueAnswer(Answer::Yes);
  EXPECT_TRUE(editor->AskApplyPending());
  EXPECT_EQ(tool.applied, 1);
  tool.pending = true;
  script_.QueueAnswer(Answer::No);
  EXPECT_TRUE(editor->AskApplyPending());
  EXPECT_EQ(tool.discarded, 1);
  // Nothing pending: no question.
  EXPECT_TRUE(editor->AskApplyPending());
  EXPECT_EQ(script_.unexpected(), 0);
  // The tool is detached before it goes out of scope, so the editor keeps no pointer to it.
  editor->SetCurrentTool(0, nullptr);
}

TEST_F(MainWindowScenario, UndoRestoresTheToolsSettings) {
  const QString picture = Path("photo.bmp");
  ASSERT_TRUE(WriteBmp(picture, 8, 8));
  auto w = Start({picture}, {}, true);
  auto* editor = w->editor();
  PendingTool tool;
  editor->SetCurrentTool(0, &tool);
  tool.value = 5;
  // RecordToolState adds a record only when the tool reports a change, so the third call adds
  // nothing and the current record stays 00000002.
  editor->RecordToolState();  // record 1: a preview at 5
  tool.value = 6;
  editor->RecordToolState();  // record 2: at 6
  editor->RecordToolState();  // unchanged: no record
  EXPECT_EQ(editor->history()->current_record(), QStringLiteral("00000002"));
  editor->Undo(false);
  EXPECT_EQ(tool.value, 5);
  // Undoing to the opening record, which has no tool state, calls the cancel button and
  // LdOpUndoCheck once each.
  editor->Undo(false);  // the opening record: nothing pending
  EXPECT_EQ(tool.discarded, 1);
  EXPECT_EQ(tool.checks, 1);
  EXPECT_FALSE(tool.pending);
  editor->Redo(false);
  EXPECT_EQ(tool.value, 5);
  EXPECT_TRUE(tool.pending);
  editor->SetCurrentTool(0, nullptr);
}

TEST_F(MainWindowScenario, RunLengthBmpOpensThroughTheToolkit) {
  // An RLE8 fixture from the toolkit's test data must open at its 17 x 11 size.
  const QString fixture = QString::fromUtf8(ZANTO_TEST_DATA) + QStringLiteral("/rle8_17x11.bmp");
  ASSERT_TRUE(QFile::exists(fixture));
  auto w = Start({fixture}, {}, true);
  auto* editor = w->editor();
  ASSERT_TRUE(editor->picture_open());
  EXPECT_EQ(editor->picture().width(), 17);
  EXPECT_EQ(editor->picture().height(), 11);
}

}  // namespace
}  // namespace kelmarin

namespace kelmarin {
namespace {

// Turns the picture a quarter right through the library. On failure it returns false and leaves p
// as it was.
bool QuarterTurnRight(DibImage& p) {
  DibImage turned;
  if (RotateBits(p.header(), p.pixels(), 1, turned.header_slot(), turned.pixels_slot()) !=
      zanto::kDone)
    return false;
  // The turned bitmap replaces p only after the library reports success.
  p = std::move(turned);
  return true;
}

// The resize panel is built before the settings are read: the margin
// colour stored earlier still reaches it.
TEST_F(MainWindowScenario, TheResizePanelStartsWithTheStoredMarginColour) {
  Store(QStringLiteral("rBG_Red"), QStringLiteral("10"));
  Store(QStringLiteral("rBG_Green"), QStringLiteral("20"));
  Store(QStringLiteral("rBG_Blue"), QStringLiteral("30"));
  Editor* editor = nullptr;
  auto w = StartWithPicture(8, 6, editor);
  ASSERT_TRUE(editor);
  // The margin colour comes from the rBG_* keys stored before start-up, and the swatch label's
  // background shows the same colour.
  const Rgb m = editor->resize_panel()->state().margin;
  EXPECT_EQ(QColor(m.red, m.green, m.blue), QColor(10, 20, 30));
  auto* swatch = editor->resize_panel()->findChild<QLabel*>(QStringLiteral("Text6"));
  ASSERT_TRUE(swatch);
  EXPECT_EQ(swatch->palette().color(QPalette::Window), QColor(10, 20, 30));
}

// A paste makes the clipboard picture the current one: what the multi-size
// program is started on, and what the magnifier shows.
TEST_F(MainWindowScenario, APastedPictureIsTheCurrentOne) {
  Editor* editor = nullptr;
  auto w = StartWithPicture(8, 6, editor);
  ASSERT_TRUE(editor);
  NavigatorWindow* navigator = editor->navigator();
  navigator->SetMagnifierOn(true);
  // Pixel (7, 5) is the bottom-right corner of the 8 x 6 picture.
  navigator->ShowPixel(QPoint(7, 5));
  auto* x = navigator->findChild<QLabel*>(QStringLiteral("numX"));
  ASSERT_TRUE(x);
  EXPECT_EQ(x->text(), QStringLiteral("7"));
  QImage pasted(3, 2, QImage::Format_RGB32);
  pasted.fill(Qt::red);
  QApplication::clipboard()->setImage(pasted);
  editor->Paste();
  ASSERT_EQ(editor->picture().width(), 3);
  EXPECT_EQ(w->current_path(), QStringLiteral("[クリップボードの画像]"));
  // After the paste the magnifier's coordinate label is cleared and no magnified image remains.
  EXPECT_TRUE(x->text().isEmpty());
  EXPECT_TRUE(navigator->magnifier().isNull());
}

// A clipboard picture that cannot be read changes nothing: the picture,
// its history and the edited mark stay.
TEST_F(MainWindowScenario, AClipboardPictureThatCannotBeReadKeepsThePictureAndItsHistory) {
  Editor* editor = nullptr;
  auto w = StartWithPicture(4, 2, editor);
  ASSERT_TRUE(editor);
  ASSERT_TRUE(editor->ApplyOperation(QuarterTurnRight));
  // The clipboard takes ownership of this mime data, so it is not deleted here; its bytes are not
  // a readable image.
  auto* broken = new QMimeData;
  broken->setData(QStringLiteral("application/x-qt-image"), QByteArray("no picture at all"));
  QApplication::clipboard()->setMimeData(broken);
  script_.QueueAnswer(Answer::No);  // the edits need not be saved first
  editor->Paste();
  ASSERT_FALSE(script_.messages().empty());
  EXPECT_EQ(script_.messages().back().text,
            QStringLiteral("クリップボードの画像を読み込めませんでした。"));
  // Even after No to saving, a failed read must change nothing: the turned 2-wide picture, its
  // edited mark, its path and its undo step all stay.
  EXPECT_NE(w->status_line().text(), StatusMessageOf(1012).text);
  EXPECT_EQ(editor->picture().width(), 2);
  EXPECT_TRUE(editor->edited());
  EXPECT_EQ(w->current_path(), Path("photo.bmp"));
  ASSERT_TRUE(w->toolbar_button(1)->isEnabled());
  QTest::mouseClick(w->toolbar_button(1), Qt::LeftButton, {}, QPoint(40, 40));
  EXPECT_EQ(editor->picture().width(), 4);
}

// A disk too small for the opened picture's snapshot: the step after it has
// a snapshot, but undo never goes back to the step without one.
TEST_F(MainWindowScenario, NoUndoLeadsToAStepWhoseSnapshotCouldNotBeWritten) {
  Editor* editor = nullptr;
  auto w = StartWithPicture(4, 2, editor);
  ASSERT_TRUE(editor);
  int asked = 0;
  // The first drive-space query, made for the opening snapshot, gets a default DriveSpace; every
  // later query gets {0, 0, 0, 1}.
  editor->set_drive_space_query([&](const QString&) {
    return asked++ == 0 ? DriveSpace{} : DriveSpace{0, 0, 0, 1};
  });
  ASSERT_TRUE(editor->OpenPicture(Path("photo.bmp")));
  ASSERT_TRUE(editor->ApplyOperation(QuarterTurnRight));
  // Two queries are made: one when the picture opens and one for the turn.
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(w->toolbar_button(1)->isEnabled());
  // Neither Ctrl+Z nor Undo goes back past the step whose snapshot is missing, so the picture
  // stays turned and edited.
  w->HandleKey(Qt::Key_Z, Qt::ControlModifier);
  editor->Undo(false);
  EXPECT_EQ(editor->picture().width(), 2);
  EXPECT_TRUE(editor->edited());
  // From the first snapshot on, undo works as ever.
  ASSERT_TRUE(editor->ApplyOperation(QuarterTurnRight));
  // With a snapshot of the turned picture now in place, undo returns to it: 2 wide and 4 high.
  editor->Undo(false);
  EXPECT_EQ(editor->picture().width(), 2);
  EXPECT_EQ(editor->picture().height(), 4);
}

// The caption names the size of the picture shown, after undo and redo too.
TEST_F(MainWindowScenario, TheCaptionFollowsUndoAndRedo) {
  Editor* editor = nullptr;
  auto w = StartWithPicture(12, 9, editor);
  ASSERT_TRUE(editor);
  const QString upright =
      QStringLiteral("ケルマリン - ") + Path("photo.bmp") + QStringLiteral(" (12x9)");
  const QString turned =
      QStringLiteral("ケルマリン - ") + Path("photo.bmp") + QStringLiteral(" (9x12)");
  EXPECT_EQ(w->windowTitle(), upright);
  // Tool 1 turns a quarter left, taking 12 x 9 to 9 x 12, and the caption follows the new size.
  editor->SelectTool(1);  // a quarter turn left
  ASSERT_EQ(editor->picture().width(), 9);
  EXPECT_EQ(w->windowTitle(), turned);
  editor->Undo(false);
  editor->Undo(false);
  EXPECT_EQ(editor->picture().width(), 12);
  EXPECT_EQ(w->windowTitle(), upright);
  editor->Redo(false);
  EXPECT_EQ(w->windowTitle(), turned);
}

TEST(JpegSaveWindow, ADragMovesThePreviewWindowAgainstTheMouse) {
  struct Case {
    int start, pressed, now, maximum, expected;
  } cases[] = {
      {136, 64, 74, 272, 126},                         // right by 10: the window goes left
      {136, 64, 54, 272, 146},  {5, 10, 100, 272, 0},  // held at the start
      {270, 100, 10, 272, 272},                        // held at the end
      {272, 0, -1, 272, 272},   {0, 50, 60, 0, 0},     // no bar: no move
  };
  for (const Case& c : cases)
    EXPECT_EQ(DraggedPreviewStart(c.start, c.pressed, c.now, c.maximum), c.expected)
        << c.start << " " << c.pressed << " " << c.now;
}

// The real window: boxes of 128 x 128 pixels inside their frames, a drag in
// either box, and the save's status message.
TEST(JpegSaveWindow, PreviewBoxesDragAndTheSavesStatus) {
  QTemporaryDir dir;
  DibImage picture;
  int32_t stride = 0;
  // The test expects -1 as the success result of this call.
  ASSERT_EQ(CreateFullColorBitmap(picture.header_slot(), picture.pixels_slot(), 400, 300, &stride,
                                  nullptr),
            -1);
  SettingsStore store(dir.filePath(QStringLiteral("settings.ini")));
  ScriptedDialogs script;
  JpegSaveWindow window(nullptr, picture, dir.filePath(QStringLiteral("out.jpg")), PictureOrigin{},
                        store, script, dir.path() + u'/');
  window.show();
  auto* hbar = window.findChild<QScrollBar*>(QStringLiteral("HScroll1"));
  auto* vbar = window.findChild<QScrollBar*>(QStringLiteral("VScroll1"));
  ASSERT_TRUE(hbar && vbar);
  // The previews start centred: (400 - 128) / 2 = 136 and (300 - 128) / 2 = 86.
  EXPECT_EQ(hbar->value(), 136);
  EXPECT_EQ(vbar->value(), 86);
  for (const char* name : {"BeforePicture", "AfterPicture"}) {
    auto* box = window.findChild<QLabel*>(QString::fromLatin1(name));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->contentsRect().size(), QSize(128, 128)) << name;
    const QPoint from(64, 64), to(74, 59);
    const int h = hbar->value(), v = vbar->value();
    QMouseEvent press(QEvent::MouseButtonPress, from, box->mapToGlobal(from), Qt::LeftButton,
                      Qt::LeftButton, {});
    QMouseEvent move(QEvent::MouseMove, to, box->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, to, box->mapToGlobal(to), Qt::LeftButton,
                        Qt::NoButton, {});
    QApplication::sendEvent(box, &press);
    QApplication::sendEvent(box, &move);
    QApplication::sendEvent(box, &release);
    // A drag of (+10, -5) inside either box moves the bars by -10 and +5, against the mouse.
    EXPECT_EQ(hbar->value(), h - 10) << name;
    EXPECT_EQ(vbar->value(), v + 5) << name;
  }
  auto* before = window.findChild<QLabel*>(QStringLiteral("BeforePicture"));
  EXPECT_EQ(before->pixmap().size(), QSize(128, 128));
  std::vector<int> shown;
  window.set_on_status([&](int n) { shown.push_back(n); });
  window.SaveAndClose();
  // Saving reports status 1006 exactly once, and the window then reports itself as saved.
  EXPECT_EQ(shown, std::vector<int>{1006});
  EXPECT_TRUE(window.saved());
}

// The magnifier switched on and off: the navigator keeps its width, and its
// frame is tall enough for the magnifier.
TEST_F(MainWindowScenario, TheMagnifierKeepsTheNavigatorsWidth) {
  const QString picture = Path("photo.bmp");
  ASSERT_TRUE(WriteBmp(picture, 64, 48));
  auto w = Start({picture}, {}, true);
  w->resize(1000, 700);
  QApplication::processEvents();
  auto* editor = w->editor();
  ASSERT_TRUE(editor);
  NavigatorWindow* navigator = editor->navigator();
  QWidget* frame = navigator->parentWidget();
  const int width = frame->width();
  navigator->SetMagnifierOn(true);
  QApplication::processEvents();
  EXPECT_EQ(frame->width(), width);
  auto* magnifier = navigator->findChild<QWidget*>(QStringLiteral("Picture2"));
  // The magnifier's bottom edge, mapped into the frame, must not reach below the frame.
  EXPECT_LE(magnifier->mapTo(frame, QPoint(0, magnifier->height())).y(), frame->height());
  navigator->SetMagnifierOn(false);
  QApplication::processEvents();
  EXPECT_EQ(frame->width(), width);
}

}  // namespace
}  // namespace kelmarin
