/*
 * Builds the choice between saving beside each source picture and saving into a new folder of a
 * given name. The name box and its label are enabled only while the second option is checked. The
 * starting state comes from the constructor, and the caller reads create() and name() after the
 * dialog closes. The name is checked on OK only when a new folder is wanted.
 */
#include "same_folder_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "batch/paths.h"
#include "dialog_buttons.h"
#include "dialogs.h"
#include "numeric_boxes.h"

namespace kelmarin {

SameFolderDialog::SameFolderDialog(bool create, const QString& name, Dialogs& dialogs,
                                   QWidget* parent)
    : ScreenCentredDialog(parent), dialogs_(dialogs) {
  setObjectName(QStringLiteral("SFSForm"));
  setWindowTitle(QStringLiteral("元になる画像と同じフォルダに保存"));

  keep_ = new QRadioButton(QStringLiteral("元になる画像があるフォルダにそのまま保存(&N)"));
  keep_->setObjectName(QStringLiteral("Option1"));
  create_ = new QRadioButton(
      QStringLiteral("元になる画像があるフォルダ内に新しいフォルダを作り、 その中に保存(&C)"));
  create_->setObjectName(QStringLiteral("Option2"));
  (create ? create_ : keep_)->setChecked(true);
  name_ = new QLineEdit(name);
  name_->setObjectName(QStringLiteral("Text1"));
  SelectAllOnFocus(name_);
  label_ = new QLabel(QStringLiteral("作成するフォルダ名(&L)"));
  label_->setBuddy(name_);
  auto* name_row = new QHBoxLayout;
  // Indented under the second option it belongs to.
  name_row->setContentsMargins(24, 0, 0, 0);
  name_row->addWidget(label_);
  name_row->addWidget(name_, 1);

  QHBoxLayout* buttons = MakeOkCancelRow(this).row;

  auto* column = new QVBoxLayout(this);
  column->addWidget(keep_);
  column->addWidget(create_);
  column->addLayout(name_row);
  column->addLayout(buttons);
  column->setSizeConstraint(QLayout::SetFixedSize);

  auto update = [this] {
    name_->setEnabled(create_->isChecked());
    label_->setEnabled(create_->isChecked());
  };
  connect(create_, &QRadioButton::toggled, this, update);
  // Run once by hand because toggled fires only on a change, not for the starting state.
  update();
}

bool SameFolderDialog::create() const { return create_->isChecked(); }
QString SameFolderDialog::name() const { return name_->text(); }

void SameFolderDialog::accept() {
  if (create() && !Chk_FileName(name())) {
    dialogs_.Message(this, {QStringLiteral("フォルダ名に使えない文字が入力されました。\n") +
                                ForbiddenCharsLine(),
                            MessageIcon::Exclamation, MessageButtons::Ok});
    // Returning without QDialog::accept keeps the dialog open, with the name box focused for
    // correction.
    name_->setFocus();
    return;
  }
  QDialog::accept();
}

}  // namespace kelmarin
