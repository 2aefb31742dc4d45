// The OK and キャンセル pair of the programs' dialogs, at the right of a row.
#pragma once

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace kelmarin {

struct OkCancelRow {
  QPushButton* ok;      // "OKButton", the default button: accepts
  QPushButton* cancel;  // "CancelButton": rejects
  QHBoxLayout* row;     // stretch, OK, キャンセル
};

// Makes the pair for dialog and connects it to its accept and reject.
OkCancelRow MakeOkCancelRow(QDialog* dialog);

}  // namespace kelmarin
