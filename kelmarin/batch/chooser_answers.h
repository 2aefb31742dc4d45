// What the library's file and folder choosers answer, by name.
#pragma once

#include <QString>

namespace kelmarin {

// The open dialog (OpenFileDialog).
inline constexpr int kFileCancelled = 0;
inline constexpr int kFileFolderButton = 100;  // a whole folder, by "フォルダごと指定(&A)"

// The folder chooser (OpenDirDialog).
inline constexpr int kFolderCancelled = 0;
inline constexpr int kFolderChosen = -1;
inline constexpr int kFolderNewButton = 100;
inline constexpr int kFolderSameButton = 101;

struct FolderDialogResult {
  int code = kFolderCancelled;
  QString path;
};

}  // namespace kelmarin
