/*
 * Checks the start entries in order. The size table comes first, and its message, row and field
 * are passed through. Unless the omit tick names the folder, either the subfolder name or the
 * fixed folder's existence is checked next, and focus goes to the destination box.
 */
#include "start_check.h"

#include "batch/paths.h"

namespace kelmarin {

StartCheck CheckStart(const StartEntries& e) {
  const SizeTableCheck table =
      CheckSizeTable(e.text_before, e.omit_destination, e.folder_text, e.rows);
  if (!table.table) return {std::nullopt, table.message, table.row, table.field, false};
  if (e.omit_destination) return {table.table, {}, -1, -1, false};
  if (e.subfolder) {
    // A folder inside the source folder, never the one above it.
    const QString& name = e.subfolder_name;
    if (!Chk_FileName(name) || name == QStringLiteral(".") || name == QStringLiteral(".."))
      return {
          std::nullopt,
          QStringLiteral("ファイル名に使えない文字が入力されています。\n") + ForbiddenCharsLine(),
          -1, -1, true};
  } else if (!FolderExists(e.fixed_folder)) {
    return {std::nullopt, QStringLiteral("指定されたパスが見つかりません。"), -1, -1, true};
  }
  return {table.table, {}, -1, -1, false};
}

}  // namespace kelmarin
