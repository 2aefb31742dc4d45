// A batch run started from the windows: the progress window shown, the run
// on a worker thread (with the prefetching workers kelbatch uses) while the
// window thread answers its questions and keeps the windows alive, then the
// end of the run with the run log window.
#pragma once

#include <QPointer>
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "batch/batch_run.h"

class QThread;
class QWidget;

namespace kelmarin {

class BatchProgressWindow;
class Dialogs;
class SettingsStore;
class WindowRunHost;

struct WindowRunSetup {
  QWidget* main_window = nullptr;           // owns the dialogs; its title shows the count
  BatchProgressWindow* progress = nullptr;  // placed by the caller, shown during the run
  Dialogs* dialogs = nullptr;
  SettingsStore* store = nullptr;  // takes what the run remembers (ModeNo); may be null
  QString save_folder;             // where the log's save dialog starts (SaveDir)
  int jobs = 0;                    // prefetching workers; 0 as kelbatch chooses
  bool show_log = true;            // the run log window at the end
  // The steps of the run the main window takes: before the first picture
  // (hide the file list, disable the batch form and the open button,
  // AppMode 2) and after the log window closed (the reverse, AppMode 1).
  std::function<void()> on_begin, on_end;
  // Status line messages (1010 at the end).
  std::function<void(int)> on_status;
};

class WindowRun {
 public:
  WindowRun(RunSettings settings, std::vector<RunEntry> entries, WindowRunSetup setup);
  ~WindowRun();

  // Ren_Zanto with its end: returns once the run log window has closed.
  // The window events flow meanwhile.
  RunResult Run();

  bool running() const { return running_; }
  // PicCount so far, also while the run goes on (the exit question says it).
  int64_t saved() const;
  // The program is ending: the run stops at its next check point without
  // asking, keeps what it saved and shows no log; returns once it stopped.
  void StopForExit();

  BatchRun& batch_run() { return *run_; }
  WindowRunHost& host() { return *host_; }

 private:
  std::vector<RunEntry> entries_;
  WindowRunSetup setup_;
  RunSettings settings_;
  std::unique_ptr<WindowRunHost> host_;
  std::unique_ptr<BatchRun> run_;
  bool running_ = false;
  QPointer<QThread> worker_;
};

}  // namespace kelmarin
