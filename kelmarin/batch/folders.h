// The program's folders: its own, the user's documents and pictures folders,
// the per-user data folder and the numbered work folders of runs and saves.
// Every folder is kept with a trailing separator.
#pragma once

#include <QString>

namespace kelmarin {

struct ProgramSettings;

// Where the system says the folders are; an empty text means it could not say.
struct FolderLookup {
  QString app;  // the running program's folder
  QString documents;
  QString pictures;
  QString local_app_data;  // the per-user application data folder
};

// The lookups of this system: the program's folder and the XDG user folders.
FolderLookup SystemFolderLookup();

struct Folders {
  QString AppFolder;
  QString Documents;
  QString Pictures;
  QString DefaultFolder;
  QString DataFolder;
};

// Finds the folders, making "KESTRIN/Kelmarin/" under the application data
// folder with all its parents (a plain file in the way is removed). When it
// cannot be made, DataFolder is a folder of this user's own in the system's
// temporary folder, never AppFolder; empty only when even that fails.
Folders FindFolders(const FolderLookup& lookup);

// The open and save folders of the dialogs, each kept from its key only when
// it names an existing folder, else DefaultFolder.
struct StartFolders {
  QString open, user_open, save, user_save;
};
StartFolders ResolveStartFolders(const ProgramSettings& settings, const Folders& folders);

// Adds a trailing separator when there is none.
QString WithSeparator(const QString& folder);

// Makes the first DataFolder + n (n = 0, 1, ...) that does not exist yet and
// returns it with a trailing separator. When the data folder takes none, a
// private folder of the system's temporary folder; empty when that fails too.
// The folder holds a lock file that this process keeps locked until
// RemoveWorkFolder, so that other runs know it is in use.
QString MakeWorkFolder(const QString& data_folder);
// Deletes the work folder's scratch files, its lock and then the folder.
void RemoveWorkFolder(const QString& work_folder);
// Removes the numbered work folders of the data folder that earlier runs
// left behind: those whose lock no running process holds. Folders without
// the lock file and files other than the scratch files are left alone.
// Returns how many were removed.
int RemoveLeftWorkFolders(const QString& data_folder);
// The same for the private work folders made in the system's temporary
// folder when a data folder took none.
int RemoveLeftTemporaryWorkFolders();

}  // namespace kelmarin
