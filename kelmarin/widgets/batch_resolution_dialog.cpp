/*
 * Builds the dialog that chooses between keeping each source picture's resolution and one fixed
 * horizontal and vertical dpi. The two radio buttons pick the mode. The edit boxes and the "same"
 * check box are handed to DpiBoxes, which holds the values and validates them. UpdateEnabled greys
 * the value controls while "keep" is chosen. accept() stores the result only after DpiBoxes
 * accepts the values.
 */
#include "batch_resolution_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialog_buttons.h"
#include "dpi_boxes.h"

namespace kelmarin {

BatchResolutionDialog::BatchResolutionDialog(const BatchResolution& start, Dialogs& dialogs,
                                             QWidget* parent)
    : ScreenCentredDialog(parent), resolution_(start) {
  setObjectName(QStringLiteral("DensityForm_Ren"));
  setWindowTitle(QStringLiteral("画像解像度の指定"));

  keep_ = new QRadioButton(QStringLiteral("元になる画像の解像度を引き継ぐ(&O)"));
  keep_->setObjectName(QStringLiteral("Option1"));
  fixed_ = new QRadioButton(QStringLiteral("全ての画像を次の解像度で保存する(&A)"));
  fixed_->setObjectName(QStringLiteral("Option2"));
  (start.fixed ? fixed_ : keep_)->setChecked(true);

  x_box_ = new QLineEdit;
  x_box_->setObjectName(QStringLiteral("Text1"));
  y_box_ = new QLineEdit;
  y_box_->setObjectName(QStringLiteral("Text2"));
  // Both resolution boxes share one width and right alignment, so the digits line up.
  for (QLineEdit* box : {x_box_, y_box_}) {
    box->setFixedWidth(64);
    box->setAlignment(Qt::AlignRight);
  }
  x_label_ = new QLabel(QStringLiteral("横解像度(&X)"));
  x_label_->setBuddy(x_box_);
  y_label_ = new QLabel(QStringLiteral("縦解像度(&Y)"));
  y_label_->setBuddy(y_box_);
  x_unit_ = new QLabel(QStringLiteral("dpi"));
  y_unit_ = new QLabel(QStringLiteral("dpi"));
  same_ = new QCheckBox(QStringLiteral("縦横同じ解像度を指定する(&S)"));
  same_->setObjectName(QStringLiteral("Check1"));
  boxes_ = new DpiBoxes(x_box_, y_box_, same_, start.dpi_x, start.dpi_y, dialogs, this);

  auto* grid = new QGridLayout;
  // The 24-pixel left margin indents the value grid under the radio buttons.
  grid->setContentsMargins(24, 0, 0, 0);
  grid->addWidget(x_label_, 0, 0);
  grid->addWidget(x_box_, 0, 1);
  grid->addWidget(x_unit_, 0, 2);
  grid->addWidget(y_label_, 1, 0);
  grid->addWidget(y_box_, 1, 1);
  grid->addWidget(y_unit_, 1, 2);
  grid->addWidget(same_, 2, 0, 1, 3);
  // The empty stretching fourth column keeps the label, box and unit columns at their natural
  // widths.
  grid->setColumnStretch(3, 1);

  QHBoxLayout* buttons = MakeOkCancelRow(this).row;

  auto* column = new QVBoxLayout(this);
  column->addWidget(keep_);
  column->addWidget(fixed_);
  column->addLayout(grid);
  column->addLayout(buttons);
  // The dialog takes its layout's size hint and cannot be resized.
  column->setSizeConstraint(QLayout::SetFixedSize);

  // Listening to fixed_ alone is enough, because the two exclusive radio buttons toggle fixed_
  // whichever one is clicked. The direct call applies the starting choice, which was set before
  // this connection existed.
  connect(fixed_, &QRadioButton::toggled, this, &BatchResolutionDialog::UpdateEnabled);
  UpdateEnabled();
}

void BatchResolutionDialog::UpdateEnabled() {
  const bool on = fixed_->isChecked();
  for (QWidget* w :
       std::initializer_list<QWidget*>{x_box_, y_box_, same_, x_label_, y_label_, x_unit_, y_unit_})
    w->setEnabled(on);
}

void BatchResolutionDialog::accept() {
  // When the values fail the check, the dialog stays open and resolution_ keeps its previous
  // value.
  if (!boxes_->Check()) return;
  // The dpi values are stored even when "keep" is chosen, so they return the next time the dialog
  // opens.
  resolution_ = {fixed_->isChecked(), boxes_->x(), boxes_->y()};
  QDialog::accept();
}

}  // namespace kelmarin
