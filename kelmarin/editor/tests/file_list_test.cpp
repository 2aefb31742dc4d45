// Scenarios of the batch list on the offscreen platform: a folder from the
// command line, thumbnails, the catalogue's menu, type-ahead and closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QMutex>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include "batch/exif.h"

#include "editor/editor.h"
#include "editor/file_list_window.h"
#include "editor/main_window.h"
#include "widgets/scripted_dialogs.h"

namespace kelmarin {
namespace {

class FileListScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"pics", "data", "docs", "empty"})
      QDir(home_.path()).mkpath(QString::fromLatin1(d));
    SetAppDialogs(&script_);
  }
  void TearDown() override { SetAppDialogs(nullptr); }
  QString Path(const char* name) const { return home_.filePath(QString::fromUtf8(name)); }

  void Picture(const char* name, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    ASSERT_TRUE(image.save(Path(name)));
  }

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
    window_->resize(900, 600);
    window_->Start();
    return window_->editor();
  }

  QTemporaryDir home_;
  ScriptedDialogs script_;
  std::unique_ptr<MainWindow> window_;
};

TEST_F(FileListScenario, AFolderBecomesAListWithThumbnailsAndMarks) {
  QDir(home_.path()).mkpath(QStringLiteral("shots"));
  Picture("shots/b.png", 160, 80);
  Picture("shots/A.bmp", 40, 80);
  Picture("shots/c.jpg", 300, 200);
  QFile(Path("shots/notes.txt")).open(QIODevice::WriteOnly);
  Editor* editor = Start({Path("shots")});
  ASSERT_TRUE(editor);
  FileListWindow* list = editor->file_list();
  ASSERT_TRUE(list);
  EXPECT_EQ(window_->app_mode(), kBatchList);
  EXPECT_EQ(list->objectName(), QStringLiteral("FListForm"));
  ASSERT_EQ(list->list().size(), 3);
  EXPECT_EQ(list->list().entries()[0].path, Path("shots/A.bmp"));
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("ケルマリン - 縮小したい画像の一覧（ 3枚 ）"));
  list->WaitForThumbnails();
  EXPECT_EQ(list->thumbnails_pending(), 0);
  // A wide picture fills the width and sits in the middle of its frame.
  const QImage wide = list->Thumbnail(1);
  ASSERT_FALSE(wide.isNull());
  EXPECT_EQ(wide.width(), 80);
  EXPECT_EQ(wide.pixelColor(40, 1), QColor(Qt::white));
  EXPECT_EQ(wide.pixelColor(40, 40), QColor(200, 40, 40));

  // The menu of a thumbnail, and the command for all pictures.
  QString title;
  QStringList checked;
  script_.QueueMenu([&](QMenu& menu) -> QAction* {
    title = menu.title();
    for (QAction* a : menu.actions())
      if (a->isChecked()) checked << a->text();
    return menu.actions().value(1);  // "(→)右方向に回転(&R)"
  });
  list->ShowCatalogueMenu(2, QPoint(10, 10));
  EXPECT_EQ(title, QStringLiteral("カタログ"));
  EXPECT_EQ(checked, QStringList{QStringLiteral("(↑)回転しない(&U)")});
  EXPECT_EQ(list->list().entries()[2].rotation, 1);
  list->CatalogueCommand(FileListWindow::CatalogueItem::AllLeft, -1);
  EXPECT_EQ(list->list().entries()[2].rotation, 0);
  EXPECT_EQ(list->list().entries()[0].rotation, 3);
  list->CatalogueCommand(FileListWindow::CatalogueItem::SelectNone, -1);
  EXPECT_EQ(list->list().entries()[1].excluded, 1);

  // Type-ahead: the next picture whose name starts with the letter.
  list->SetCurrent(0);
  QTest::keyClick(list->view(), Qt::Key_C);
  EXPECT_EQ(list->current(), 2);
  QTest::keyClick(list->view(), Qt::Key_Z);
  EXPECT_EQ(list->current(), 2);

  // Adding the same folder again keeps each picture once.
  GatheredItems again;
  again.folders << Path("shots");
  editor->AddToBatchList(again);
  EXPECT_EQ(list->list().size(), 3);
  EXPECT_EQ(list->list().entries()[0].rotation, 3);  // marks stay with their pictures

  // "一覧の取り消し(&N)" ends the list, once back in the event loop.
  list->CatalogueCommand(FileListWindow::CatalogueItem::CloseList, -1);
  QApplication::processEvents();
  EXPECT_EQ(editor->file_list(), nullptr);
  EXPECT_EQ(window_->app_mode(), kEditing);
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("ケルマリン"));
  EXPECT_EQ(script_.unexpected(), 0);
}

