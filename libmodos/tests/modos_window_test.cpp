// The extended dialog as the programs meet it: through libzanto's
// OpenFileDialog on a system that answers 6 or more, on the offscreen
// platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstring>

#include "dialog_scenes.h"
#include "zanto.h"

namespace {

using zanto::testing::WhenDialogShows;

// Two pairs, the least that shows the dialog; the patterns in the descriptions are dropped and
// shown again space-separated.
const char kFilters[] = "JPEG/JFIF (*.JPG;*.JPEG)\0*.JPG;*.JPEG\0ビットマップ (*.BMP)\0*.BMP\0";

class ExtendedDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // Writes the sample files the tests select into the temporary folder.
    zanto::testing::WriteDialogSamples(dir_.path());
    // A known text in the buffer shows whether a call left it untouched.
    std::strcpy(name_, "unchanged");
  }

  int32_t Open(int32_t mode, int32_t type, const char* filters = kFilters) {
    // index_ and preview_ are reset on every call, so each call starts from the second type with
    // the preview on.
    index_ = 2;
    preview_ = 1;
    const QByteArray folder = dir_.path().toUtf8();
    // The temporary folder is the initial folder, and the log goes to dialog.log beside the
    // samples.
    return OpenFileDialog(nullptr, mode, name_, filters, &index_, folder.constData(), &preview_,
                          type, log_.toUtf8().constData(), 0);
  }

  QTemporaryDir dir_;
  // Initialised from dir_, which is declared above and so constructed first.
  QString log_ = dir_.filePath(QStringLiteral("dialog.log"));
  // The buffer size modos.h asks for.
  char name_[32767];
  int32_t index_ = 2, preview_ = 1;
};

TEST_F(ExtendedDialog, ExtrasTitleAndTypesByModeAndKind) {
  const struct {
    int32_t mode, type;
    const char* title;
    bool folder, extras;
  } cases[] = {
      {0, 0, "縮小したい画像ファイルの指定", true, true},
      {0, 1, "縮小したい画像ファイルの指定", false, true},
      {2, 2, "ファイルを開く", true, false},
      {0, 3, "縮小したい画像ファイルの指定", false, false},
      {1, 0, "ファイル名を付けて保存", false, true},
      {1, 2, "ファイル名を付けて保存", false, false},
  };
  for (const auto& c : cases) {
    QString title, folder_text;
    QStringList filters;
    bool folder = false, check = false, info = false, save = false;
    WhenDialogShows([&](QFileDialog& d) {
      title = d.windowTitle();
      filters = d.nameFilters();
      save = d.acceptMode() == QFileDialog::AcceptSave;
      auto* button = d.findChild<QPushButton*>(QStringLiteral("FolderButton"));
      // The button must be both present and visible to count.
      folder = button && button->isVisibleTo(&d);
      if (button) folder_text = button->text();
      check = d.findChild<QCheckBox*>(QStringLiteral("PreviewCheck")) != nullptr;
      info = d.findChild<QPlainTextEdit*>(QStringLiteral("InfoText")) != nullptr;
      d.reject();
    });
    // Rejecting returns 0 in every case.
    EXPECT_EQ(Open(c.mode, c.type), 0);
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " type " << c.type);
    EXPECT_EQ(title, QString::fromUtf8(c.title));
    EXPECT_EQ(save, c.mode == 1);
    // The toolkit filters are the same for every mode and type.
    EXPECT_EQ(filters, (QStringList{"JPEG/JFIF (*.JPG *.JPEG)", "ビットマップ (*.BMP)"}));
    EXPECT_EQ(folder, c.folder);
    if (c.folder) {
      EXPECT_EQ(folder_text, QStringLiteral("  フォルダごと指定(&A)  "));
    }
    EXPECT_EQ(check, c.extras);
    EXPECT_EQ(info, c.extras);
    EXPECT_STREQ(name_, "unchanged") << "cancel leaves the buffer";
    // Cancel does not move the type index away from 2.
    EXPECT_EQ(index_, 2);
  }
}

TEST_F(ExtendedDialog, FolderButtonReturns100AndTheFolder) {
  for (const int32_t type : {0, 2}) {
    WhenDialogShows(
        [](QFileDialog& d) { d.findChild<QPushButton*>(QStringLiteral("FolderButton"))->click(); });
    // Mode 2 is an open dialog, so both types with the button return 100 and the folder shown,
    // which is the initial one.
    EXPECT_EQ(Open(2, type), 100) << type;
    EXPECT_EQ(QDir(QString::fromUtf8(name_)), QDir(dir_.path()));
  }
}

TEST_F(ExtendedDialog, ChosenFileReturnsOneWithItsTypeAndThePreviewState) {
  const QString wide = dir_.filePath(QStringLiteral("wide.bmp"));
  WhenDialogShows([&](QFileDialog& d) {
    // Unchecking, choosing the first type and accepting a file should come back as 1, index 1 and
    // preview 0.
    d.findChild<QCheckBox*>(QStringLiteral("PreviewCheck"))->setChecked(false);
    d.selectNameFilter(d.nameFilters()[0]);
    d.selectFile(wide);
    static_cast<QDialog&>(d).accept();
  });
  EXPECT_EQ(Open(0, 0), 1);
  EXPECT_EQ(QString::fromUtf8(name_), wide);
  EXPECT_EQ(index_, 1);
  EXPECT_EQ(preview_, 0);
  QFile log(log_);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(log.readAll().contains("OpenFileDialogW2: chosen "));
}

