// The installation wizard: the folder page, the launcher page and the
// copying page.
#pragma once

#include <QWizard>
#include <functional>

#include "install_steps.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;

namespace kelmarin {
class Dialogs;
}

namespace kelsetup {

// What happens outside the window once the user presses Finish; the
// program starts things, a test records them.
struct FinishActions {
  std::function<void(const QString& program, const QString& folder)> start;
  std::function<void(const QString& document, const QString& folder)> open;
  // Free space of the file system that holds a path.
  std::function<qint64(const QString& path)> free_space;
};
FinishActions SystemFinishActions();

class SetupWizard : public QWizard {
  Q_OBJECT
 public:
  enum PageId { kFolderPage = 100, kLauncherPage = 107, kCopyPage = 103 };

  SetupWizard(InstallJob job, kelmarin::Dialogs& dialogs, FinishActions actions,
              QWidget* parent = nullptr);

  const InstallJob& job() const { return job_; }
  bool copying_done() const { return done_; }
  bool copying_failed() const { return failed_; }

  void done(int result) override;

 private:
  class FolderPage;
  class LauncherPage;
  class CopyPage;
  friend class FolderPage;
  friend class LauncherPage;
  friend class CopyPage;

  void RunStep(int step);
  void Tell(const QString& text);

  InstallJob job_;
  kelmarin::Dialogs& dialogs_;
  FinishActions actions_;
  CopyPage* copy_page_ = nullptr;
  bool done_ = false;
  bool failed_ = false;
};

}  // namespace kelsetup
