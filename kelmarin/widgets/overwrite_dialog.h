// The overwrite dialog OverWriteMsg "ファイルの上書きの確認": a run's target
// already exists. Shows the existing file beside the new picture and answers
// with the run's overwrite choices. Shared by the batch run and the
// multi-size program.
#pragma once

#include <QImage>

#include "batch/batch_run.h"
#include "batch/load_picture.h"
#include "screen_centred_dialog.h"

class QLabel;

namespace kelmarin {

class Dialogs;

// What the dialog shows.
struct OverwriteFacts {
  QString target;       // full path of the existing file
  QString output_name;  // proposed for "別の名前を付けて保存"
  QImage existing;      // its thumbnail, 80 x 80 in a white frame; null when unreadable
  QString existing_text;
  QImage new_picture;  // the picture about to be written, any size; null when not at hand
  int32_t new_width = 0, new_height = 0;
};

// "ピクセル数：" size text, "ファイルサイズ：12,345byte" and "更新日時：" of the
// file, on three lines.
QString ExistingFileText(const QString& path);
// "ピクセル数：(640x480x24)".
QString NewPictureText(int32_t width, int32_t height);
// The facts of the question: the existing file read from disk.
OverwriteFacts GatherOverwriteFacts(const OverwriteQuestion& question, const QImage& new_picture,
                                    const SystemLoader& system_loader = {}, bool upright = false);

class OverwriteDialog : public ScreenCentredDialog {
  Q_OBJECT
 public:
  // Buttons, top to bottom: OverwriteAllButton, OverwriteButton,
  // RenameButton (default), SkipButton, SkipAllButton, StopButton.
  OverwriteDialog(const OverwriteFacts& facts, Dialogs& dialogs, QWidget* parent = nullptr);

  // The button pressed, with the typed name for Rename.
  const OverwriteAnswer& answer() const { return answer_; }

  // There is no way out but the buttons.
  void reject() override {}

 private:
  void Choose(OverwriteAnswer::Button button);
  void AskName();

  QString output_name_;
  Dialogs& dialogs_;
  OverwriteAnswer answer_;
};

}  // namespace kelmarin