TEST_F(FileListScenario, AFolderWithoutPicturesShowsTheMessage) {
  script_.QueueFile({0, QString(), 1, false});  // the open dialog that follows, cancelled
  Editor* editor = Start({Path("empty")});
  ASSERT_TRUE(editor);
  ASSERT_FALSE(script_.messages().empty());
  EXPECT_EQ(script_.messages().back().text,
            QStringLiteral("指定されたフォルダ\r\n「") + Path("empty") +
                QStringLiteral("/」には、\r\n読み込み可能な画像ファイルはありません。"));
  EXPECT_EQ(editor->file_list(), nullptr);
  EXPECT_EQ(window_->app_mode(), kEditing);
}

TEST_F(FileListScenario, TheInfoTipAndTheOverlayFollowTheMouse) {
  QDir(home_.path()).mkpath(QStringLiteral("写真/夏休み/海"));
  Picture("写真/夏休み/海/a.png", 160, 80);
  Picture("写真/夏休み/海/b.png", 80, 160);
  Picture("写真/夏休み/海/c.png", 120, 120);
  Editor* editor = Start({Path("写真/夏休み/海")});
  ASSERT_TRUE(editor && editor->file_list());
  FileListWindow& list = *editor->file_list();
  list.WaitForThumbnails();
  QApplication::processEvents();
  QWidget* viewport = list.view()->viewport();
  const auto move = [&](QPoint at) {
    QMouseEvent e(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, {}, {});
    QApplication::sendEvent(viewport, &e);
  };

  // Over a check box: the entry, but no overlay; the tip after more than four ticks.
  const CellParts parts = list.Parts(1);
  move(parts.check_box.center());
  EXPECT_EQ(list.hovered(), 1);
  EXPECT_FALSE(list.overlay()->isVisible());
  QWidget* tip = list.info_tip();
  EXPECT_EQ(tip->objectName(), u"PicInfoTip");
  for (int i = 0; i < 5; ++i) list.TipTick();
  EXPECT_FALSE(tip->isVisible());
  list.TipTick();
  ASSERT_TRUE(tip->isVisible());
  EXPECT_FALSE(tip->isActiveWindow());
  const QString path = list.list().entries()[1].path;
  EXPECT_EQ(tip->findChild<QLabel*>(QStringLiteral("Caption"))->text(), u"b.png");
  EXPECT_EQ(tip->findChild<QLabel*>(QStringLiteral("Label2"))->text(), PictureInfoText(path));
  // The folder, broken between characters within the tip, as far as it goes.
  const auto* folder = tip->findChild<QLabel*>(QStringLiteral("Label1"));
  const QStringList lines = folder->text().split(u'\n');
  EXPECT_TRUE((Path("写真/夏休み/海") + u'/').startsWith(lines.join(QString())));
  for (const QString& line : lines)
    EXPECT_LE(folder->fontMetrics().horizontalAdvance(line), folder->width());
  EXPECT_EQ(tip->width(), kInfoTipWidth);
  const QRect check(viewport->mapToGlobal(parts.check_box.topLeft()), parts.check_box.size());
  EXPECT_EQ(tip->pos(),
            InfoTipPlace(check, tip->height(), list.screen()->availableGeometry().bottom()));

  // Onto the thumbnail of another entry: the tip goes, the overlay covers
  // the thumbnail and shows it.
  move(list.Parts(0).thumbnail.center());
  list.TipTick();
  EXPECT_FALSE(tip->isVisible());
  QWidget* overlay = list.overlay();
  ASSERT_TRUE(overlay->isVisible());
  EXPECT_EQ(overlay->objectName(), u"ShortCutPic");
  EXPECT_EQ(overlay->geometry(), OverlayRect(list.Parts(0).thumbnail));
  const QImage shown = overlay->grab().toImage();
  EXPECT_EQ(shown.pixelColor(39, 39), list.Thumbnail(0).pixelColor(40, 40));
  // Its left click is a click on the thumbnail.
  QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(list.list().entries()[0].excluded, 1);
  EXPECT_EQ(list.current(), 0);
  // Leaving the list hides it.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(viewport, &leave);
  EXPECT_FALSE(overlay->isVisible());
  EXPECT_EQ(list.hovered(), -1);
}

