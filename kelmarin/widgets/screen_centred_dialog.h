// A dialog that comes up centred on the screen rather than over its owner,
// as the batch run's dialogs do.
#pragma once

#include <QDialog>

namespace kelmarin {

class ScreenCentredDialog : public QDialog {
  Q_OBJECT
 public:
  using QDialog::QDialog;

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace kelmarin
