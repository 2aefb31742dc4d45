// The batch resolution dialog DensityForm_Ren "画像解像度の指定": keep each
// source picture's resolution, or give every output one fixed resolution.
#pragma once

#include <cstdint>

#include "screen_centred_dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace kelmarin {

class Dialogs;
class DpiBoxes;

// fFixDensity_Ren, dpiX_Ren and dpiY_Ren.
struct BatchResolution {
  bool fixed = false;
  int32_t dpi_x = 72, dpi_y = 72;
  bool operator==(const BatchResolution&) const = default;
};

class BatchResolutionDialog : public ScreenCentredDialog {
  Q_OBJECT
 public:
  // Controls: Option1 (keep), Option2 (fixed), Text1 and Text2 (the
  // resolutions), Check1 (the same for both), OKButton, CancelButton.
  BatchResolutionDialog(const BatchResolution& start, Dialogs& dialogs, QWidget* parent = nullptr);

  // The choice as OK took it.
  const BatchResolution& resolution() const { return resolution_; }

  // "OK": the boxes are checked as on leaving them, so a value typed and
  // confirmed with Enter cannot slip past the range.
  void accept() override;

 private:
  void UpdateEnabled();

  BatchResolution resolution_;
  QRadioButton *keep_, *fixed_;
  QLineEdit *x_box_, *y_box_;
  QCheckBox* same_;
  QLabel *x_label_, *y_label_, *x_unit_, *y_unit_;
  DpiBoxes* boxes_;
};

}  // namespace kelmarin
