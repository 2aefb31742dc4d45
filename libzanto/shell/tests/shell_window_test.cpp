// The dialogs and hooks of the window module, driven on the offscreen
// platform through the library's exported operations.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <functional>

#include <webp/encode.h>
#include <webp/mux.h>

#include "dialog_scenes.h"
#include "platform/block.h"
#include "test_paths.h"
#include "zanto.h"

namespace {

using zanto::testing::WhenDialogShows;
using zanto::testing::WritePicture;
using zanto::testing::WriteTurnedJpeg;

// Set in main before the QApplication exists. They start at -2 so that a value left untouched
// fails the test below.
int32_t g_dialog_without_app = -2;
int32_t g_drop_without_app = -2;

// Two pairs; the literal's own final NUL is the empty text that ends the list.
const char kFilters[] = "すべての画像ファイル\0*.BMP;*.JPG\0PNG (*.PNG)\0*.PNG\0";

class ShellWindows : public ::testing::Test {
 protected:
  // Each test gets a fresh temporary folder holding the sample pictures and an empty "sub" folder.
  void SetUp() override {
    zanto::testing::WriteDialogSamples(dir_.path());
    QDir(dir_.path()).mkdir(QStringLiteral("sub"));
  }

  // Clears the name buffer and resets the filter index to 1 and the preview flag. It then opens
  // the wide dialog on the temporary folder, with no owner, no log and no centring.
  int32_t Open(int32_t mode, int32_t type, int32_t preview_in = 1) {
    std::fill(std::begin(name_), std::end(name_), '\0');
    index_ = 1;
    preview_ = preview_in;
    const QByteArray folder = dir_.path().toUtf8();
    return OpenFileDialogW(nullptr, mode, name_, kFilters, &index_, folder.constData(), &preview_,
                           type, "", 0);
  }

  QTemporaryDir dir_;
  // Sized to kWidePath, the capacity the wide dialog is told this buffer holds.
  char name_[32767];
  int32_t index_ = 1, preview_ = 0;
};

// Checks the values main recorded before the application existed: both entries must have returned
// 0.
TEST(WithoutWindowApplication, DialogsAndHooksDoNothing) {
  EXPECT_EQ(g_dialog_without_app, 0);
  EXPECT_EQ(g_drop_without_app, 0);
}

TEST_F(ShellWindows, OpenReturnsTheChosenFile) {
  const QString wide = dir_.filePath(QStringLiteral("wide.bmp"));
  // The callback is registered before Open, which stays in the dialog until the callback accepts
  // or rejects it.
  WhenDialogShows([&](QFileDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("縮小したい画像ファイルの指定"));
    d.selectFile(wide);
    static_cast<QDialog&>(d).accept();
  });
  EXPECT_NE(Open(0, 0), 0);
  EXPECT_EQ(QString::fromUtf8(name_), wide);
  // Accepting with a file leaves the first filter chosen.
  EXPECT_EQ(index_, 1);
}

TEST_F(ShellWindows, FolderButtonReturns100WithTheFolder) {
  WhenDialogShows([&](QFileDialog& d) {
    auto* button = d.findChild<QPushButton*>(QStringLiteral("FolderButton"));
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isVisibleTo(&d));
    button->click();
  });
  // Mode 2 with the folder button returns 100, and name_ holds the current folder.
  EXPECT_EQ(Open(2, 0), 100);
  EXPECT_EQ(QDir(QString::fromUtf8(name_)), QDir(dir_.path()));
}

TEST_F(ShellWindows, CancelReturnsZeroAndKeepsTheCheckState) {
  WhenDialogShows([&](QFileDialog& d) {
    auto* check = d.findChild<QCheckBox*>(QStringLiteral("PreviewCheck"));
    ASSERT_TRUE(check);
    check->setChecked(false);
    d.reject();
  });
  // Kind 1 shows the preview check; unticking it before cancelling comes back as preview 0.
  EXPECT_EQ(Open(0, 1), 0);
  EXPECT_EQ(preview_, 0);
}

