/*
 * Builds the standard OK and キャンセル buttons at the right of a horizontal row, wired to the dialog's
 * accept and reject. The caller adds the returned row to its layout, and the layout takes
 * ownership of the widgets.
 */
#include "dialog_buttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace kelmarin {

OkCancelRow MakeOkCancelRow(QDialog* dialog) {
  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("キャンセル"));
  cancel->setObjectName(QStringLiteral("CancelButton"));
  // Enter stays with OK even while キャンセル has the focus.
  cancel->setAutoDefault(false);
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(ok);
  row->addWidget(cancel);
  return {ok, cancel, row};
}

}  // namespace kelmarin
