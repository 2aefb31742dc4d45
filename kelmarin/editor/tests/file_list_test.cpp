// Scenarios of the batch list on the offscreen platform: a folder from the
// command line, thumbnails, the catalogue's menu, type-ahead and closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QListView>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "editor/editor.h"
#include "editor/file_list_window.h"
#include "editor/main_window.h"
#include "widgets/scripted_dialogs.h"

namespace kelmarin {
namespace {

class FileListScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"pics", "data", "docs", "empty"}) QDir(home_.path()).mkpath(QString::fromLatin1(d));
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
    return dynamic_cast<Editor*>(window_->seams());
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
  list->set_menu_runner([&](QMenu& menu, QPoint) -> QAction* {
    title = menu.title();
    for (QAction* a : menu.actions())
      if (a->isChecked()) checked << a->text();
    return menu.actions().value(1);  // "(→)右方向に回転(&R)"
  });
  list->ShowCatalogueMenu(2, QPoint(10, 10));
  EXPECT_EQ(title, QStringLiteral("カタログ"));
  EXPECT_EQ(checked, QStringList{QStringLiteral("(↑)回転しない(&U)")});
  EXPECT_EQ(list->list().entries()[2].rotation, 1);
  list->CatalogueCommand(6, -1);  // all a quarter turn left
  EXPECT_EQ(list->list().entries()[2].rotation, 0);
  EXPECT_EQ(list->list().entries()[0].rotation, 3);
  list->CatalogueCommand(8, -1);  // none selected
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

  // "一覧の取り消し(&N)" ends the list.
  list->CatalogueCommand(10, -1);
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

}  // namespace
}  // namespace kelmarin
