// What a run of the installer does, from its command line.
#pragma once

#include <QString>
#include <QStringList>

#include "setup_file.h"
#include "setup_places.h"

namespace kelsetup {

enum class Mode { Install, RemovalRequest, RemovalWorker };

struct Command {
  Mode mode = Mode::Install;
  QString installer;  // the worker: the installed installer it removes
};

// "r" (or "/r", any case) asks for removal; "x" and a path, as two
// arguments or one, runs the worker; anything else installs.
Command ParseCommand(const QStringList& args);

// The folder the wizard proposes: that of an earlier installation of this
// Folder when its uninstall entry exists, else the default one.
QString ProposedFolder(const SetupFile& setup, const Places& places);

}  // namespace kelsetup
