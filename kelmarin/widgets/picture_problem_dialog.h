// The small-picture and failure dialog CErrMsgForm: one window in two modes.
// In small-picture mode it asks how to treat a picture smaller than its
// target; in failure mode what to do after a step failed. Shared by the
// batch run and the multi-size program.
#pragma once

#include <QImage>
#include <memory>

#include "batch/batch_run.h"
#include "screen_centred_dialog.h"

class QCheckBox;

namespace kelmarin {

// What the small-picture mode shows; sizes of 0 are not known.
struct SmallPictureFacts {
  QString path;
  int32_t source_width = 0, source_height = 0;
  int32_t target_width = 0, target_height = 0;
};

// "[ path ] は、" and the two lines after it.
QString SmallPictureMessage(const QString& path);
// The line with the two sizes; empty when they are not known.
QString SmallPictureSizes(const SmallPictureFacts& facts);

class PictureProblemDialog : public ScreenCentredDialog {
  Q_OBJECT
 public:
  enum class Mode { Failure, SmallPicture };

  // Failure mode with the failure's message. Buttons: SkipButton,
  // SkipAllButton, StopButton.
  PictureProblemDialog(const QString& message, QWidget* parent = nullptr);
  // Small-picture mode. Buttons: EnlargeButton, MarginButton, KeepButton,
  // SkipButton, the tick AllCheck, StopButton.
  PictureProblemDialog(const SmallPictureFacts& facts, QWidget* parent = nullptr);
  // The multi-size program's form of a mode, with its own title and buttons
  // and message as the whole text. Failure: SkipButton, SkipAllButton,
  // StopButton. Small picture, top to bottom: EnlargeButton,
  // EnlargeAllButton, MarginButton, MarginAllButton, SkipButton,
  // SkipAllButton, StopButton; the "all" buttons answer with apply_to_all.
  static std::unique_ptr<PictureProblemDialog> ForMultiSize(Mode mode, const QString& message,
                                                            QWidget* parent = nullptr);

  Mode mode() const { return mode_; }
  // The answers; meaningful after a button closed the dialog.
  SmallAnswer small_answer() const { return small_; }
  FailureAnswer failure_answer() const { return failure_; }

  // Only the buttons close it.
  void reject() override {}

 private:
  PictureProblemDialog(Mode mode, const QString& message, QWidget* parent);
  void Build(const QString& message, const QString& sizes);
  void Small(SmallAnswer::Button button, bool all = false);
  void Failure(FailureAnswer answer);

  Mode mode_;
  bool multi_size_ = false;
  QCheckBox* all_ = nullptr;
  SmallAnswer small_;
  FailureAnswer failure_ = FailureAnswer::Skip;
};

}  // namespace kelmarin
