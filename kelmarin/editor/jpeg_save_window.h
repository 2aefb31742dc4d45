// The editor's JPEG save window JPEG_Form0: quality, thinning, coding
// switches, contrast and comment, a before/after preview of a 128-pixel
// window of the picture, the file size estimate, and the save itself.
#pragma once

#include <functional>

#include <QByteArray>
#include <QDialog>
#include <QImage>

#include "batch/dib_image.h"
#include "batch/settings.h"
#include "picture_origin.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QSlider;

namespace kelmarin {

class Dialogs;
class SettingsStore;

// One direction of the preview window: a picture side above 128 pixels is
// seen through a 128-pixel window that starts in the middle and scrolls;
// a smaller side is drawn whole, centred.
struct PreviewAxis {
  int start = 0, length = 0, offset = 0;
  bool bar = false;
  int maximum = 0;
};
PreviewAxis PlacePreviewAxis(int side);
// The window's start after a drag inside a preview box from `pressed` to
// `now` (mouse positions on one axis) that began at `start`: the window
// moves against the mouse, within 0..maximum.
int DraggedPreviewStart(int start, int pressed, int now, int maximum);

// "12,345byte".
QString FileSizeText(int64_t bytes);

class JpegSaveWindow : public QDialog {
 public:
  // picture: the open picture; path: where it is to be saved; origin: the
  // file it came from (its Exif block, its profile); work_folder: scratch files.
  JpegSaveWindow(QWidget* parent, const DibImage& picture, QString path,
                 const PictureOrigin& origin, SettingsStore& store, Dialogs& dialogs,
                 QString work_folder);

  // The options as the controls hold them.
  JpegSettings Options() const;
  int contrast() const;
  bool saved() const { return saved_; }

  // FileSize: the size the file would have, 0 on failure.
  int64_t ComputeFileSize();
  // 保存: writes the file and closes.
  void SaveAndClose();
  // Where the window's status messages go (the main window's status line).
  void set_on_status(std::function<void(int)> f) { on_status_ = std::move(f); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RenewBefore();
  void RenewAfter();
  // The picture with the contrast applied, or the picture itself.
  DibImage WithContrast(const DibImage& from) const;
  DibImage PreviewCut() const;

  const DibImage& picture_;
  QString path_;
  SettingsStore& store_;
  Dialogs& dialogs_;
  QString work_folder_;
  // The Exif block a file of this picture carries when it keeps Exif, and
  // its profile.
  QByteArray OutputExif(const DibImage& picture) const;
  QByteArray OutputProfile(const JpegSettings& j) const;

  QByteArray exif_;
  PictureOrigin origin_;
  bool saved_ = false;
  PreviewAxis px_, py_;
  std::function<void(int)> on_status_;
  // A drag in a preview box: where it began and the window's start then.
  QPoint drag_from_, drag_start_;
  bool dragging_ = false;

  QLineEdit* quality_box_;
  QSlider* quality_;
  QCheckBox *cb_x_, *cr_x_, *cb_y_, *cr_y_;
  QCheckBox *optimize_, *small_header_, *progressive_, *grey_, *exif_tick_, *preview_tick_;
  QSlider* contrast_;
  QLineEdit* contrast_box_;
  QLineEdit* comment_;
  QLabel *before_, *after_, *size_label_;
  QScrollBar *hbar_, *vbar_;
};

}  // namespace kelmarin
