// The questions of a batch run asked through the run's windows. The run goes
// on a worker thread; every question is carried to the window thread and
// waits there for its answer, and what the progress window shows is posted
// to it. Called on the window thread itself, the host asks directly and lets
// the window events flow at the run's check points.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <atomic>
#include <type_traits>

#include "batch/batch_run.h"

class QWidget;

namespace kelmarin {

class BatchProgressWindow;
class Dialogs;

class WindowRunHost : public QObject, public RunHost {
  Q_OBJECT
 public:
  // main_window owns the dialogs and decides their form while minimised.
  WindowRunHost(BatchProgressWindow& progress, Dialogs& dialogs, QWidget* main_window);

  SmallAnswer AskSmallPicture(const QString& path) override;
  FailureAnswer AskFailure(const QString& message) override;
  SmallAnswer AskSmallQuestion(const SmallQuestion& question) override;
  FailureAnswer AskFailureQuestion(const FailureQuestion& question) override;
  OverwriteAnswer AskOverwrite(const OverwriteQuestion& question) override;
  AbortAnswer AskAbort() override;
  void Notice(const QString& text) override;
  void Title(const QString& text) override;
  void StepLabel(const QString& text) override;
  void Progress(int64_t done, int64_t total) override;
  void ProcessEvents() override;
  void WaitWhilePaused() override;
  bool LoadWithSystem(const QString& path, DibImage& out) override;

  // The picture just made, for the progress window and the overwrite dialog.
  void Preview(const DibImage& picture) override;

  // Stands the thumbnails of existing files upright, as the run's pictures are.
  void set_upright(bool upright) { upright_ = upright; }

  // The program is ending: from now on every question takes its stopping
  // answer without being shown, and the abort question answers No (the
  // files saved so far stay).
  void StopForExit() { exiting_ = true; }
  bool exiting() const { return exiting_; }

 private:
  // Runs ask on the window thread and waits for its answer.
  template <typename F>
  auto OnWindowThread(F&& ask) -> std::invoke_result_t<F>;
  // Posts show to the window thread without waiting.
  template <typename F>
  void Post(F&& show);

  QPointer<BatchProgressWindow> progress_;
  Dialogs& dialogs_;
  QPointer<QWidget> main_;
  std::atomic<bool> exiting_{false};
  bool upright_ = false;
  bool probe_failure_shown_ = false;
  QImage last_picture_;  // on the window thread
};

}  // namespace kelmarin
