/*
 * Answers a multi-size run's questions through the window. Each Ask method builds the shared
 * dialog, runs it modally over the window through the dialogs object, and reads the answer from
 * the dialog once it has closed. Notices go out as critical OK messages, and progress is reported
 * on the strip's surface.
 */
#include "window_questions.h"

#include <QCoreApplication>

#include "common/toolkit_picture.h"
#include "widgets/dialogs.h"
#include "widgets/dib_picture.h"
#include "widgets/overwrite_dialog.h"
#include "widgets/picture_problem_dialog.h"
#include "widgets/progress_strip.h"

namespace kelmarin {

// Reads into a local image first, so `out` is left untouched when the toolkit read fails; only a
// complete image is moved in.
bool LoadWithToolkit(const QString& path, DibImage& out) {
  DibImage image;
  if (!ReadWithToolkit(path.toUtf8().constData(), image.header_slot(), image.pixels_slot()))
    return false;
  out = std::move(image);
  return true;
}

SmallAnswer WindowQuestions::AskSmall(const QString& message) {
  const auto dialog = PictureProblemDialog::ForMultiSize(PictureProblemDialog::Mode::SmallPicture,
                                                         message, window_);
  dialogs_.RunDialog(*dialog, window_);
  return dialog->small_answer();
}

FailureAnswer WindowQuestions::AskFailure(const QString& message) {
  const auto dialog =
      PictureProblemDialog::ForMultiSize(PictureProblemDialog::Mode::Failure, message, window_);
  dialogs_.RunDialog(*dialog, window_);
  return dialog->failure_answer();
}

OverwriteAnswer WindowQuestions::AskOverwrite(const OverwriteQuestion& question,
                                              const DibImage& picture) {
  // The dialog shrinks the new picture into its 80-pixel box: its middle
  // would show little of a large output, so the whole goes in.
  const OverwriteFacts facts =
      GatherOverwriteFacts(question, PictureOf(picture), LoadWithToolkit, upright_);
  // The facts are gathered before the dialog exists: LoadWithToolkit reads the existing file, and
  // `upright_` decides how it is shown.
  OverwriteDialog dialog(facts, dialogs_, window_);
  dialogs_.RunDialog(dialog, window_);
  return dialog.answer();
}

void WindowQuestions::Notice(const QString& text) {
  dialogs_.Message(window_, {text, MessageIcon::Critical, MessageButtons::Ok});
}

void WindowQuestions::ProcessEvents() { QCoreApplication::processEvents(); }

zanto_surface* WindowQuestions::Progress() { return strip_.surface(); }

}  // namespace kelmarin
