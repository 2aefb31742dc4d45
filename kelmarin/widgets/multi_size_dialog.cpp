/*
 * Loads the size table from the settings path, fills eight rows of controls from it, and on OK has
 * CheckSizeTable validate every row together with the position and folder choices. A valid table
 * replaces table_ and is written back to the same path. The row controls come from AddSizeTableRow
 * and sit in four parallel arrays indexed by row, matching table_.rows by index. The folder text
 * and its label are editable only while the omit box is ticked.
 */
#include "multi_size_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "batch/form_texts.h"
#include "dialog_buttons.h"
#include "dialogs.h"
#include "numeric_boxes.h"
#include "size_table_rows.h"

namespace kelmarin {

MultiSizeDialog::MultiSizeDialog(const QString& path, Dialogs& dialogs, QWidget* parent)
    : ScreenCentredDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      path_(path),
      dialogs_(dialogs),
      table_(LoadSizeTable(path)) {
  setObjectName(QStringLiteral("MultiSizeForm"));
  setWindowTitle(QStringLiteral("マルチサイズ"));

  auto* note =
      new QLabel(QStringLiteral("１枚の画像から複数の異なるサイズの画像を一度に作成できます。\n"
                                "縮小後のサイズやファイル名生成規則を指定して下さい。"));
  note->setObjectName(QStringLiteral("Label1"));

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->addWidget(new QLabel(QStringLiteral("横サイズ")), 0, 1, Qt::AlignCenter);
  grid->addWidget(new QLabel(QStringLiteral("縦サイズ")), 0, 3, Qt::AlignCenter);
  grid->addWidget(new QLabel(QStringLiteral("付加する文字")), 0, 4, Qt::AlignCenter);
  // Grid row i and table_.rows[i] correspond for each of the eight rows, and each control starts
  // with that entry's values.
  for (int i = 0; i < 8; ++i) {
    const SizeRow& r = table_.rows[size_t(i)];
    const SizeTableRow row = AddSizeTableRow(grid, i, 60, 110);
    ticks_[i] = row.tick;
    widths_[i] = row.width;
    heights_[i] = row.height;
    texts_[i] = row.text;
    ticks_[i]->setChecked(r.ticked);
    widths_[i]->setText(QString::number(r.width));
    heights_[i]->setText(QString::number(r.height));
    texts_[i]->setText(r.text);
  }

  auto* position = new QGroupBox(QStringLiteral("ファイル名に付加する文字の位置"));
  position->setObjectName(QStringLiteral("Frame1"));
  auto* prow = new QHBoxLayout(position);
  before_ = new QRadioButton(QStringLiteral("前(&F)"));
  before_->setObjectName(QStringLiteral("Option1"));
  after_ = new QRadioButton(QStringLiteral("後(&R)"));
  after_->setObjectName(QStringLiteral("Option2"));
  (table_.text_position == 0 ? before_ : after_)->setChecked(true);
  prow->addWidget(before_);
  prow->addWidget(after_);
  prow->addStretch(1);

  omit_ = new QCheckBox(QStringLiteral("保存先フォルダの指定を省略(&O)"));
  omit_->setObjectName(QStringLiteral("Check9"));
  // Only an omit_destination of exactly 1 ticks the box.
  omit_->setChecked(table_.omit_destination == 1);
  folder_text_ = new QLineEdit(table_.folder_text);
  folder_text_->setObjectName(QStringLiteral("Text1"));
  folder_text_->setFixedWidth(110);
  SelectAllOnFocus(folder_text_);
  folder_label_ = new QLabel(QStringLiteral("フォルダ名に付加する文字(&A)"));
  folder_label_->setBuddy(folder_text_);
  auto* folder_row = new QHBoxLayout;
  folder_row->setContentsMargins(20, 0, 0, 0);
  folder_row->addWidget(folder_label_);
  folder_row->addWidget(folder_text_);
  folder_row->addStretch(1);
  // This runs on every toggle and once at once below, so the initial enabling matches the loaded
  // table.
  auto update_folder = [this] {
    folder_text_->setEnabled(omit_->isChecked());
    folder_label_->setEnabled(omit_->isChecked());
  };
  connect(omit_, &QCheckBox::toggled, this, update_folder);
  update_folder();

  QHBoxLayout* buttons = MakeOkCancelRow(this).row;

  auto* column = new QVBoxLayout(this);
  column->addWidget(note);
  column->addLayout(grid);
  column->addWidget(position);
  column->addWidget(omit_);
  column->addLayout(folder_row);
  column->addLayout(buttons);
  column->setSizeConstraint(QLayout::SetFixedSize);
}

void MultiSizeDialog::accept() {
  // Rows are gathered as raw texts, so all parsing and range checks happen in CheckSizeTable.
  std::array<SizeTableRowText, 8> rows;
  for (int i = 0; i < 8; ++i)
    rows[size_t(i)] = {ticks_[i]->isChecked(), widths_[i]->text(), heights_[i]->text(),
                       texts_[i]->text()};
  const SizeTableCheck c =
      CheckSizeTable(before_->isChecked(), omit_->isChecked(), folder_text_->text(), rows);
  if (!c.table) {
    dialogs_.Message(this, {c.message, MessageIcon::Exclamation, MessageButtons::Ok});
    // c.field picks the refused box: 3 is the folder text, 0 a width, 1 a height, and any other
    // value the added text, with c.row choosing the row for all but the folder text.
    QLineEdit* box = c.field == 3   ? folder_text_
                     : c.field == 0 ? widths_[c.row]
                     : c.field == 1 ? heights_[c.row]
                                    : texts_[c.row];
    box->setFocus();
    box->selectAll();
    return;
  }
  table_ = *c.table;
  // A failed save only shows the message with the path; the dialog still accepts, with the new
  // table held in table_.
  if (!SaveSizeTable(path_, table_))
    dialogs_.Message(this, {QStringLiteral("設定ファイルの保存に失敗しました。\n") + path_,
                            MessageIcon::Exclamation, MessageButtons::Ok});
  QDialog::accept();
}

}  // namespace kelmarin
