// The multi-size dialog MultiSizeForm "マルチサイズ": up to eight output
// sizes with the text each adds to the file name, where that text goes, and
// whether the run saves into a new folder beside each picture instead of
// asking for a destination. Shared by the batch form and the multi-size
// program, each with its own settings file.
#pragma once

#include <array>

#include "batch/multi_size.h"
#include "screen_centred_dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace kelmarin {

class Dialogs;

class MultiSizeDialog : public ScreenCentredDialog {
  Q_OBJECT
 public:
  // Loads the table from path (defaults when it is missing or foreign); OK
  // writes it back there. Controls: Check1..Check8 (rows), WidthText1..8,
  // HeightText1..8, XLabel1..8, AddText1..8, Option1 "前(&F)", Option2
  // "後(&R)", Check9 (omit the destination), Text1 (the folder text),
  // OKButton, CancelButton.
  MultiSizeDialog(const QString& path, Dialogs& dialogs, QWidget* parent = nullptr);

  // The table OK took (and saved); the loaded one until then.
  const SizeTable& table() const { return table_; }

  // "OK": checks every entry (a refused one gets the focus with its text
  // selected and the dialog stays), then saves the table.
  void accept() override;
  // No close box: only キャンセル closes without a table.

 private:
  QString path_;
  Dialogs& dialogs_;
  SizeTable table_;
  std::array<QCheckBox*, 8> ticks_;
  std::array<QLineEdit*, 8> widths_, heights_, texts_;
  QRadioButton *before_, *after_;
  QCheckBox* omit_;
  QLineEdit* folder_text_;
  QLabel* folder_label_;
};

}  // namespace kelmarin
