// The run's questions on a terminal: asked with the system's own texts when
// there is one, answered with the safe choice (skip, or a numbered name) and
// reported when there is none. Progress goes to stderr.
#pragma once

#include <QString>
#include <cstdio>

#include "batch/batch_run.h"

namespace kelmarin {

class TerminalHost : public RunHost {
 public:
  TerminalHost(bool interactive, bool show_progress, std::FILE* in = stdin,
               std::FILE* out = stderr);

  SmallAnswer AskSmallPicture(const QString& path) override;
  FailureAnswer AskFailure(const QString& message) override;
  OverwriteAnswer AskOverwrite(const OverwriteQuestion& question) override;
  AbortAnswer AskAbort() override;
  void Notice(const QString& text) override;
  void StepLabel(const QString& text) override;
  void Progress(int64_t done, int64_t total) override;
  void ProcessEvents() override;
  void WaitWhilePaused() override;
  bool LoadWithSystem(const QString& path, DibImage& out) override;

  // Clears the progress bar at the end of the run.
  void Finish() { ClearBar(); }

  // Called from the run loop: an interrupt from the keyboard asks for an abort.
  void set_run(BatchRun* run) { run_ = run; }

 private:
  // Shows the choices and reads a line; returns the chosen key (lower case),
  // or fallback when input ends.
  QString Choose(const QString& question, const QStringList& choices, const QString& fallback);
  void Say(const QString& text);
  void ClearBar();

  bool interactive_;
  bool progress_;
  std::FILE* in_;
  std::FILE* out_;
  BatchRun* run_ = nullptr;
  QString label_;
  int64_t done_ = 0, total_ = 1;
  bool bar_shown_ = false;
};

// Text as it may go to a terminal: control characters (C0 but the line break,
// DEL and C1), which a file name may hold, are shown as \xNN or \uNNNN
// instead of moving the cursor or colouring the screen.
QString TerminalText(const QString& text);

// Set by SIGINT, SIGTERM and SIGHUP; the host turns it into an abort at the
// next check point. A second one before that ends the process at once with
// status 2.
void InstallInterruptHandler();
// Whether an interrupt has come that the run has not taken up yet.
bool InterruptPending();

}  // namespace kelmarin