TEST_F(ExtendedDialog, SelectionFillsTheDescriptionAndThumbnail) {
  QString info_wide, info_noext;
  QSize thumb_wide, thumb_tall, thumb_off, thumb_again;
  WhenDialogShows([&](QFileDialog& d) {
    auto* info = d.findChild<QPlainTextEdit*>(QStringLiteral("InfoText"));
    auto* check = d.findChild<QCheckBox*>(QStringLiteral("PreviewCheck"));
    QWidget* thumbnail = d.findChild<QWidget*>(QStringLiteral("Thumbnail"));
    ASSERT_TRUE(info && check && thumbnail);
    // The thumbnail's shown property gives the size it displays.
    const auto shown = [thumbnail] { return thumbnail->property("shown").toSize(); };
    Q_EMIT d.currentChanged(dir_.filePath(QStringLiteral("wide.bmp")));
    info_wide = info->toPlainText();
    thumb_wide = shown();
    // Off and on again on the same file brings its thumbnail back.
    check->setChecked(false);
    thumb_off = shown();
    check->setChecked(true);
    thumb_again = shown();
    Q_EMIT d.currentChanged(dir_.filePath(QStringLiteral("tall.bmp")));
    thumb_tall = shown();
    Q_EMIT d.currentChanged(dir_.filePath(QStringLiteral("noext")));
    info_noext = info->toPlainText();
    d.reject();
  });
  // A save dialog of type 0 carries the extras; Refresh fills the description and thumbnail
  // whatever room the layout leaves.
  Open(1, 0);
  EXPECT_TRUE(
      info_wide.startsWith(QStringLiteral("サイズ：( 640x480x24 )  921654 bytes\n更新日時：")))
      << info_wide.toStdString();
  EXPECT_EQ(thumb_wide, QSize(160, 120));
  EXPECT_EQ(thumb_off, QSize(0, 0));
  EXPECT_EQ(thumb_again, QSize(160, 120));
  EXPECT_EQ(thumb_tall, QSize(120, 160));
  EXPECT_TRUE(info_noext.isEmpty());
  // Cancel still writes the preview state back, still on.
  EXPECT_EQ(preview_, 1);
}

// A small dialog leaves no room for the extras; a save dialog of middle size
// shows a half-size frame; a large one shows them whole.
TEST_F(ExtendedDialog, ExtrasFollowTheRoomBelowTheList) {
  for (const int32_t mode : {0, 1}) {
    QList<int> fits;
    QList<bool> shown;
    WhenDialogShows([&](QFileDialog& d) {
      QWidget* extras = d.findChild<QWidget*>(QStringLiteral("PreviewExtras"));
      QWidget* info = d.findChild<QWidget*>(QStringLiteral("InfoText"));
      ASSERT_TRUE(extras && info);
      // At 420 neither kind has room; at 600 a save list is in the half-size band while an open
      // list is already past its threshold; at 1000 both are full.
      for (const int height : {420, 600, 1000}) {
        d.resize(800, height);
        // Lets the resize reach the holder's event filter before the fit is read.
        QApplication::processEvents();
        fits << extras->property("fit").toInt();
        shown << info->isVisibleTo(&d);
      }
      d.reject();
    });
    Open(mode, 0);
    SCOPED_TRACE(mode);
    // 0 full, 1 half size, 2 no room.
    EXPECT_EQ(fits, mode == 1 ? (QList<int>{2, 1, 0}) : (QList<int>{2, 0, 0}));
    // The description is hidden only where there was no room; the preview stays on throughout.
    EXPECT_EQ(shown, (QList<bool>{false, true, true}));
  }
}

// The programs' "AutoOrient" reaches this dialog as it does the classic one.
TEST_F(ExtendedDialog, PhotographsStandUprightWhenAsked) {
  const QString photo = dir_.filePath(QStringLiteral("turned.jpg"));
  zanto::testing::WriteTurnedJpeg(photo);
  for (const bool upright : {true, false}) {
    QSize thumb;
    // SetPreviewUpright reports success as -1.
    ASSERT_EQ(SetPreviewUpright(upright ? 1 : 0), -1);
    WhenDialogShows([&](QFileDialog& d) {
      Q_EMIT d.currentChanged(photo);
      thumb = d.findChild<QWidget*>(QStringLiteral("Thumbnail"))->property("shown").toSize();
      d.reject();
    });
    Open(0, 0);
    // Turned upright the sample photo stands tall, 120 by 160; left as stored it lies wide.
    EXPECT_EQ(thumb, upright ? QSize(120, 160) : QSize(160, 120)) << upright;
  }
}

TEST_F(ExtendedDialog, OneFileTypeShowsNoDialog) {
  bool appeared = false;
  const QPointer<QObject> watch = WhenDialogShows([&](QFileDialog& d) {
    appeared = true;
    d.reject();
  });
  EXPECT_EQ(Open(0, 0, "GIF (*.GIF)\0*.GIF\0"), 0);
  // Gives any dialog that might still open a chance to appear before the check.
  QApplication::processEvents();
  EXPECT_FALSE(appeared);
  EXPECT_STREQ(name_, "unchanged");
  delete watch.data();  // never to act on another test's dialog
}

}  // namespace

int main(int argc, char** argv) {
  // The platform is set before the application is made; a QApplication is needed because
  // OpenFileDialogW2 returns 0 without one.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