TEST(FileListWaitForm, ListingAndThumbnailStates) {
  ScriptedDialogs dialogs;
  FileListWindow list(dialogs, {QStringLiteral("png")}, {});
  list.ShowWaitForm(FileListWindow::WaitState::Listing);
  QWidget* wait = list.wait_form();
  EXPECT_EQ(wait->objectName(), u"PVwaitForm");
  EXPECT_EQ(wait->windowTitle(), u"縮小対象のファイルをリストアップ中");
  EXPECT_EQ(wait->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
            u"只今、縮小対象のファイルをリストアップしています。しばらくお待ち下さい。");
  EXPECT_FALSE(wait->findChild<QLabel*>(QStringLiteral("Label2"))->isVisible());
  EXPECT_FALSE(wait->findChild<QPushButton*>(QStringLiteral("Command1"))->isVisible());
  list.ShowWaitForm(FileListWindow::WaitState::Thumbnails);
  EXPECT_EQ(wait->windowTitle(), u"内容確認用プレビュー作成中");
  EXPECT_TRUE(wait->findChild<QLabel*>(QStringLiteral("Label2"))->isVisible());
  EXPECT_TRUE(wait->findChild<QPushButton*>(QStringLiteral("Command1"))->isEnabled());
}

// Thumbnails still being made when more pictures come, the same folder
// added again, a list sorted anew: every path's thumbnail is made once.
TEST_F(FileListScenario, NoThumbnailIsMadeTwiceForAnUnchangedPath) {
  QDir(home_.path()).mkpath(QStringLiteral("one"));
  QDir(home_.path()).mkpath(QStringLiteral("two"));
  for (const char* name : {"one/p1.png", "one/p2.png", "one/p3.png", "two/q1.png", "two/q2.png"})
    Picture(name, 120, 90);
  FileListWindow list(script_, {QStringLiteral("png")}, {});
  QMutex lock;
  QHash<QString, int> made;
  QSemaphore gate;  // closed until the test opens it
  list.set_thumbnail_maker([&](const QString& path) {
    gate.acquire();
    gate.release();
    {
      QMutexLocker hold(&lock);
      ++made[path];
    }
    return MakeThumbnail(path);
  });
  list.resize(600, 400);
  list.show();
  ASSERT_TRUE(list.ListFolder(Path("one") + u'/', false));
  list.Refresh();
  EXPECT_EQ(list.thumbnails_pending(), 3);
  // While those three are on their way: one more file, one listed already.
  GatheredItems more;
  more.files << Path("two/q1.png") << Path("one/p2.png");
  ASSERT_TRUE(list.AddGathered(more));
  EXPECT_EQ(list.thumbnails_pending(), 4);
  gate.release();
  list.WaitForThumbnails();
  ASSERT_EQ(list.list().size(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(list.Thumbnail(i).isNull()) << i;
  // Both folders again: only q2 is new.
  GatheredItems again;
  again.folders << Path("one") << Path("two");
  ASSERT_TRUE(list.AddGathered(again));
  list.WaitForThumbnails();
  ASSERT_EQ(list.list().size(), 5);
  EXPECT_FALSE(list.Thumbnail(4).isNull());
  QMutexLocker hold(&lock);
  EXPECT_EQ(made.size(), 5);
  for (auto it = made.cbegin(); it != made.cend(); ++it)
    EXPECT_EQ(it.value(), 1) << it.key().toStdString();
}

}  // namespace
}  // namespace kelmarin
