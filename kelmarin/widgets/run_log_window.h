// The run log window RenLogForm: the summary of a finished run and its log,
// which the user can read, save to a text file and close.
#pragma once

#include "screen_centred_dialog.h"

class QLabel;
class QPlainTextEdit;

namespace kelmarin {

class Dialogs;

class RunLogWindow : public ScreenCentredDialog {
  Q_OBJECT
 public:
  // save_folder: where the save dialog starts (SaveDir). Controls:
  // SummaryLabel, LogText, SaveButton "ログを保存(&S)", CloseButton "閉じる".
  RunLogWindow(const QString& summary, const QString& log, const QString& save_folder,
               Dialogs& dialogs, QWidget* parent = nullptr);

  // Fills the window and shows it until "閉じる": modal, or modeless with the
  // main window disabled while that is minimised.
  static void Show(const QString& summary, const QString& log, const QString& save_folder,
                   Dialogs& dialogs, QWidget* main_window);

  // "ログを保存(&S)": asks for a file and writes the log into it. False when
  // cancelled or the file could not be written (the message says which).
  bool SaveLog();

 private:
  QString log_;
  QString save_folder_;
  Dialogs& dialogs_;
};

}  // namespace kelmarin
