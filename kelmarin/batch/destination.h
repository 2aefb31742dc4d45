// Choosing where a run writes: the folder dialog with its new-folder and
// same-folder buttons, and the two small dialogs behind them. The dialogs
// themselves belong to the programs; this is the logic between them.
#pragma once

#include <QString>
#include <optional>

#include "chooser_answers.h"

namespace kelmarin {

class SettingsStore;
struct ProgramSettings;
struct StartFolders;
struct Folders;

// What a run needs to know about its destination.
struct Destination {
  bool same_folder = false;  // fSameFolderSave
  QString new_folder_name;   // SaveFolderName: a folder inside each source folder
  QString fixed_folder;      // with a trailing separator
};

// The dialogs, answered by the program's windows or by a test script.
class DestinationDialogs {
 public:
  virtual ~DestinationDialogs() = default;
  struct FolderAnswer {
    int result = kFolderCancelled;  // or kFolderChosen, kFolderNewButton, kFolderSameButton
    QString folder;                 // chosen, or shown when a button was pressed
  };
  // OpenDirDialog with the prompt and its two extra buttons.
  virtual FolderAnswer FolderDialog(const QString& start, const QString& prompt) = 0;
  // MakeDirForm on location: the typed name, or nullopt for キャンセル. Called
  // again after a refused name, with the message to show.
  virtual std::optional<QString> NewFolderName(const QString& location, const QString& message) = 0;
  // SFSForm: whether a new folder is made and its name, or nullopt for
  // キャンセル. message is set when the previous answer was refused.
  struct SameFolderAnswer {
    bool create = false;
    QString name;
  };
  virtual std::optional<SameFolderAnswer> SameFolder(bool create, const QString& name,
                                                     const QString& message) = 0;
};

// The start folder of the destination dialog for SF_Mode, without its
// trailing separator unless it is the root.
QString DestinationStartFolder(int sf_mode, const StartFolders& start, const Folders& folders);

// Runs the dialogs until a destination is accepted (its fields filled, the
// last save folder and the SFS keys updated) or the user cancels (nullopt).
std::optional<Destination> ChooseDestination(DestinationDialogs& dialogs, const QString& start,
                                             SettingsStore& store, QString* last_save_folder);

// Makes location + name for the new-folder dialog. Returns the new folder,
// or the message to show (the dialog stays).
struct MadeFolder {
  QString folder;
  QString message;
};
MadeFolder MakeNewFolder(const QString& location, const QString& name);

}  // namespace kelmarin
