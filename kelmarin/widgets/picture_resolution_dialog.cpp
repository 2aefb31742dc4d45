/*
 * Shows a picture's resolution in two boxes run by DpiBoxes, with the printed width and height
 * below them. Each Edited signal from DpiBoxes recomputes the printed lines through
 * PrintedSizeLine, from the pixel size and TypedDpi of the raw box text. OK leaves validation to
 * DpiBoxes::Check and stores the values read by dpi_x() and dpi_y() only after it passes.
 */
#include "picture_resolution_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "batch/form_texts.h"
#include "dialog_buttons.h"
#include "dpi_boxes.h"

namespace kelmarin {
namespace {

// What a box holds as a resolution while it is typed in: the number rounded,
// 0 for anything else (which prints as no resolution).
int32_t TypedDpi(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  // Text that is not a number, is negative or is above 65535 gives 0. For example, "abc" and
  // "70000" give 0, while "72.6" rounds to 73.
  if (!ok || !std::isfinite(v) || v < 0 || v > 65535) return 0;
  return static_cast<int32_t>(std::nearbyint(v));
}

}  // namespace

PictureResolutionDialog::PictureResolutionDialog(int32_t width, int32_t height, int32_t dpi_x,
                                                 int32_t dpi_y, Dialogs& dialogs, QWidget* parent)
    : ScreenCentredDialog(parent), width_(width), height_(height), dpi_x_(dpi_x), dpi_y_(dpi_y) {
  setObjectName(QStringLiteral("DensityForm"));
  setWindowTitle(QStringLiteral("画像解像度の指定"));

  auto* x_box = new QLineEdit;
  x_box->setObjectName(QStringLiteral("Text1"));
  auto* y_box = new QLineEdit;
  y_box->setObjectName(QStringLiteral("Text2"));
  for (QLineEdit* box : {x_box, y_box}) {
    box->setFixedWidth(64);
    box->setAlignment(Qt::AlignRight);
  }
  auto* x_label = new QLabel(QStringLiteral("横解像度(&X)"));
  x_label->setBuddy(x_box);
  auto* y_label = new QLabel(QStringLiteral("縦解像度(&Y)"));
  y_label->setBuddy(y_box);
  auto* same = new QCheckBox(QStringLiteral("縦横同じ解像度を指定する(&S)"));
  same->setObjectName(QStringLiteral("Check1"));

  auto* grid = new QGridLayout;
  grid->addWidget(x_label, 0, 0);
  grid->addWidget(x_box, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("dpi")), 0, 2);
  grid->addWidget(y_label, 1, 0);
  grid->addWidget(y_box, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("dpi")), 1, 2);
  grid->addWidget(same, 2, 0, 1, 3);
  grid->setColumnStretch(3, 1);

  auto* printed = new QGroupBox(QStringLiteral("印刷した場合の寸法"));
  printed->setObjectName(QStringLiteral("Frame1"));
  auto* pgrid = new QGridLayout(printed);
  print_x_ = new QLabel;
  print_x_->setObjectName(QStringLiteral("Label3"));
  print_y_ = new QLabel;
  print_y_->setObjectName(QStringLiteral("Label4"));
  pgrid->addWidget(new QLabel(QStringLiteral("横幅")), 0, 0);
  pgrid->addWidget(print_x_, 0, 1);
  pgrid->addWidget(new QLabel(QStringLiteral("高さ")), 1, 0);
  pgrid->addWidget(print_y_, 1, 1);
  pgrid->setColumnStretch(1, 1);
  // The column reserves the width of this text, so the fixed-size dialog keeps at least that width
  // whatever line it shows.
  pgrid->setColumnMinimumWidth(
      1, print_x_->fontMetrics().horizontalAdvance(QStringLiteral("※解像度情報がありません　")));

  boxes_ = new DpiBoxes(x_box, y_box, same, dpi_x, dpi_y, dialogs, this);
  connect(boxes_, &DpiBoxes::Edited, this, &PictureResolutionDialog::ShowPrintedSize);

  QHBoxLayout* buttons = MakeOkCancelRow(this).row;

  auto* column = new QVBoxLayout(this);
  column->addLayout(grid);
  column->addWidget(printed);
  column->addLayout(buttons);
  column->setSizeConstraint(QLayout::SetFixedSize);
  // This first call fills the labels before any edit.
  ShowPrintedSize();
}

void PictureResolutionDialog::ShowPrintedSize() {
  // The boxes are found by the object names set above; renaming Text1 or Text2 would break this
  // lookup.
  const auto* x_box = findChild<QLineEdit*>(QStringLiteral("Text1"));
  const auto* y_box = findChild<QLineEdit*>(QStringLiteral("Text2"));
  print_x_->setText(PrintedSizeLine(width_, TypedDpi(x_box->text())));
  print_y_->setText(PrintedSizeLine(height_, TypedDpi(y_box->text())));
}

void PictureResolutionDialog::accept() {
  // When Check fails, the dialog stays open and dpi_x_ and dpi_y_ keep their starting values.
  if (!boxes_->Check()) return;
  dpi_x_ = boxes_->x();
  dpi_y_ = boxes_->y();
  QDialog::accept();
}

}  // namespace kelmarin
