/*
 * Answers a batch run's questions and shows its updates on the window thread. Each question runs
 * its dialog through OnWindowThread, which calls directly on that thread and otherwise blocks the
 * worker until the answer comes back. Updates go through Post, queued without waiting. Once
 * exiting_ is set, each question answers at once without a dialog. last_picture_, set by Preview
 * and cleared by Title, hands the current picture's preview to the overwrite question.
 */
#include "window_run_host.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <thread>

#include "batch/prefetch.h"
#include "batch_progress_window.h"
#include "common/toolkit_picture.h"
#include "widgets/dialogs.h"
#include "widgets/dib_picture.h"
#include "widgets/overwrite_dialog.h"
#include "widgets/picture_problem_dialog.h"

namespace kelmarin {
namespace {

const QString kRotationFailed = QStringLiteral("切り出しに失敗");
const QString kProbeFailed = QStringLiteral("ファイルサイズの計算中にエラーが発生しました。");

// A pause is looked at this often; the run answers the buttons well within
// the 200 ms the user may wait.
constexpr std::chrono::milliseconds kPauseTick{20};

bool LoadWithToolkit(const QString& path, DibImage& out) {
  DibImage image;
  if (!ReadWithToolkit(path.toUtf8().constData(), image.header_slot(), image.pixels_slot()))
    return false;
  out = std::move(image);
  return true;
}

}  // namespace

WindowRunHost::WindowRunHost(BatchProgressWindow& progress, Dialogs& dialogs, QWidget* main_window)
    : progress_(&progress), dialogs_(dialogs), main_(main_window) {}

template <typename F>
auto WindowRunHost::OnWindowThread(F&& ask) -> std::invoke_result_t<F> {
  using R = std::invoke_result_t<F>;
  // On the window thread a blocking queued call would deadlock, so the question runs directly.
  if (QThread::currentThread() == thread()) return ask();
  // R must be default-constructible; the lambda fills it by reference, which stays valid because
  // the call blocks until it has run.
  R answer{};
  QMetaObject::invokeMethod(
      this, [&] { answer = ask(); }, Qt::BlockingQueuedConnection);
  return answer;
}

template <typename F>
void WindowRunHost::Post(F&& show) {
  if (QThread::currentThread() == thread()) {
    show();
    return;
  }
  // The worker goes on at once; each caller's lambda carries its own copies of what it shows.
  QMetaObject::invokeMethod(this, std::forward<F>(show), Qt::QueuedConnection);
}

SmallAnswer WindowRunHost::AskSmallPicture(const QString& path) { return AskSmallQuestion({path}); }

FailureAnswer WindowRunHost::AskFailure(const QString& message) {
  FailureQuestion q;
  q.message = message;
  return AskFailureQuestion(q);
}

SmallAnswer WindowRunHost::AskSmallQuestion(const SmallQuestion& q) {
  return OnWindowThread([&] {
    if (exiting_) return SmallAnswer{SmallAnswer::Stop, false};
    if (progress_) progress_->repaint();  // the picture box shows the current state first
    PictureProblemDialog dialog(
        SmallPictureFacts{q.path, q.source_width, q.source_height, q.target_width, q.target_height},
        main_);
    dialogs_.RunDialog(dialog, main_);
    return dialog.small_answer();
  });
}

FailureAnswer WindowRunHost::AskFailureQuestion(const FailureQuestion& q) {
  return OnWindowThread([&] {
    if (exiting_) return FailureAnswer::Stop;
    if (progress_) progress_->repaint();
    PictureProblemDialog dialog(q.message, main_);
    dialogs_.RunDialog(dialog, main_);
    return dialog.failure_answer();
  });
}

OverwriteAnswer WindowRunHost::AskOverwrite(const OverwriteQuestion& question) {
  return OnWindowThread([&] {
    if (exiting_) return OverwriteAnswer{OverwriteAnswer::Stop, {}};
    const OverwriteFacts facts =
        GatherOverwriteFacts(question, last_picture_, LoadWithToolkit, upright_);
    OverwriteDialog dialog(facts, dialogs_, main_);
    dialogs_.RunDialog(dialog, main_);
    return dialog.answer();
  });
}

AbortAnswer WindowRunHost::AskAbort() {
  return OnWindowThread([&] {
    if (exiting_) return AbortAnswer::No;
    const Answer a = dialogs_.Message(
        main_, {QStringLiteral(
                    "連続縮小処理を中断します。\n今回の処理で保存されたファイルを削除しますか？\n"
                    "※「キャンセル」で縮小処理を再開します。"),
                MessageIcon::Question, MessageButtons::YesNoCancel});
    // Any answer other than Yes or No resumes the run as Cancel.
    return a == Answer::Yes  ? AbortAnswer::Yes
           : a == Answer::No ? AbortAnswer::No
                             : AbortAnswer::Cancel;
  });
}

void WindowRunHost::Notice(const QString& text) {
  // The two notices the run's windows show; the others (a file left above
  // the size limit) are in the log.
  const bool rotation = text == kRotationFailed;
  // Only these two exact texts are shown; any other text returns before reaching the window
  // thread.
  if (!rotation && text != kProbeFailed) return;
  OnWindowThread([&] {
    // The lambda returns an int only to give OnWindowThread a value to carry back.
    if (exiting_) return 0;
    if (!rotation) {
      if (probe_failure_shown_) return 0;  // once a run
      probe_failure_shown_ = true;
    }
    dialogs_.Message(main_, {text, rotation ? MessageIcon::Exclamation : MessageIcon::Critical,
                             MessageButtons::Ok});
    return 0;
  });
}

void WindowRunHost::Title(const QString& text) {
  Post([this, text] {
    last_picture_ = {};  // a new picture: the last one is not its own
    if (progress_) progress_->SetTitle(text);
  });
}

void WindowRunHost::StepLabel(const QString& text) {
  Post([this, text] {
    if (progress_) progress_->SetStep(text);
  });
}

void WindowRunHost::Progress(int64_t done, int64_t total) {
  Post([this, done, total] {
    if (progress_) progress_->SetProgress(done, total);
  });
}

void WindowRunHost::Preview(const DibImage& picture) {
  // The copy is made on the calling thread and moved into the queued call that stores and shows
  // it.
  QImage copy = MiddleOf(picture, Prefetcher::kPreviewSide);
  Post([this, copy = std::move(copy)] {
    last_picture_ = copy;
    if (progress_) progress_->SetPreview(copy);
  });
}

void WindowRunHost::ProcessEvents() {
  // Only the window thread processes events here; on the worker this does nothing.
  if (QThread::currentThread() == thread()) QCoreApplication::processEvents();
}

void WindowRunHost::WaitWhilePaused() {
  // A paused run comes back every tick; only the window thread also processes events meanwhile.
  std::this_thread::sleep_for(kPauseTick);
  if (QThread::currentThread() == thread()) QCoreApplication::processEvents();
}

bool WindowRunHost::LoadWithSystem(const QString& path, DibImage& out) {
  return LoadWithToolkit(path, out);
}

}  // namespace kelmarin
