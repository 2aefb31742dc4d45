// Removal of an installation, as the worker copy runs it, and the start of
// that worker from the installed installer.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "install_steps.h"

namespace kelsetup {

struct RemovalResult {
  bool finished = false;  // false: the program could not be deleted; nothing after it was done
  QString text;           // the removal window's final text
  QStringList left;       // files of the folder that stay (not listed by the settings)
};

// Removes the installation whose installer is `installer` (in the
// installation folder): settings keys (unless the paired product stays),
// launchers, the listed files, help index files, empty folders, the
// uninstall entry and the menu group. Problems go to `tell`.
RemovalResult RemoveInstallation(const SetupFile& setup, const QString& installer,
                                 const Places& places, const Tell& tell);

// The removal question of "/r".
QString RemovalQuestion(const SetupFile& setup);

// Copies the installer into a private folder of its own and starts the copy
// with "x" and the installer's path. `start` runs a program with its
// arguments and working folder (no shell); false when it could not. The
// message to show when the worker could not be started, or empty.
using StartProgram =
    std::function<bool(const QString& program, const QStringList& args, const QString& folder)>;
QString StartRemovalWorker(const QString& installer, const StartProgram& start);

// The worker deletes its own copy and private folder once its window has
// closed; the program itself is gone from disk while it still runs.
void DeleteWorkerCopy(const QString& worker);
// True when `path` is a worker copy made by StartRemovalWorker.
bool IsWorkerCopy(const QString& path);

}  // namespace kelsetup
