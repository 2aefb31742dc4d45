/*
 * Builds one table row's five widgets, names each with the 1-based row number, places them in grid
 * row i + 1 and ties their enabling to the tick, starting unticked.
 */
#include "size_table_rows.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "numeric_boxes.h"

namespace kelmarin {

SizeTableRow AddSizeTableRow(QGridLayout* grid, int i, int size_width, int text_width) {
  const QString n = QString::number(i + 1);
  // For i = 0 the tick reads "&1)", which gives it the mnemonic 1, and every name ends in 1.
  SizeTableRow r{new QCheckBox(QStringLiteral("&%1)").arg(n)), new QLineEdit,
                 new QLabel(QStringLiteral("X")), new QLineEdit, new QLineEdit};
  r.tick->setObjectName(QStringLiteral("Check") + n);
  r.width->setObjectName(QStringLiteral("WidthText") + n);
  r.height->setObjectName(QStringLiteral("HeightText") + n);
  for (QLineEdit* box : {r.width, r.height}) {
    box->setFixedWidth(size_width);
    box->setAlignment(Qt::AlignRight);
    SelectAllOnFocus(box);
  }
  r.x->setObjectName(QStringLiteral("XLabel") + n);
  r.x->setAlignment(Qt::AlignCenter);
  r.text->setObjectName(QStringLiteral("AddText") + n);
  r.text->setFixedWidth(text_width);
  SelectAllOnFocus(r.text);
  grid->addWidget(r.tick, i + 1, 0);
  grid->addWidget(r.width, i + 1, 1);
  grid->addWidget(r.x, i + 1, 2);
  grid->addWidget(r.height, i + 1, 3);
  grid->addWidget(r.text, i + 1, 4);
  // The row is captured by value, so the lambda keeps its own copies of the widget pointers; with
  // the tick as the context, the connection goes when the tick does.
  auto follow = [r](bool on) {
    r.width->setEnabled(on);
    r.height->setEnabled(on);
    r.text->setEnabled(on);
    QPalette p = r.x->palette();
    p.setColor(QPalette::WindowText, on ? QColor(0, 0, 0) : QColor(192, 192, 192));
    r.x->setPalette(p);
  };
  // Applied once because toggled is not emitted for the initial unchecked state.
  follow(false);
  QObject::connect(r.tick, &QCheckBox::toggled, r.tick, follow);
  return r;
}

}  // namespace kelmarin