// The file list speaks Japanese whatever the system's language, and its
// columns are wide enough for what they hold.
TEST_F(ShellWindows, TheFileListIsInJapaneseAndItsColumnsFit) {
  QStringList headers;
  QString folder_type, file_type, file_size, file_date;
  bool size_fits = false;
  WhenDialogShows([&](QFileDialog& d) {
    auto* details = d.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_TRUE(details);
    QAbstractItemModel* model = details->model();
    QElapsedTimer waited;
    waited.start();
    const auto row_of = [&](const QString& name) {
      for (int r = 0; r < model->rowCount(details->rootIndex()); ++r)
        if (model->index(r, 0, details->rootIndex()).data().toString() == name) return r;
      return -1;
    };
    // The file list fills asynchronously, so events are pumped in 20 ms slices for up to 5 seconds
    // until both entries show. The final processEvents lets the remaining queued events run.
    while ((row_of(QStringLiteral("sub")) < 0 || row_of(QStringLiteral("wide.bmp")) < 0) &&
           waited.elapsed() < 5000)
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    QApplication::processEvents();
    for (int c = 0; c < 4; ++c) headers << model->headerData(c, Qt::Horizontal).toString();
    const auto text = [&](const QString& name, int column) {
      return model->index(row_of(name), column, details->rootIndex()).data().toString();
    };
    folder_type = text(QStringLiteral("sub"), 2);
    file_type = text(QStringLiteral("wide.bmp"), 2);
    file_size = text(QStringLiteral("wide.bmp"), 1);
    file_date = text(QStringLiteral("wide.bmp"), 3);
    // The size column must be at least as wide as its text in the view's font.
    size_fits = details->columnWidth(1) >= details->fontMetrics().horizontalAdvance(file_size);
    d.reject();
  });
  Open(0, 0);
  EXPECT_EQ(headers, (QStringList{"名前", "サイズ", "種類", "更新日時"}));
  EXPECT_EQ(folder_type, QStringLiteral("ファイル フォルダー"));
  EXPECT_EQ(file_type, QStringLiteral("BMP ファイル"));
  // 921654 / 1024 is 900.05, shown with one decimal as 900.1.
  EXPECT_EQ(file_size, QStringLiteral("900.1 KB"));  // 640 x 480 x 3 + 54 bytes
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}$"))
                  .match(file_date)
                  .hasMatch())
      << file_date.toStdString();
  EXPECT_TRUE(size_fits);
}

TEST_F(ShellWindows, PanelsByKindAndMode) {
  struct Seen {
    bool folder_shown = false, has_check = false, has_info = false;
  };
  // Opens the dialog in the given mode and kind, records which of the three named panels exist,
  // then cancels.
  auto look = [&](int32_t mode, int32_t type) {
    Seen seen;
    WhenDialogShows([&](QFileDialog& d) {
      auto* folder = d.findChild<QPushButton*>(QStringLiteral("FolderButton"));
      seen.folder_shown = folder && folder->isVisibleTo(&d);
      seen.has_check = d.findChild<QCheckBox*>(QStringLiteral("PreviewCheck")) != nullptr;
      seen.has_info = d.findChild<QPlainTextEdit*>(QStringLiteral("InfoText")) != nullptr;
      d.reject();
    });
    Open(mode, type);
    return seen;
  };
  Seen s = look(1, 0);  // a save dialog never shows the folder button
  EXPECT_FALSE(s.folder_shown);
  EXPECT_TRUE(s.has_check);
  s = look(0, 2);  // kind 2: only the folder button
  EXPECT_TRUE(s.folder_shown);
  EXPECT_FALSE(s.has_check);
  EXPECT_FALSE(s.has_info);
  // Kind 3 shows neither the folder button nor the info text.
  s = look(0, 3);
  EXPECT_FALSE(s.folder_shown);
  EXPECT_FALSE(s.has_info);
}

