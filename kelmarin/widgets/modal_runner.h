// How the batch run's windows show their modal dialogs: exec() in the
// programs, or, while the main window is minimised, modeless with the main
// window disabled until a button closes the dialog (a minimised owner would
// hide a modal dialog and hang the run). Tests put a script in its place, so
// no test ever waits on a real modal dialog.
#pragma once

#include <QDialog>
#include <functional>

class QWidget;

namespace kelmarin {

// Shows dialog and returns its result (QDialog::Accepted, Rejected or the
// code given to done()). main_window: the window whose minimised state
// decides the form; null for plain exec().
int RunModal(QDialog& dialog, QWidget* main_window = nullptr);

// A script that answers the dialog (clicks its buttons, fills its boxes) and
// returns its result. An empty runner restores the real one.
using ModalRunner = std::function<int(QDialog&)>;
void SetModalRunner(ModalRunner runner);

// Sets a runner for the life of the object (tests).
class ScopedModalRunner {
 public:
  explicit ScopedModalRunner(ModalRunner runner) { SetModalRunner(std::move(runner)); }
  ~ScopedModalRunner() { SetModalRunner({}); }
  ScopedModalRunner(const ScopedModalRunner&) = delete;
  ScopedModalRunner& operator=(const ScopedModalRunner&) = delete;
};

// A dialog that comes up centred on the screen rather than over its owner,
// as the run's dialogs do.
class ScreenCentredDialog : public QDialog {
  Q_OBJECT
 public:
  using QDialog::QDialog;

 protected:
  void showEvent(QShowEvent* event) override;
};

// Whether the window is minimised, itself or through the window it sits in.
bool IsMinimised(const QWidget* window);

}  // namespace kelmarin
