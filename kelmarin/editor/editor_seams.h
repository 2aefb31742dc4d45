// Where the main window hands over to the windows of the editor and the
// batch list. The frame works with its own plain versions until those
// windows fill them.
#pragma once

#include <QString>

#include "common/command_line.h"
#include "tool_table.h"

namespace kelmarin {

class SettingsStore;

// Which wording the save question takes.
enum class SaveQuestion { OpeningNew, Exiting };

class EditorSeams {
 public:
  virtual ~EditorSeams() = default;
  // OpenMotoPic: opens the path in the editor; false (the message shown, the
  // frame back in its empty state) when it could not.
  virtual bool OpenPicture(const QString& path) = 0;
  // QVT_StepA: shows the batch list of these folders and pictures.
  virtual void EnterBatchList(const GatheredItems& items) = 0;
  // Adds to the batch list shown (the open dialog's add mode).
  virtual void AddToBatchList(const GatheredItems&) {}
  // Unloads the batch list: back to editing with nothing open.
  virtual void CloseBatchList() {}
  // The picture part of CloseForm1: frees the picture, hides its windows.
  virtual void ClosePicture() {}
  // AskApplyPending: false when the user declined to go on.
  virtual bool AskApplyPending() { return true; }
  // AskSaveEdited: true when the caller must stop (Cancel).
  virtual bool AskSaveEdited(SaveQuestion) { return false; }
  // A batch run in progress and the pictures it has saved so far.
  virtual bool RunInProgress() const { return false; }
  virtual qint64 RunSavedCount() const { return 0; }
  // Stops the run after the user agreed to exit during it.
  virtual void StopRun() {}
  // A picture is open in the editor.
  virtual bool PictureOpen() const { return false; }
  // The clipboard holds a picture (the paste button).
  virtual bool ClipboardHasPicture() const { return false; }
  // A key of the editor's windows beyond the program buttons; true when
  // it was taken.
  virtual bool HandleShortcut(const Shortcut&) { return false; }
  // The program's settings were read (start-up, the customizer closed).
  virtual void SettingsRead() {}
  // Writes the settings the editor's windows keep in memory.
  virtual void StoreSettings(SettingsStore&) {}
};

}  // namespace kelmarin
