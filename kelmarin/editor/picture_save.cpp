/*
 * Saves the open picture to a file picked in a file dialog. AskSavePath builds the dialog request
 * from the program settings, adds the chosen filter's extension, and asks before replacing an
 * existing file. SavePicture calls it, then writes a BMP directly or runs the JPEG save window
 * inside a temporary work folder. On success the format and the file's folder are written back
 * into the settings, so the next dialog starts from them. The status callback moves through stages
 * around each step, and both ways out end on Status::Resized.
 */
#include "picture_save.h"

#include <QFileInfo>

#include "batch/debug_log.h"
#include "batch/folders.h"
#include "batch/jpeg_output.h"
#include "batch/settings.h"
#include "jpeg_save_window.h"
#include "picture_origin.h"
#include "save_names.h"
#include "widgets/dialogs.h"
#include "zanto.hpp"

namespace kelmarin {

QString AskSavePath(const PictureSave& save) {
  Dbg().In(QStringLiteral("ShowSaveComDlg"));
  ProgramSettings& s = *save.settings;
  FileDialogRequest r;
  r.mode = 1;
  r.filter_descriptions = {QStringLiteral("ビットマップイメージ(*.bmp)"),
                           QStringLiteral("JPEG/JFIF (*.jpg)")};
  r.filter_patterns = {QStringLiteral("*.bmp"), QStringLiteral("*.jpg")};
  // Only 1 (BMP) and 2 (JPEG) match the two filters, and any other stored format falls back to the
  // JPEG filter.
  r.filter_index = s.save_format == 1 || s.save_format == 2 ? s.save_format : 2;
  r.type = s.extended_file_dialog ? 1 : 3;
  r.initial_folder = ResolveStartFolders(s, *save.folders).save;
  // A name is proposed only when this setting is exactly 1; otherwise the dialog opens with no
  // file name.
  if (s.propose_save_name == 1)
    r.file_name = ProposedSaveName(save.shown_path, s.name_prefix, s.prefix_after_name);
  r.log_path = Dbg().path();
  r.centre = s.centre_file_dialog != 0;
  const FileDialogResult result = save.dialogs->FileDialog(save.parent, r);
  // An empty path counts as a cancel even when the dialog reports success.
  if (result.code == kFileCancelled || result.path.isEmpty()) {
    Dbg().Out(QStringLiteral("ShowSaveComDlg"), QStringLiteral("cancel"));
    return {};
  }
  // The chosen filter decides the extension, so the overwrite check below runs on the final name
  // and not on the typed one.
  const QString path = PathWithExtension(result.path, result.filter_index);
  if (QFileInfo::exists(path)) {
    const Answer a = save.dialogs->Message(
        save.parent,
        {path + QStringLiteral("\r\nこのファイルは既に存在します。\r\n\r\n上書きしますか？"),
         MessageIcon::Exclamation, MessageButtons::YesNo,
         QStringLiteral("ファイル名を付けて保存")});
    // Any answer but Yes, including closing the box, cancels the whole save.
    if (a != Answer::Yes) {
      Dbg().Out(QStringLiteral("ShowSaveComDlg"), QStringLiteral("cancel"));
      return {};
    }
  }
  Dbg().Out(QStringLiteral("ShowSaveComDlg"), QStringLiteral("FileSave"));
  return path;
}

bool SavePicture(const PictureSave& save) {
  const DibImage& picture = *save.picture;
  save.status(Status::SourceFile);
  const QString path = AskSavePath(save);
  if (path.isEmpty()) {
    save.status(Status::Resized);
    return false;
  }
  ProgramSettings& s = *save.settings;
  // The BMP writer takes a UTF-8 byte path, and this local keeps the bytes alive for the call.
  const QByteArray name = path.toUtf8();
  bool saved = false;
  // The final path's extension decides the format.
  if (!SavesAsJpeg(path)) {
    save.status(Status::Saving);
    saved = SaveBMP(name.constData(), picture.header(), picture.pixels()) == zanto::kDone;
    if (saved) {
      if (s.tell_save_done)
        save.dialogs->Message(save.parent, {QStringLiteral("画像の保存が完了しました。"),
                                            MessageIcon::Information, MessageButtons::Ok});
      // Kept so the next save dialog preselects the BMP filter (see AskSavePath).
      s.save_format = 1;
    } else {
      save.dialogs->Message(save.parent,
                            {QStringLiteral("画像の保存処理中にエラーが発生しました。"),
                             MessageIcon::Critical, MessageButtons::Ok});
    }
  } else {
    save.status(Status::JpegOptions);
    // The work folder lasts only as long as the dialog and is removed right after it returns,
    // whatever the outcome.
    const QString work = MakeWorkFolder(save.folders->DataFolder);
    JpegSaveWindow dialog(save.parent, picture, path, *save.origin, *save.store, *save.dialogs,
                          work);
    // The window's integer codes are cast straight to Status; capturing save by reference holds
    // because the dialog has finished before this function returns.
    dialog.set_on_status([&save](int n) { save.status(Status(n)); });
    save.dialogs->RunDialog(dialog, nullptr);
    RemoveWorkFolder(work);
    saved = dialog.saved();
    if (saved) s.save_format = 2;
  }
  // Only a successful save moves the remembered folder, which is stored with a trailing slash.
  if (saved) s.last_save_folder = QFileInfo(path).absolutePath() + u'/';
  save.status(Status::Resized);
  return saved;
}

}  // namespace kelmarin
