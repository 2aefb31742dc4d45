// The BMP options dialog BMP_OptionForm "BMP保存オプション": the batch's
// output resolution, changed through the batch resolution dialog.
#pragma once

#include "batch_resolution_dialog.h"

class QLabel;

namespace kelmarin {

class BmpOptionsDialog : public ScreenCentredDialog {
  Q_OBJECT
 public:
  // Controls: Label1 (the resolution), Command1 "設定変更(&D)", CloseButton.
  BmpOptionsDialog(const BatchResolution& start, Dialogs& dialogs, QWidget* parent = nullptr);

  // The resolution as the resolution dialog last confirmed it.
  const BatchResolution& resolution() const { return resolution_; }

 private:
  void ChangeResolution();

  BatchResolution resolution_;
  Dialogs& dialogs_;
  QLabel* label_;
};

}  // namespace kelmarin
