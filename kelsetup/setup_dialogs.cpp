/*
 * Implements the dialog interface with plain Qt widgets. Messages map their icon and buttons onto
 * a QMessageBox, the folder browser uses Qt's directory chooser, and modal dialogs and menus go
 * through the shared modal helpers.
 */
#include "setup_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

#include "widgets/modal_exec.h"

namespace kelsetup {

using kelmarin::Answer;
using kelmarin::MessageButtons;
using kelmarin::MessageIcon;

Answer SetupDialogs::Message(QWidget* parent, const kelmarin::MessageRequest& r) {
  // Any icon value not named here shows no icon.
  const QMessageBox::Icon icon = r.icon == MessageIcon::Question      ? QMessageBox::Question
                                 : r.icon == MessageIcon::Critical    ? QMessageBox::Critical
                                 : r.icon == MessageIcon::Exclamation ? QMessageBox::Warning
                                 : r.icon == MessageIcon::Information ? QMessageBox::Information
                                                                      : QMessageBox::NoIcon;
  // CRLF line breaks in the text are reduced to plain newlines.
  QMessageBox box(icon, r.title,
                  QString(r.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                  QMessageBox::NoButton, parent);
  switch (r.buttons) {
    case MessageButtons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case MessageButtons::OkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    case MessageButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
    case MessageButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  // Closing with Escape or the title bar, or pressing any unmapped button, reads as Cancel.
  switch (box.exec()) {
    case QMessageBox::Ok:
      return Answer::Ok;
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    default:
      return Answer::Cancel;
  }
}

kelmarin::FolderDialogResult SetupDialogs::FolderDialog(QWidget* parent, const QString& folder,
                                                        const QString& title, bool) {
  // Starts at the file system root, as the browser starts at the drive's.
  const QString chosen = QFileDialog::getExistingDirectory(
      parent, title, folder.isEmpty() ? QStringLiteral("/") : folder, QFileDialog::ShowDirsOnly);
  if (chosen.isEmpty()) return {};
  // A cancelled chooser gives the empty result; a chosen folder comes back with a trailing slash
  // and -1 as the first field. The last parameter is ignored.
  return {-1, chosen.endsWith(u'/') ? chosen : chosen + u'/'};
}

int SetupDialogs::RunDialog(QDialog& dialog, QWidget* main_window) {
  return kelmarin::RunModalDialog(dialog, main_window);
}

QAction* SetupDialogs::RunMenu(QMenu& menu, QPoint at) { return kelmarin::RunModalMenu(menu, at); }

}  // namespace kelsetup
