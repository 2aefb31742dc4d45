#include "modal_runner.h"

#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace kelmarin {
namespace {

ModalRunner& Runner() {
  static ModalRunner runner;
  return runner;
}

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

void ScreenCentredDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  const QScreen* screen = this->screen();
  if (!screen) return;
  QRect frame = frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  move(frame.topLeft());
}

bool IsMinimised(const QWidget* window) {
  return window && window->window() && window->window()->isMinimized();
}

int RunModal(QDialog& dialog, QWidget* main_window) {
  if (Runner()) return Runner()(dialog);
  if (IsMinimised(main_window)) return ShowWhileMinimised(dialog, main_window->window());
  return dialog.exec();
}

void SetModalRunner(ModalRunner runner) { Runner() = std::move(runner); }

}  // namespace kelmarin
