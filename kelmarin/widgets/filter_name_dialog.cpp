/*
 * Asks for a filter name and, when saving, writes the given field texts under it in the store. OK
 * is enabled only while the box holds text, and accept repeats that check for Enter. In Save mode,
 * accept asks before replacing an existing filter and stays open on Cancel. In Rename mode it only
 * closes, and the caller reads name() and does the rename. ModeEntryOf maps a name to its entry in
 * the resize-mode list.
 */
#include "filter_name_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "batch/custom_filters.h"
#include "batch/settings_store.h"
#include "dialogs.h"
#include "numeric_boxes.h"

namespace kelmarin {

FilterNameDialog::FilterNameDialog(Purpose purpose, SettingsStore& store, Dialogs& dialogs,
                                   QStringList fields, const QString& current_name, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      purpose_(purpose),
      store_(store),
      dialogs_(dialogs),
      fields_(std::move(fields)) {
  setObjectName(QStringLiteral("SaveFilterForm"));
  setWindowTitle(purpose == Purpose::Rename ? QStringLiteral("名前の変更")
                                            : QStringLiteral("縮小設定を保存"));
  setModal(true);

  auto* column = new QVBoxLayout(this);
  auto* label = new QLabel(QStringLiteral("縮小設定保存名(&N)"));
  label->setObjectName(QStringLiteral("NameLabel"));
  box_ = new QLineEdit(purpose == Purpose::Rename ? current_name : QString());
  box_->setObjectName(QStringLiteral("NameText"));
  box_->setMinimumWidth(240);
  SelectAllOnFocus(box_);
  label->setBuddy(box_);
  column->addWidget(label);
  column->addWidget(box_);

  ok_ = new QPushButton(QStringLiteral("OK"));
  ok_->setObjectName(QStringLiteral("OKButton"));
  ok_->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("キャンセル"));
  cancel->setObjectName(QStringLiteral("CancelButton"));
  connect(ok_, &QPushButton::clicked, this, &FilterNameDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  column->addLayout(buttons);

  // Run once here so OK starts disabled for an empty box, as in Save mode, which starts empty.
  auto enable = [this] { ok_->setEnabled(!box_->text().isEmpty()); };
  connect(box_, &QLineEdit::textChanged, this, enable);
  enable();
}

QString FilterNameDialog::name() const { return box_->text(); }

void FilterNameDialog::accept() {
  const QString name = box_->text();
  if (name.isEmpty()) return;  // Enter in an empty box
  if (purpose_ == Purpose::Save) {
    if (ListCustomFilters(store_, name, nullptr)) {
      const Answer a = dialogs_.Message(
          this, {name + QStringLiteral("は既に存在しています。\r\n上書きしてもよろしいですか？"),
                 MessageIcon::Exclamation, MessageButtons::OkCancel});
      if (a != Answer::Ok) return;
    }
    WriteCustomFilter(store_, name, fields_);
    store_.Flush();  // a confirmed dialog writes the store
  }
  QDialog::accept();
}

int ModeEntryOf(SettingsStore& store, const QString& name) {
  const QStringList modes = ResizeModeList(store);
  // Built-in entries and the final entry are skipped, and the match ignores case. With 8 entries
  // the search covers kBuiltInModes through 6 and, if nothing matches, returns 6.
  for (int i = kBuiltInModes; i < modes.size() - 1; ++i)
    if (modes[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return int(modes.size()) - 2;
}

}  // namespace kelmarin
