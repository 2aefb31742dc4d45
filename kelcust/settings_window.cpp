/*
 * Supplies the modal dialog behaviour that each settings window shares. accept commits only after
 * CheckEntries passes. reject, which QDialog also reaches on Escape or closing, gives the
 * committed copy back. BoundCheck ties a check box to a bool member, so a toggle lands in the
 * working copy at once.
 */
#include "settings_window.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "entry_checks.h"
#include "widgets/dialogs.h"

namespace kelmarin {

SettingsWindow::SettingsWindow(SettingsCopies& copies, const QString& object_name, QWidget* parent)
    : QDialog(parent), copies_(copies) {
  setObjectName(object_name);
  setWindowTitle(kCustomizerCaption);
  setModal(true);
}

void SettingsWindow::AddButtons(QBoxLayout* layout) {
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  for (QPushButton* b : {ok, cancel}) b->setMinimumWidth(96);
  // Connected through the virtual accept, so an override in a derived window runs.
  connect(ok, &QPushButton::clicked, this, &SettingsWindow::accept);
  connect(cancel, &QPushButton::clicked, this, &SettingsWindow::reject);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  layout->addLayout(row);
}

QCheckBox* SettingsWindow::BoundCheck(const QString& object_name, const QString& text,
                                      bool CustomizerSettings::*field) {
  auto* box = new QCheckBox(text, this);
  box->setObjectName(object_name);
  // Shown before connecting, so the initial state writes nothing.
  box->setChecked(working().*field);
  connect(box, &QCheckBox::toggled, this, [this, field](bool on) { working().*field = on; });
  return box;
}

void SettingsWindow::accept() {
  // A failed check keeps the window open with its edits, and nothing is committed.
  if (!CheckEntries()) return;
  copies_.Commit();
  QDialog::accept();
}

void SettingsWindow::reject() {
  copies_.Revert();
  QDialog::reject();
}

void SettingsWindow::Warn(const QString& text, const QString& title) {
  AppDialogs().Message(this, {text, MessageIcon::Exclamation, MessageButtons::Ok, title});
}

void SettingsWindow::CentreOnScreen() {
  adjustSize();
  // Falls back to the primary screen; with neither, the window stays where it is.
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect frame = frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  move(frame.topLeft());
}

}  // namespace kelmarin
