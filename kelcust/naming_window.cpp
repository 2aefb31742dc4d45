/*
 * Form2 lets the user turn the proposed save name on or off, and choose a prefix and whether it
 * goes before or after the original name. Each control writes straight into the working copy as it
 * changes. Enable greys the prefix row while proposing is off. At OK, CheckEntries re-reads the
 * prefix and refuses it with a warning when CheckPrefix returns a message.
 */
#include "naming_window.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "entry_checks.h"

namespace kelmarin {

NamingWindow::NamingWindow(SettingsCopies& copies, QWidget* parent)
    : SettingsWindow(copies, QStringLiteral("Form2"), parent) {
  auto* intro = new QLabel(
      QStringLiteral(
          "●保存ファイル名自動生成の設定\n\n"
          "縮小した画像を保存する時、ファイル名を決められた形式で自動的に生成する事ができます。\n"
          "この機能を利用すれば、ファイル名入力の手間が省けます。\n\n"
          "設定が済んだら「OK」ボタンをクリックして下さい。\n"),
      this);
  intro->setObjectName(QStringLiteral("Label1"));
  auto* off = new QRadioButton(QStringLiteral("無効にする"), this);
  off->setObjectName(QStringLiteral("Option1"));
  auto* on = new QRadioButton(QStringLiteral("有効するに＜デフォルト＞"), this);
  on->setObjectName(QStringLiteral("Option2"));
  // The ids are 0 and 1, and id 1 is the on button, as the toggled handler reads it.
  auto* group = new QButtonGroup(this);
  group->addButton(off, 0);
  group->addButton(on, 1);

  line_ = new QLabel(QStringLiteral("元になる画像のファイル名の"), this);
  line_->setObjectName(QStringLiteral("Label2"));
  position_ = new QComboBox(this);
  position_->setObjectName(QStringLiteral("Combo1"));
  position_->addItems({QStringLiteral("前に"), QStringLiteral("後に")});
  prefix_ = new QLineEdit(working().name_prefix, this);
  prefix_->setObjectName(QStringLiteral("Text1"));

  auto* row = new QHBoxLayout;
  row->addSpacing(20);
  row->addWidget(line_);
  row->addWidget(position_);
  row->addWidget(prefix_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(intro);
  layout->addWidget(off);
  layout->addWidget(on);
  layout->addLayout(row);
  layout->addSpacing(8);
  AddButtons(layout);

  (working().propose_save_name ? on : off)->setChecked(true);
  // Any stored value other than 1 shows the first entry.
  position_->setCurrentIndex(working().prefix_after_name == 1 ? 1 : 0);
  Enable();
  connect(group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
    // idToggled also fires for the button being turned off; only the newly checked id counts.
    if (!checked) return;
    working().propose_save_name = id == 1;
    Enable();
  });
  connect(position_, &QComboBox::currentIndexChanged, this,
          [this](int index) { working().prefix_after_name = index == 1 ? 1 : 0; });
  connect(prefix_, &QLineEdit::textChanged, this,
          [this](const QString& text) { working().name_prefix = text; });
  setMinimumWidth(480);
}

void NamingWindow::Enable() {
  for (QWidget* w : {static_cast<QWidget*>(line_), static_cast<QWidget*>(position_),
                     static_cast<QWidget*>(prefix_)})
    w->setEnabled(working().propose_save_name);
}

bool NamingWindow::CheckEntries() {
  // Read again so that the check sees exactly what the box holds.
  working().name_prefix = prefix_->text();
  const QString message = CheckPrefix(working().propose_save_name, working().name_prefix);
  // An empty message means the prefix passes, as any text does while proposing is off.
  if (message.isEmpty()) return true;
  Warn(message, kCustomizerMessageTitle);
  return false;
}

}  // namespace kelmarin
