/*
 * Shows the batch's output resolution as a label, with a button that opens BatchResolutionDialog.
 * The dialog works on a copy held in resolution_, which the caller reads back through
 * resolution(). The only closing button calls accept.
 */
#include "bmp_options_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "batch/form_texts.h"
#include "dialogs.h"

namespace kelmarin {

BmpOptionsDialog::BmpOptionsDialog(const BatchResolution& start, Dialogs& dialogs, QWidget* parent)
    : ScreenCentredDialog(parent), resolution_(start), dialogs_(dialogs) {
  setObjectName(QStringLiteral("BMP_OptionForm"));
  setWindowTitle(QStringLiteral("BMP保存オプション"));

  auto* frame = new QGroupBox(QStringLiteral("解像度設定"));
  frame->setObjectName(QStringLiteral("Frame1"));
  auto* row = new QHBoxLayout(frame);
  label_ = new QLabel(ResolutionLabel(start.fixed, start.dpi_x, start.dpi_y));
  label_->setObjectName(QStringLiteral("Label1"));
  // The minimum width makes room for the widest text, so the fixed-size dialog does not grow when
  // a longer value is chosen.
  label_->setMinimumWidth(label_->fontMetrics().horizontalAdvance(
      ResolutionLabel(true, 65535, 65535)));  // the longest the label gets
  auto* change = new QPushButton(QStringLiteral("設定変更(&D)"));
  change->setObjectName(QStringLiteral("Command1"));
  // Turning off auto-default keeps Enter with the close button.
  change->setAutoDefault(false);
  connect(change, &QPushButton::clicked, this, &BmpOptionsDialog::ChangeResolution);
  row->addWidget(label_, 1);
  row->addWidget(change);

  auto* close = new QPushButton(QStringLiteral("閉じる"));
  close->setObjectName(QStringLiteral("CloseButton"));
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &BmpOptionsDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(close);

  auto* column = new QVBoxLayout(this);
  column->addWidget(frame);
  column->addLayout(buttons);
  column->setSizeConstraint(QLayout::SetFixedSize);
}

void BmpOptionsDialog::ChangeResolution() {
  BatchResolutionDialog dialog(resolution_, dialogs_, this);
  // A null main window asks Dialogs for the plain modal form. On cancel, both the stored value and
  // the label stay as they were.
  if (dialogs_.RunDialog(dialog, nullptr) != QDialog::Accepted) return;
  resolution_ = dialog.resolution();
  label_->setText(ResolutionLabel(resolution_.fixed, resolution_.dpi_x, resolution_.dpi_y));
}

}  // namespace kelmarin
