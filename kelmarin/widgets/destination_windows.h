// The destination dialogs of a run as the windows show them: the library's
// folder dialog with its new-folder and same-folder buttons, the new-folder
// dialog MakeDirForm and the same-folder dialog SFSForm.
#pragma once

#include "batch/destination.h"

class QWidget;

namespace kelmarin {

class Dialogs;

class WindowDestinationDialogs : public DestinationDialogs {
 public:
  // parent owns the dialogs (the main window).
  WindowDestinationDialogs(Dialogs& dialogs, QWidget* parent)
      : dialogs_(dialogs), parent_(parent) {}

  FolderAnswer FolderDialog(const QString& start, const QString& prompt) override;
  std::optional<QString> NewFolderName(const QString& location, const QString& message) override;
  std::optional<SameFolderAnswer> SameFolder(bool create, const QString& name,
                                             const QString& message) override;

 private:
  Dialogs& dialogs_;
  QWidget* parent_;
  QString last_name_;  // the new folder's name as last typed
};

}  // namespace kelmarin
