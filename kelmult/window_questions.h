// The questions of a multi-size run as the window asks them: the shared
// small-picture and failure dialog in its multi-size form, the shared
// overwrite dialog, and the operation progress strip for the resizes.
#pragma once

#include "multi_size_run.h"

class QWidget;

namespace kelmarin {

class Dialogs;
class OperationProgress;

class WindowQuestions : public MultiSizeHost {
 public:
  // upright: existing files are shown stood upright by their orientation.
  WindowQuestions(Dialogs& dialogs, QWidget* window, OperationProgress& strip, bool upright)
      : dialogs_(dialogs), window_(window), strip_(strip), upright_(upright) {}

  SmallAnswer AskSmall(const QString& message) override;
  FailureAnswer AskFailure(const QString& message) override;
  OverwriteAnswer AskOverwrite(const OverwriteQuestion& question, const DibImage& picture) override;
  void Notice(const QString& text) override;
  void ProcessEvents() override;
  zanto_surface* Progress() override;

 private:
  Dialogs& dialogs_;
  QWidget* window_;
  OperationProgress& strip_;
  bool upright_;
};

// The toolkit's reader for the pictures the library leaves to the system.
bool LoadWithToolkit(const QString& path, DibImage& out);

}  // namespace kelmarin
