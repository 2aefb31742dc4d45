/*
 * Runs a batch from the windows. The constructor builds the host that answers the run's questions
 * and the BatchRun over it. Run shows the progress window and may start a Prefetcher, then runs
 * the batch on a QThread while a local event loop keeps the window thread serving the host.
 * Afterwards it stores what the run remembers, shows the log and restores the title. StopForExit
 * flags the host, aborts the run and waits for the worker through another event loop.
 */
#include "window_run.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QWidget>

#include "batch/prefetch.h"
#include "batch/settings_store.h"
#include "batch_progress_window.h"
#include "run_progress.h"
#include "status_line.h"
#include "widgets/dialogs.h"
#include "widgets/run_log_window.h"
#include "window_run_host.h"

namespace kelmarin {

WindowRun::WindowRun(RunSettings settings, std::vector<RunEntry> entries, WindowRunSetup setup)
    : entries_(std::move(entries)), setup_(std::move(setup)), settings_(std::move(settings)) {
  host_ = std::make_unique<WindowRunHost>(*setup_.progress, *setup_.dialogs, setup_.main_window);
  host_->set_upright(settings_.photo.auto_orient);
  run_ = std::make_unique<BatchRun>(settings_, *host_);
}

WindowRun::~WindowRun() = default;

int64_t WindowRun::saved() const { return run_->saved(); }

RunResult WindowRun::Run() {
  running_ = true;
  // The windows may go away while the event loop runs, so the end steps check these guards.
  QPointer<QWidget> main = setup_.main_window;
  QPointer<BatchProgressWindow> progress = setup_.progress;
  progress->Attach(run_.get());
  const QMetaObject::Connection title = QObject::connect(
      progress, &BatchProgressWindow::MainTitleChanged, progress, [main](const QString& text) {
        if (main) main->setWindowTitle(text);
      });
  progress->show();
  progress->raise();
  if (setup_.on_begin) setup_.on_begin();

  // Two pictures at once, as kelbatch does: both cores busy within the memory
  // of three decoded pictures.
  const int jobs = setup_.jobs > 0 ? setup_.jobs : std::min(2, QThread::idealThreadCount());
  std::unique_ptr<Prefetcher> prefetch;
  // Prefetching needs two workers and two pictures; the run takes each prepared picture by its
  // entry index.
  if (jobs > 1 && entries_.size() > 1) {
    prefetch = std::make_unique<Prefetcher>(settings_, entries_, jobs, true, run_->spare_blocks());
    run_->set_prepared([&prefetch](size_t index) { return prefetch->Take(index); });
    // The workers drop what they do while an abort waits for its answer.
    prefetch->set_stop_check([this] { return run_->cancel_flag() == 1 || host_->exiting(); });
  }

  RunResult result;
  QEventLoop wait;
  // The worker writes result by reference; it is read only after the thread has finished and wait
  // returned.
  QThread* worker = QThread::create([this, &result] { result = run_->Run(entries_); });
  QObject::connect(worker, &QThread::finished, &wait, &QEventLoop::quit);
  worker_ = worker;
  worker->start();
  // Window events, the host's blocking questions included, keep being handled here until the
  // worker ends.
  wait.exec();
  worker->wait();
  worker_ = nullptr;
  delete worker;
  // Both steps come after the worker ended, so no Take can reach a destroyed prefetcher.
  prefetch.reset();
  run_->set_prepared({});
  if (setup_.store) {
    RememberAfterRun(*setup_.store, result);
    setup_.store->Flush();
  }

  // The end of the run.
  QObject::disconnect(title);
  if (main) main->setWindowTitle(FinishedTitle(int64_t(entries_.size()), result.status));
  // None of the log, status or on_end steps run while the program is exiting.
  if (setup_.show_log && !host_->exiting() && main)
    RunLogWindow::Show(result.summary, result.log, setup_.save_folder, *setup_.dialogs, main);
  if (main) main->setWindowTitle(kProgramTitle);
  if (setup_.on_status && !host_->exiting()) setup_.on_status(int(Status::BatchDone));
  if (progress) {
    progress->Attach(nullptr);
    progress->hide();
  }
  running_ = false;
  if (setup_.on_end && !host_->exiting()) setup_.on_end();
  return result;
}

void WindowRun::StopForExit() {
  // The host is flagged before the abort, so questions the stopping run still asks get their
  // exiting answers instead of dialogs.
  host_->StopForExit();
  run_->Abort();
  if (!worker_) return;
  // The questions the worker still sends are answered here, unasked.
  QEventLoop wait;
  QObject::connect(worker_, &QThread::finished, &wait, &QEventLoop::quit);
  // A finished worker would never signal again, so the loop only runs while the worker is still
  // going.
  if (!worker_->isFinished()) wait.exec();
}

}  // namespace kelmarin
