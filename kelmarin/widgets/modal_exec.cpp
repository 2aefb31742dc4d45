#include "modal_exec.h"

#include <QDialog>
#include <QEventLoop>
#include <QMenu>
#include <QPointer>
#include <QWidget>

namespace kelmarin {
namespace {

// The modeless form: the main window disabled, the dialog shown on its own,
// and the caller waiting with the events flowing until a button closes it.
int ShowWhileMinimised(QDialog& dialog, QWidget* main_window) {
  QPointer<QWidget> main = main_window;
  main->setEnabled(false);
  dialog.setEnabled(true);  // a window of its own stays usable beside its disabled owner
  dialog.setWindowModality(Qt::NonModal);
  dialog.setResult(QDialog::Rejected);
  QEventLoop wait;
  const auto finished = QObject::connect(&dialog, &QDialog::finished, &wait, &QEventLoop::quit);
  dialog.show();
  dialog.raise();
  dialog.activateWindow();
  wait.exec(QEventLoop::DialogExec);
  QObject::disconnect(finished);
  if (main) main->setEnabled(true);
  return dialog.result();
}

}  // namespace

bool IsMinimised(const QWidget* window) {
  return window && window->window() && window->window()->isMinimized();
}

int RunModalDialog(QDialog& dialog, QWidget* main_window) {
  if (IsMinimised(main_window)) return ShowWhileMinimised(dialog, main_window->window());
  return dialog.exec();
}

QAction* RunModalMenu(QMenu& menu, QPoint at) { return menu.exec(at); }

}  // namespace kelmarin