TEST_F(ShellWindows, PreviewDescribesAndThumbnailsTheSelection) {
  QString info_wide, info_noext;
  QSize thumb_wide, thumb_tall;
  WhenDialogShows([&](QFileDialog& d) {
    auto* info = d.findChild<QPlainTextEdit*>(QStringLiteral("InfoText"));
    QWidget* thumbnail = d.findChild<QWidget*>(QStringLiteral("Thumbnail"));
    ASSERT_TRUE(info && thumbnail);
    // Emitting currentChanged directly stands in for moving the selection, and each value is read
    // right after.
    Q_EMIT d.currentChanged(dir_.filePath(QStringLiteral("wide.bmp")));
    info_wide = info->toPlainText();
    thumb_wide = thumbnail->property("shown").toSize();
    Q_EMIT d.currentChanged(dir_.filePath(QStringLiteral("noext")));
    info_noext = info->toPlainText();
    Q_EMIT d.currentChanged(dir_.filePath(QStringLiteral("tall.bmp")));
    thumb_tall = thumbnail->property("shown").toSize();
    d.reject();
  });
  Open(0, 0, 1);
  EXPECT_TRUE(
      info_wide.startsWith(QStringLiteral("サイズ：( 640x480x24 )  921654 bytes\n更新日時：")))
      << info_wide.toStdString();
  // A file without an extension leaves the info text empty.
  EXPECT_TRUE(info_noext.isEmpty());
  // A 640 x 480 picture shows as 160 x 120, and a tall one as 120 x 160.
  EXPECT_EQ(thumb_wide, QSize(160, 120));
  EXPECT_EQ(thumb_tall, QSize(120, 160));
}

// With upright previews (the programs' "AutoOrient") a photograph's size and
// thumbnail are those of the picture as it stands; without, as it is stored.
TEST_F(ShellWindows, PreviewsStandPhotographsUprightWhenAsked) {
  const QString photo = dir_.filePath(QStringLiteral("turned.jpg"));
  WriteTurnedJpeg(photo);
  for (const bool upright : {true, false}) {
    QString info;
    QSize thumb;
    // SetPreviewUpright returns -1 on success, and the setting holds for the dialog opened next.
    ASSERT_EQ(SetPreviewUpright(upright ? 1 : 0), -1);
    WhenDialogShows([&](QFileDialog& d) {
      auto* text = d.findChild<QPlainTextEdit*>(QStringLiteral("InfoText"));
      QWidget* thumbnail = d.findChild<QWidget*>(QStringLiteral("Thumbnail"));
      ASSERT_TRUE(text && thumbnail);
      Q_EMIT d.currentChanged(photo);
      info = text->toPlainText();
      thumb = thumbnail->property("shown").toSize();
      d.reject();
    });
    Open(0, 0, 1);
    EXPECT_TRUE(info.contains(upright ? QStringLiteral("48x64") : QStringLiteral("64x48")))
        << info.toStdString();
    // Turned upright, the stored 64 x 48 becomes 48 x 64, so its thumbnail is the tall 120 x 160.
    EXPECT_EQ(thumb, upright ? QSize(120, 160) : QSize(160, 120));
  }
}

// A WebP of 64 x 48 stored pixels whose EXIF chunk says orientation 6: the
// plug-in reports the tag, and an upright preview stands the picture on its
// side as for a JPEG photograph.
QByteArray TurnedWebp() {
  // Every pixel has the same value; only the size and the orientation tag matter.
  std::vector<uint8_t> rgb(64 * 48 * 3, 120);
  uint8_t* encoded = nullptr;
  const size_t size = WebPEncodeLosslessRGB(rgb.data(), 64, 48, 64 * 3, &encoded);
  const uint8_t tiff[] = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3,
                          0,   1,   0,  0, 0, 6, 0, 0, 0, 0, 0,    0,    0};
  WebPData whole{encoded, size}, chunk{tiff, sizeof tiff}, out{};
  // With copy_data set to 1 the mux keeps its own copy of the image. On any failure, file stays
  // empty, which the test then rejects.
  WebPMux* mux = WebPMuxCreate(&whole, 1);
  QByteArray file;
  if (mux && WebPMuxSetChunk(mux, "EXIF", &chunk, 1) == WEBP_MUX_OK &&
      WebPMuxAssemble(mux, &out) == WEBP_MUX_OK)
    file = QByteArray(reinterpret_cast<const char*>(out.bytes), qsizetype(out.size));
  // Frees, in turn, the assembled data, the mux and the encoder's buffer.
  WebPDataClear(&out);
  WebPMuxDelete(mux);
  WebPFree(encoded);
  return file;
}

