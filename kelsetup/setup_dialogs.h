// The installer's own Qt dialogs: its messages and the folder browser. The
// programs' dialogs need the image library, which the installer must not.
#pragma once

#include "widgets/dialogs.h"

namespace kelsetup {

class SetupDialogs : public kelmarin::Dialogs {
 public:
  kelmarin::Answer Message(QWidget* parent, const kelmarin::MessageRequest& request) override;
  kelmarin::FileDialogResult FileDialog(QWidget*, const kelmarin::FileDialogRequest&) override {
    return {};
  }
  kelmarin::FolderDialogResult FolderDialog(QWidget* parent, const QString& folder,
                                            const QString& title, bool second_button) override;
  std::optional<QString> InputText(QWidget*, const QString&, const QString&,
                                   const QString&) override {
    return std::nullopt;
  }
  int PopupChoice(QWidget*, const QString&, const QStringList&) override { return -1; }
  int RunDialog(QDialog& dialog, QWidget* main_window) override;
  QAction* RunMenu(QMenu& menu, QPoint at) override;
};

}  // namespace kelsetup
