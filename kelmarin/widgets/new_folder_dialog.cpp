/*
 * Asks for a new folder name under a fixed, read-only location. In the creating mode, it makes the
 * folder on OK and keeps its path; in name-only mode, it just hands back the typed name.
 * MakeFolder and AskName build the dialog, run it through AppDialogs and turn its result into a
 * return value. OK stays disabled while the name is empty.
 */
#include "new_folder_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "batch/destination.h"
#include "dialogs.h"

namespace kelmarin {

// name_only_ decides whether accept creates the folder or only closes.
NewFolderDialog::NewFolderDialog(const QString& location, bool name_only, QWidget* parent)
    : QDialog(parent), location_(location), name_only_(name_only) {
  setObjectName(QStringLiteral("MakeDirForm"));
  setWindowTitle(QStringLiteral("新規フォルダの作成"));
  setModal(true);

  auto* where = new QLabel(QStringLiteral("フォルダの作成場所(&D)"), this);
  location_box_ = new QLineEdit(location, this);
  location_box_->setObjectName(QStringLiteral("Text1"));
  location_box_->setReadOnly(true);
  // The cursor is put at the end, so a long location shows its last part.
  location_box_->setCursorPosition(int(location.size()));
  where->setBuddy(location_box_);

  auto* what = new QLabel(QStringLiteral("新規フォルダの名前(&N)"), this);
  name_box_ = new QLineEdit(this);
  name_box_->setObjectName(QStringLiteral("Text2"));
  what->setBuddy(name_box_);

  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setObjectName(QStringLiteral("OKButton"));
  ok_->setDefault(true);  // Enter in the name box acts as OK
  // OK starts disabled and is enabled by the text handler below only while the name is non-empty.
  ok_->setEnabled(false);
  auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  connect(ok_, &QPushButton::clicked, this, &NewFolderDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &NewFolderDialog::reject);
  connect(name_box_, &QLineEdit::textChanged, this,
          [this](const QString& text) { ok_->setEnabled(!text.isEmpty()); });

  auto* grid = new QGridLayout;
  grid->addWidget(where, 0, 0);
  grid->addWidget(location_box_, 1, 0);
  grid->addWidget(what, 2, 0);
  grid->addWidget(name_box_, 3, 0);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  setMinimumWidth(360);
  name_box_->setFocus();
}

QString NewFolderDialog::name() const { return name_box_->text(); }

// The text is selected so that typing replaces the suggested name.
void NewFolderDialog::set_name(const QString& name) {
  name_box_->setText(name);
  name_box_->selectAll();
}

void NewFolderDialog::accept() {
  // An empty name is never accepted, however accept is reached.
  if (name_box_->text().isEmpty()) return;
  if (!name_only_) {
    const MadeFolder made = MakeNewFolder(location_, name_box_->text());
    // An empty folder from MakeNewFolder means failure: its message is shown, and the dialog stays
    // open with focus in the name box.
    if (made.folder.isEmpty()) {
      AppDialogs().Message(this, {made.message, MessageIcon::Exclamation, MessageButtons::Ok});
      name_box_->setFocus();
      return;
    }
    made_folder_ = made.folder;
  }
  QDialog::accept();
}

QString NewFolderDialog::MakeFolder(QWidget* parent, const QString& location) {
  NewFolderDialog dialog(location, false, parent);
  // Cancel gives an empty string; so does any exit without a created folder.
  return AppDialogs().RunDialog(dialog, nullptr) == QDialog::Accepted ? dialog.made_folder()
                                                                      : QString();
}

std::optional<QString> NewFolderDialog::AskName(QWidget* parent, const QString& location,
                                                const QString& message, const QString& name) {
  // A non-empty message is shown as a separate box before the dialog opens.
  if (!message.isEmpty())
    AppDialogs().Message(parent, {message, MessageIcon::Exclamation, MessageButtons::Ok});
  NewFolderDialog dialog(location, true, parent);
  // The name is set directly rather than through set_name, so it is not selected.
  dialog.name_box_->setText(name);
  if (AppDialogs().RunDialog(dialog, nullptr) != QDialog::Accepted) return std::nullopt;
  // The typed name is returned with no check beyond being non-empty; no folder is made in this
  // mode.
  return dialog.name();
}

}  // namespace kelmarin