TEST_F(ShellWindows, PreviewsStandPlugInPhotographsUprightWhenAsked) {
  void* module = nullptr;
  void* entries[5] = {};
  char name[256] = {};
  // Loads the WebP plug-in, which must return a positive value, and passes entries 1 to 4 to
  // SetAdrTable as table 1.
  ASSERT_GT(LoadSusiePlugIn(WEBP_PLUGIN, &module, name, &entries[0], &entries[1], &entries[2],
                            &entries[3], &entries[4]),
            0);
  ASSERT_EQ(SetAdrTable(1, &entries[1], &entries[2], &entries[3], &entries[4]), -1);
  const QString photo = dir_.filePath(QStringLiteral("turned.webp"));
  {
    QFile f(photo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray bytes = TurnedWebp();
    ASSERT_FALSE(bytes.isEmpty());
    f.write(bytes);
  }
  for (const bool upright : {true, false}) {
    QString info;
    QSize thumb;
    ASSERT_EQ(SetPreviewUpright(upright ? 1 : 0), -1);
    WhenDialogShows([&](QFileDialog& d) {
      auto* text = d.findChild<QPlainTextEdit*>(QStringLiteral("InfoText"));
      QWidget* thumbnail = d.findChild<QWidget*>(QStringLiteral("Thumbnail"));
      ASSERT_TRUE(text && thumbnail);
      Q_EMIT d.currentChanged(photo);
      info = text->toPlainText();
      thumb = thumbnail->property("shown").toSize();
      d.reject();
    });
    Open(0, 0, 1);
    EXPECT_TRUE(info.contains(upright ? QStringLiteral("48x64") : QStringLiteral("64x48")))
        << info.toStdString();
    EXPECT_EQ(thumb, upright ? QSize(120, 160) : QSize(160, 120));
  }
  // Resets the table with 0 and null entries before the test ends.
  SetAdrTable(0, nullptr, nullptr, nullptr, nullptr);
}

TEST_F(ShellWindows, DirDialogButtons) {
  char path[260] = "";
  const QByteArray folder = dir_.path().toUtf8();
  // Registers act for the next dialog, then opens the folder dialog with the given second-button
  // setting.
  auto run = [&](std::function<void(QFileDialog&)> act, int32_t second) {
    WhenDialogShows(act);
    return OpenDirDialog(nullptr, path, folder.constData(), "保存先", second);
  };
  int32_t r = run(
      [](QFileDialog& d) {
        EXPECT_TRUE(d.findChild<QPushButton*>(QStringLiteral("NewFolderButton")));
        EXPECT_FALSE(d.findChild<QPushButton*>(QStringLiteral("SameFolderButton")));
        static_cast<QDialog&>(d).accept();
      },
      0);
  // Accepting returns -1, and path holds the chosen folder.
  EXPECT_EQ(r, -1);
  EXPECT_EQ(QDir(QString::fromUtf8(path)), QDir(dir_.path()));
  r = run(
      [](QFileDialog& d) {
        d.findChild<QPushButton*>(QStringLiteral("SameFolderButton"))->click();
      },
      1);
  // 101 for the same-folder button, 100 for the new-folder button, and 0 on cancel.
  EXPECT_EQ(r, 101);
  r = run(
      [](QFileDialog& d) { d.findChild<QPushButton*>(QStringLiteral("NewFolderButton"))->click(); },
      1);
  EXPECT_EQ(r, 100);
  r = run([](QFileDialog& d) { d.reject(); }, 1);
  EXPECT_EQ(r, 0);
}

// Drags the paths over the window and drops them, as the toolkit delivers it.
void Drop(QWidget& window, const QStringList& paths) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
  data.setUrls(urls);
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // sendEvent delivers synchronously, so the filter has handled each event by the time the call
  // returns.
  QApplication::sendEvent(&window, &enter);
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);
}

