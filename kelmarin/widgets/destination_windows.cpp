#include "destination_windows.h"

#include "dialogs.h"
#include "new_folder_dialog.h"
#include "same_folder_dialog.h"

namespace kelmarin {

DestinationDialogs::FolderAnswer WindowDestinationDialogs::FolderDialog(const QString& start,
                                                                        const QString& prompt) {
  const FolderDialogResult r = dialogs_.FolderDialog(parent_, start, prompt, true);
  return {r.code, r.path};
}

std::optional<QString> WindowDestinationDialogs::NewFolderName(const QString& location,
                                                               const QString& message) {
  if (!message.isEmpty())
    dialogs_.Message(parent_, {message, MessageIcon::Exclamation, MessageButtons::Ok});
  NewFolderDialog dialog(location, true, parent_);
  // Asked again after a refusal: the name as typed, to be mended.
  if (!message.isEmpty()) dialog.set_name(last_name_);
  if (dialogs_.RunDialog(dialog, nullptr) != QDialog::Accepted) return std::nullopt;
  last_name_ = dialog.name();
  return last_name_;
}

std::optional<DestinationDialogs::SameFolderAnswer> WindowDestinationDialogs::SameFolder(
    bool create, const QString& name, const QString& message) {
  // The dialog refuses a bad name itself; a message here comes from a check
  // after it.
  if (!message.isEmpty())
    dialogs_.Message(parent_, {message, MessageIcon::Exclamation, MessageButtons::Ok});
  SameFolderDialog dialog(create, name, dialogs_, parent_);
  if (dialogs_.RunDialog(dialog, nullptr) != QDialog::Accepted) return std::nullopt;
  return SameFolderAnswer{dialog.create(), dialog.name()};
}

}  // namespace kelmarin
