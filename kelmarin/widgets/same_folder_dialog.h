// The same-folder dialog SFSForm "元になる画像と同じフォルダに保存": save beside
// each source picture, or into a new folder made inside each source folder.
#pragma once

#include "screen_centred_dialog.h"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace kelmarin {

class Dialogs;

class SameFolderDialog : public ScreenCentredDialog {
  Q_OBJECT
 public:
  // create, name: the start (SFS-Create, SFS-Name). Controls: Option1
  // (beside the picture), Option2 (a new folder), Text1 (its name),
  // OKButton, CancelButton.
  SameFolderDialog(bool create, const QString& name, Dialogs& dialogs, QWidget* parent = nullptr);

  bool create() const;
  QString name() const;

  // "OK": a folder name with a forbidden character is refused with the
  // message and the dialog stays.
  void accept() override;

 private:
  Dialogs& dialogs_;
  QRadioButton *keep_, *create_;
  QLabel* label_;
  QLineEdit* name_;
};

}  // namespace kelmarin
