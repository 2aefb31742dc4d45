// An installation, one step at a time, so that the window can post each
// step and stay responsive, and the clean-up of the distribution folder.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "setup_file.h"
#include "setup_places.h"

namespace kelsetup {

// Shows one message to the user (the window) or records it (a test).
using Tell = std::function<void(const QString&)>;

struct LauncherChoices {
  bool start_menu = true;
  bool desktop = false;
  bool all_users = false;
};

struct InstallJob {
  SetupFile setup;
  QString installer;  // the installer's full path; its folder holds the sources
  Places places;
  QString folder;  // the installation folder, with a trailing "/"
  LauncherChoices choices;
};

// One file of an installation, in copy order: the installer, its settings
// file, then the entries of the settings file.
struct CopyItem {
  QString source;       // full path; empty: the target is deleted instead
  QString target;       // full path
  bool shared = false;  // a "w!" or "s!" destination: kept at removal and clean-up
};
std::vector<CopyItem> CopyItems(const InstallJob& job);

// Steps 0 .. LastStep: 0 makes the folder, then one step per copy item, and
// the last makes the launchers and the uninstall entry.
int LastStep(const InstallJob& job);
// Runs one step; false when it failed (after telling why). The run goes on.
bool RunInstallStep(const InstallJob& job, int step, const Tell& tell);

// Deletes the sources of the entries (last to first, shared ones kept), the
// settings file and the installer from the distribution folder. A source
// that is itself the installed file (installed from the installation
// folder) stays.
void CleanUpDistribution(const InstallJob& job);

// What the folder page checks before it lets the user go on. Empty when the
// folder can be used; otherwise the message. `folder` gets a trailing "/".
QString CheckFolder(QString& folder);
// The free-space question, or empty when at least 100 MiB are free.
QString FreeSpaceQuestion(qint64 free_bytes);

// The text of a launcher file: the target of `entry` in `folder`.
QString LauncherText(const LauncherEntry& entry, const QString& folder);
// Where the launchers of a job go: the folders and the entries for each.
struct LauncherPlace {
  QString folder;
  std::vector<LauncherEntry> entries;
};
std::vector<LauncherPlace> LauncherPlaces(const InstallJob& job);

// The menu's sub-folder of a product's group (the title, as one name).
QString GroupFolder(const QString& menu, const QString& title);

// The uninstall command of an installation.
QString UninstallString(const QString& folder, const QString& installer);

// True when a running process executes this file (the in-use check: the
// file itself could be replaced or deleted on this system).
bool IsRunningProgram(const QString& path);

}  // namespace kelsetup
