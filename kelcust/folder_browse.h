// The "参照(&B)" button of the folders window: the folder dialog, and the
// new-folder dialog between two showings of it.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "batch/chooser_answers.h"

namespace kelmarin {

inline const QString kUserFolderPrompt =
    QStringLiteral("ユーザー指定のフォルダを選択して「OK」ボタンをクリックして下さい。");

// ask shows the folder dialog at a start folder; make_folder opens the
// new-folder dialog on a location and gives the folder it made, or the
// empty text. The chosen folder with a trailing separator, or nothing when
// the dialog was left another way.
std::optional<QString> BrowseUserFolder(
    const QString& start, const std::function<FolderDialogResult(const QString&)>& ask,
    const std::function<QString(const QString&)>& make_folder);

// The text up to its first NUL character: the dialogs' buffers may carry
// more after it.
QString UpToNul(const QString& text);

}  // namespace kelmarin
