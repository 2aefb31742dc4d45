/*
 * Renders each window of the batch run to dir/<object name>.png without a display, using a
 * temporary folder for the settings store, the example JPEGs and the lists' scratch files, and
 * scripted dialogs in place of real questions. The order matters: the existing JPEG is written
 * before the overwrite dialog gathers facts from it, and the trip photos are written before the
 * file list reads their folder. Every save folds into ok with &=, so one failed picture makes the
 * result false while the remaining windows are still rendered.
 */
#include "batch_window_shots.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QListView>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <cmath>

#include "batch/jpeg_output.h"
#include "batch/settings_store.h"
#include "batch_progress_window.h"
#include "batch_settings_window.h"
#include "file_list_window.h"
#include "widgets/batch_resolution_dialog.h"
#include "widgets/bmp_options_dialog.h"
#include "widgets/dib_picture.h"
#include "widgets/jpeg_options_dialog.h"
#include "widgets/multi_size_dialog.h"
#include "widgets/overwrite_dialog.h"
#include "widgets/picture_problem_dialog.h"
#include "widgets/picture_resolution_dialog.h"
#include "widgets/run_log_window.h"
#include "widgets/same_folder_dialog.h"
#include "widgets/scripted_dialogs.h"
#include "zanto.hpp"

namespace kelmarin {
namespace {

// adjustSize first so the grab has the layout's preferred size; the object name plus suffix names
// the file, so two shots of one form need different suffixes.
bool Save(QWidget& w, const QString& dir, const QString& suffix = {}) {
  w.adjustSize();
  return w.grab().save(dir + u'/' + w.objectName() + suffix + QStringLiteral(".png"));
}

// A landscape: sky, hills and a sun, with a red house.
DibImage Landscape(int w, int h) {
  // On a library failure the picture stays empty and an empty DibImage is returned.
  DibImage image;
  int32_t stride = 0;
  if (CreateFullColorBitmap(image.header_slot(), image.pixels_slot(), w, h, &stride, nullptr) !=
      zanto::kDone)
    return {};
  for (int y = 0; y < h; ++y) {
    // Later ifs overwrite earlier ones, so the layers are sky gradient, hills, sun, house; for h
    // 480 the top row (y 479) starts with sky r = 110.
    const int top = h - 1 - y;  // the rows are stored bottom-up
    for (int x = 0; x < w; ++x) {
      int r = 110 + top * 60 / h, g = 170 + top * 40 / h, b = 240 - top * 30 / h;
      // The hill line sits near 0.62 of the height below the top and waves by 0.08 of it; for
      // 640x480 that is about 298 ± 38 rows.
      if (top > h * 0.62 + h * 0.08 * std::sin(x * 6.0 / w)) r = 70, g = 150, b = 60;
      if (std::hypot(x - w * 0.78, top - h * 0.2) < h * 0.09) r = 250, g = 215, b = 70;
      if (x > w / 4 && x < w * 2 / 5 && top > h / 2 && top < h * 3 / 4) r = 190, g = 50, b = 40;
      // The stride from the library gives each row's byte length, and each pixel takes three
      // bytes, written blue, green, red.
      uint8_t* px = image.pixels() + qsizetype(y) * stride + x * 3;
      px[0] = uint8_t(b), px[1] = uint8_t(g), px[2] = uint8_t(r);
    }
  }
  return image;
}

// The text of a finished run's log, shown by the run log window.
const QString kLog = QStringLiteral(
    "( 10時 12分 5秒 ) 連続縮小処理 =開始=\n画像のリストアップ方法 : ファイル単位\n対象ファイル数 "
    ": 3\n"
    "保存先 : /home/user/Pictures/small/\n\n"
    "●対象ファイル : /home/user/Pictures/trip/IMG_0002.JPG\n"
    "(!)保存処理時に同名のファイルが存在していた為、[ t_IMG_0002(1).jpg ] "
    "に名前を変更して保存されました。\n\n"
    "( 10時 12分 9秒 ) 連続縮小処理 =終了=\n実行時間( 4秒 )\n3個の画像が保存されました。\n");

}  // namespace

bool RenderBatchWindowShots(const QString& dir) {
  QDir().mkpath(dir);
  // QTemporaryDir removes the folder and everything written into it when this function returns.
  QTemporaryDir scratch;
  const QString folder = scratch.path() + u'/';
  SettingsStore store(folder + QStringLiteral("shots.ini"));
  ScriptedDialogs dialogs;
  bool ok = true;

  const DibImage picture = Landscape(640, 480);
  const QString existing = folder + QStringLiteral("t_IMG_0002.jpg");
  // One options record serves both the existing file and the trip photos below.
  JpegRecord record = BuildOptionsRecord(JpegSettings{});
  record.options.merge_tables = 0;
  SaveJPEG(existing.toUtf8().constData(), nullptr, picture.header(), picture.pixels(),
           &record.options, 0, 0, nullptr);

  // The question describes the file written above; the made picture has the same 800x600 as the
  // question.
  OverwriteQuestion question{existing, QStringLiteral("t_IMG_0002.jpg"), 800, 600};
  const QImage made = PictureOf(Landscape(800, 600));
  OverwriteDialog overwrite(GatherOverwriteFacts(question, made), dialogs);
  ok &= Save(overwrite, dir);

  PictureProblemDialog failure(
      QStringLiteral("/home/user/Pictures/trip/IMG_0007.JPGの読込みに失敗しました。"));
  ok &= Save(failure, dir);
  // Same object name as the failure dialog, so the -small suffix keeps both files.
  PictureProblemDialog small(
      SmallPictureFacts{QStringLiteral("/home/user/Pictures/trip/icon.png"), 120, 90, 800, 600});
  ok &= Save(small, dir, QStringLiteral("-small"));

  // Size limit, comment and resolution are set so those fields show non-default values.
  BatchJpegOptions options;
  options.jpeg.size_limit_on = true;
  options.jpeg.comment = QStringLiteral("旅行の写真");
  options.resolution = {true, 300, 300};
  JpegOptionsDialog jpeg(options, dialogs);
  ok &= Save(jpeg, dir);
  BmpOptionsDialog bmp({false, 72, 72}, dialogs);
  ok &= Save(bmp, dir);
  BatchResolutionDialog density({true, 300, 300}, dialogs);
  ok &= Save(density, dir);
  PictureResolutionDialog picture_density(3200, 2400, 300, 300, dialogs);
  ok &= Save(picture_density, dir);
  MultiSizeDialog multi(folder + QStringLiteral("MultiSize/mainpara.dat"), dialogs);
  ok &= Save(multi, dir);
  SameFolderDialog same(true, QStringLiteral("resize"), dialogs);
  ok &= Save(same, dir);
  RunLogWindow log(QStringLiteral("《連続縮小処理完了》\n3個の画像が保存されました。"), kLog,
                   folder, dialogs);
  ok &= Save(log, dir);

  BatchProgressWindow progress;
  // Fixed size and a direct grab, not Save, whose adjustSize would undo the resize.
  progress.resize(620, 460);
  progress.Attach(nullptr);
  progress.SetTitle(
      QStringLiteral("連続縮小処理中 - /home/user/Pictures/trip/ >> /home/user/Pictures/small/"));
  progress.SetStep(QStringLiteral("画像を保存中… /home/user/Pictures/small/t_IMG_0003.jpg"));
  progress.SetPreview(PictureOf(Landscape(400, 300)));
  progress.SetProgress(3, 8);
  ok &= progress.grab().save(dir + QStringLiteral("/PB_Form.png"));

  // The batch list: thumbnails with a turn and a picture left out, the
  // overlay over one thumbnail, its info tip, and the wait form's two states.
  const QString trip = folder + QStringLiteral("2024 夏の旅行/");
  // A folder name with spaces and non-ASCII characters, and photos in landscape, portrait, wide,
  // square and panorama shapes.
  QDir().mkpath(trip);
  const struct {
    const char* name;
    int w, h;
  } kTrip[] = {{"IMG_0001.JPG", 640, 480},
               {"IMG_0002.JPG", 480, 640},
               {"IMG_0003.JPG", 800, 450},
               {"海辺の夕日.jpg", 600, 600},
               {"panorama_view_from_the_hill.jpg", 900, 300}};
  for (const auto& t : kTrip) {
    const DibImage photo = Landscape(t.w, t.h);
    SaveJPEG((trip + QString::fromUtf8(t.name)).toUtf8().constData(), nullptr, photo.header(),
             photo.pixels(), &record.options, 0, 0, nullptr);
  }
  FileListWindow list(dialogs, {QStringLiteral("jpg")}, {});
  list.resize(580, 260);
  // Shown before listing so the view has a real size to lay out thumbnails into.
  list.show();
  list.ListFolder(trip, false);
  list.Refresh();
  // The thumbnails must exist before the turn, toggle and hover below act on them.
  list.WaitForThumbnails();
  list.CatalogueCommand(FileListWindow::CatalogueItem::TurnRight, 1);
  list.Toggle(2);  // left out
  list.SetCurrent(3);
  // Lets the view finish its layout so Parts(3) returns the thumbnail's current position.
  QApplication::processEvents();
  QWidget* viewport = list.view()->viewport();
  const QPoint over = list.Parts(3).thumbnail.center();
  // A synthetic move over the fourth thumbnail's centre, sent to the viewport, produces the
  // overlay captured in the hover shot.
  QMouseEvent move(QEvent::MouseMove, over, viewport->mapToGlobal(over), Qt::NoButton, {}, {});
  QApplication::sendEvent(viewport, &move);
  ok &= list.grab().save(dir + QStringLiteral("/FListForm-hover.png"));
  list.ShowTip(3);
  ok &= list.info_tip()->grab().save(dir + QStringLiteral("/PicInfoTip.png"));
  list.HideTip();
  list.ShowWaitForm(FileListWindow::WaitState::Listing);
  // The listing state gets a suffix so both wait-form states are kept.
  ok &= Save(*list.wait_form(), dir, QStringLiteral("-listing"));
  list.ShowWaitForm(FileListWindow::WaitState::Thumbnails);
  ok &= Save(*list.wait_form(), dir);
  list.wait_form()->hide();

  ProgramSettings program;
  Folders folders;
  folders.DataFolder = folder;
  folders.DefaultFolder = folder;
  BatchSettingsWindow settings(store, program, folders, dialogs);
  settings.Open();
  // Height is fixed at 520 and the grab is direct, since Save would shrink the form back to its
  // hint.
  settings.resize(settings.sizeHint().width(), 520);
  ok &= settings.grab().save(dir + QStringLiteral("/CSettingForm.png"));
  auto* formats = settings.findChild<QComboBox*>(QStringLiteral("Combo3"));
  // setCurrentIndex does not emit activated, so the signal is emitted by hand for the window to
  // react to the format change.
  formats->setCurrentIndex(1);
  Q_EMIT formats->activated(1);
  ok &= settings.grab().save(dir + QStringLiteral("/CSettingForm-BMP.png"));
  return ok;
}

}  // namespace kelmarin
