/*
 * Runs the folder dialog until it ends: a chosen folder is returned, the new-folder button opens
 * the new-folder dialog and then shows the folder dialog again, and any other answer gives
 * nothing.
 */
#include "folder_browse.h"

#include "batch/paths.h"

namespace kelmarin {

QString UpToNul(const QString& text) {
  const qsizetype nul = text.indexOf(QChar(0));
  return nul < 0 ? text : text.left(nul);
}

std::optional<QString> BrowseUserFolder(
    const QString& start, const std::function<FolderDialogResult(const QString&)>& ask,
    const std::function<QString(const QString&)>& make_folder) {
  QString from = start;
  for (;;) {
    const FolderDialogResult answer = ask(from);
    if (answer.code == kFolderChosen) return PutEnPath(UpToNul(answer.path));
    if (answer.code != kFolderNewButton) return std::nullopt;
    const QString shown = UpToNul(answer.path);
    const QString made = make_folder(shown);
    // When make_folder gives no folder, the dialog reopens at the location it was showing.
    from = made.isEmpty() ? shown : made;
  }
}

}  // namespace kelmarin
