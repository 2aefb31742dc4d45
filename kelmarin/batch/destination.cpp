/*
 * Chooses a run's destination by looping on the folder dialog. A chosen folder ends the loop. The
 * new-folder button runs the name dialog until a folder is made or the user cancels, then reopens
 * the folder dialog there. The same-folder button runs the same-folder dialog, stores its SFS
 * keys, flushes the store and returns. Any other answer returns nullopt.
 */
#include "destination.h"

#include <QDir>
#include <QFileInfo>

#include "debug_log.h"
#include "folders.h"
#include "paths.h"
#include "settings.h"
#include "settings_store.h"

namespace kelmarin {
namespace {

const QString kPrompt = QStringLiteral("縮小した画像を保存するフォルダを指定して下さい。");

QString FolderNameMessage() {
  return QStringLiteral("フォルダ名に使えない文字が入力されました。\n") + ForbiddenCharsLine();
}

}  // namespace

QString DestinationStartFolder(int sf_mode, const StartFolders& start, const Folders& folders) {
  QString folder;
  // Mode 1 and any unknown value use the last save folder. Example: mode 3 starts in Documents.
  switch (sf_mode) {
    case 0:
      folder = start.open;
      break;
    case 2:
      folder = start.user_save;
      break;
    case 3:
      folder = folders.Documents;
      break;
    case 4:
      folder = folders.Pictures;
      break;
    default:
      folder = start.save;
      break;
  }
  return StripSeparator(folder);
}

MadeFolder MakeNewFolder(const QString& location, const QString& name) {
  // The name is checked before the location, so a bad name is reported even when the location is
  // gone.
  if (!Chk_FileName(name)) return {{}, FolderNameMessage()};
  const QString folder = PutEnPath(location) + name;
  Dbg().Line(QStringLiteral("MkDir ") + folder);
  if (!QFileInfo(location).isDir())
    return {{}, QStringLiteral("指定されたパスが、見つかりません。")};
  // An existing folder is refused without trying mkdir.
  if (QFileInfo::exists(folder) || !QDir().mkdir(folder))
    return {
        {},
        QStringLiteral(
            "指定されたフォルダが作成できませんでした。\n指定したフォルダが既に存在していないか、\n"
            "ドライブにディスクがセットされているか確認して下さい。")};
  Dbg().Line(QStringLiteral("フォルダ作成成功！"));
  return {folder, {}};
}

std::optional<Destination> ChooseDestination(DestinationDialogs& dialogs, const QString& start,
                                             SettingsStore& store, QString* last_save_folder) {
  QString from = start;
  for (;;) {
    Dbg().Line(QStringLiteral("「フォルダの参照」ダイアログ呼び出し　初期フォルダ：") + from);
    const DestinationDialogs::FolderAnswer a = dialogs.FolderDialog(from, kPrompt);
    if (a.result == kFolderChosen) {
      QString folder = a.folder;
      // Text from the first NUL character on is dropped: "abc\0xyz" becomes "abc".
      folder.truncate(folder.indexOf(QChar(0)) < 0 ? folder.size() : folder.indexOf(QChar(0)));
      folder = PutEnPath(folder);
      if (last_save_folder) *last_save_folder = folder;
      return Destination{false, {}, folder};
    }
    if (a.result == kFolderNewButton) {
      const QString current = a.folder;
      // The folder dialog reopens where the user was, even when no folder is made.
      from = current;
      // An empty or missing current folder skips the name dialog.
      if (!current.isEmpty() && FolderExists(current)) {
        QString message;
        for (;;) {
          const std::optional<QString> name = dialogs.NewFolderName(current, message);
          if (!name) break;
          const MadeFolder made = MakeNewFolder(current, *name);
          if (!made.folder.isEmpty()) {
            from = made.folder;
            break;
          }
          // The refusal message is passed to the next call of the name dialog.
          message = made.message;
        }
      }
      continue;
    }
    if (a.result == kFolderSameButton) {
      // Any stored value other than "0" turns creation on.
      bool create =
          ReadText(store, QStringLiteral("SFS-Create"), QStringLiteral("0")) != QStringLiteral("0");
      QString name = ReadText(store, QStringLiteral("SFS-Name"), QStringLiteral("resize"));
      QString message;
      for (;;) {
        const auto answer = dialogs.SameFolder(create, name, message);
        if (!answer) break;  // キャンセル: the folder dialog again
        // A bad name is shown again with the message. The name is only checked when a folder is to
        // be made.
        if (answer->create && !Chk_FileName(answer->name)) {
          create = answer->create;
          name = answer->name;
          message = FolderNameMessage();
          continue;
        }
        Destination d{true, {}, {}};
        if (answer->create) {
          // SFS-Name is written only when a folder is made; otherwise the stored name stays for
          // next time.
          d.new_folder_name = answer->name;
          WriteText(store, QStringLiteral("SFS-Name"), answer->name);
          WriteText(store, QStringLiteral("SFS-Create"), QStringLiteral("1"));
        } else {
          WriteText(store, QStringLiteral("SFS-Create"), QStringLiteral("0"));
        }
        // A confirmed dialog's values reach the file now, not only at exit.
        store.Flush();
        return d;
      }
      continue;
    }
    return std::nullopt;
  }
}

}  // namespace kelmarin