TEST(DropHook, TakesOneDropUntilTheFlagIsCleared) {
  QWidget window;
  char buffer[64];
  int32_t count = 0, pending = 0;
  ASSERT_EQ(FileDropON(&window, 0, &count, buffer, sizeof buffer, &pending), -1);
  EXPECT_TRUE(window.acceptDrops());
  Drop(window, {"/p/a.jpg", "/p/b c.png", "/q"});
  // Three paths into 64 bytes: 11 for "/p/a.jpg", 13 for "/p/b c.png" and 5 for "/q", 29 in all,
  // with the last space turned into the terminator.
  EXPECT_EQ(pending, 1);
  EXPECT_EQ(count, 3);
  EXPECT_STREQ(buffer, "\"/p/a.jpg\" \"/p/b c.png\" \"/q\"");
  // pending is still 1, so this drop is consumed but leaves count and buffer as they were.
  Drop(window, {"/other.jpg"});
  EXPECT_EQ(count, 3);
  EXPECT_STREQ(buffer, "\"/p/a.jpg\" \"/p/b c.png\" \"/q\"");
  // Clearing pending is the caller's signal that the last drop was taken.
  pending = 0;
  Drop(window, {"/other.jpg"});
  EXPECT_EQ(count, 1);
  EXPECT_STREQ(buffer, "\"/other.jpg\"");
  EXPECT_EQ(FileDropOFF(), -1);
  // FileDropOff removes the filter and turns drops off on the window.
  EXPECT_FALSE(window.acceptDrops());
}

TEST(ComboHook, RightReleaseOverTheWindowRaisesTheFlag) {
  QWidget window, other;
  QLineEdit child(&window);
  int32_t flag = 0;
  ASSERT_EQ(ComboHookON(&window, 0, &flag), -1);
  auto release = [](QWidget* w, Qt::MouseButton b) {
    QMouseEvent e(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), b, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  };
  // A right release on a widget outside the window, and a left release on a child, both leave the
  // flag down.
  release(&other, Qt::RightButton);
  EXPECT_EQ(flag, 0);
  release(&child, Qt::LeftButton);
  EXPECT_EQ(flag, 0);
  release(&child, Qt::RightButton);
  // The line edit is a child of the window, so isAncestorOf lets its right release through.
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(ComboHookOFF(), -1);
  flag = 0;
  // After ComboHookOFF the application filter is gone, so nothing raises the flag.
  release(&window, Qt::RightButton);
  EXPECT_EQ(flag, 0);
}

TEST(DlgMoveCenter, GrowsAndCentresOverTheOwner) {
  QWidget owner, dialog;
  owner.setGeometry(100, 100, 600, 400);
  dialog.resize(200, 100);
  owner.show();
  dialog.show();
  ASSERT_NE(DlgMoveCenter(&dialog, &owner, 37), 0);
  // 100 + 37: the extra height is added to the client height.
  EXPECT_EQ(dialog.height(), 137);
  const QRect o = owner.frameGeometry();
  // The centres are compared after integer division by 10, so centres in the same ten-pixel band
  // match.
  EXPECT_EQ(dialog.frameGeometry().center().x() / 10, o.center().x() / 10);
}

TEST(SetFont, HandlesComeAndGo) {
  // Expects a positive handle for this face and height; a second delete of the same handle finds
  // nothing.
  const int32_t font = SetFont("ＭＳ Ｐゴシック", 12);
  EXPECT_GT(font, 0);
  EXPECT_EQ(DeleteFont(font), -1);
  EXPECT_EQ(DeleteFont(font), 0);
}

}  // namespace

int main(int argc, char** argv) {
  char name[260] = "";
  int32_t index = 1, preview = 0, count = 0, pending = 0;
  // These two calls run before any QApplication exists, so the window module's wrapper must return
  // 0 for both. The test above checks the results.
  g_dialog_without_app =
      OpenFileDialogW(nullptr, 0, name, kFilters, &index, "", &preview, 0, "", 0);
  g_drop_without_app = FileDropON(nullptr, 0, &count, name, 260, &pending);
  // The platform must be chosen before QApplication is constructed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
