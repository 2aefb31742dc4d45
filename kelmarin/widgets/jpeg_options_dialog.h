// The batch JPEG options dialog JPG_OptionForm "JPEG保存オプション": quality,
// chroma thinning, the coding switches, Exif, the comment, the file size
// limit and the output resolution of a run.
#pragma once

#include "batch/settings.h"
#include "batch_resolution_dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;

namespace kelmarin {

class Dialogs;

struct BatchJpegOptions {
  JpegSettings jpeg;
  BatchResolution resolution;
  bool operator==(const BatchJpegOptions&) const = default;
};

class JpegOptionsDialog : public ScreenCentredDialog {
  Q_OBJECT
 public:
  // Controls: Text1 and HScroll1 (quality), Check1 to Check4 (Cb and Cr
  // thinning: Cb 水平, Cr 水平, Cb 垂直, Cr 垂直), Check5 to Check8
  // (optimised coding, progressive, reduced header, grey scale), Check9
  // (Exif), Text2 (comment), Check10 (size limit), Option1 (KB), Option2
  // (bytes), Text3 (the limit), Label6 (its unit), Check11 (exact size),
  // Label8 (resolution) with Command1, OKButton, CancelButton.
  JpegOptionsDialog(const BatchJpegOptions& start, Dialogs& dialogs, QWidget* parent = nullptr);

  // The options as OK took them; the start values until then.
  const BatchJpegOptions& options() const { return options_; }

  // Leaves the frame "解像度設定" out: for outputs whose resolution is not
  // set (the multi-size program's); options().resolution stays as started.
  void LeaveOutResolution();

  // "OK": checks the limit, then takes every control.
  void accept() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The size box left or OK pressed: false (message shown, the last limit
  // back in the box) when its text is refused.
  bool CheckLimit();
  void ShowLimit();
  void UpdateEnabled();
  void ChangeResolution();

  BatchJpegOptions options_;
  Dialogs& dialogs_;
  int32_t limit_;  // bytes, as last accepted
  bool in_kb_;     // the unit the box shows
  BatchResolution resolution_;
  bool checking_ = false;

  QLineEdit* quality_box_;
  QScrollBar* quality_bar_;
  QCheckBox *cb_x_, *cr_x_, *cb_y_, *cr_y_;
  QCheckBox *optimise_, *progressive_, *small_header_, *grey_, *exif_;
  QLineEdit* comment_;
  QCheckBox* limit_on_;
  QRadioButton *kb_, *bytes_;
  QLineEdit* limit_box_;
  QLabel* unit_;
  QLabel* note_;
  QCheckBox* exact_;
  QLabel* resolution_label_;
};

}  // namespace kelmarin
