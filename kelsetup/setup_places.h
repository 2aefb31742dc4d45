// The folders an installation touches, and the store that keeps its
// uninstall entry.
#pragma once

#include <QString>
#include <optional>

namespace kelsetup {

struct Places {
  QString install_root;      // default installations go below it
  QString applications;      // launchers of the current user
  QString all_applications;  // launchers for every user; empty when not offered
  QString desktop;
  QString autostart;
  QString all_autostart;   // empty when not offered
  QString windows_folder;  // "w!" destinations
  QString system_folder;   // "s!" destinations
  QString store;           // the file that holds the uninstall entries
  QString settings_root;   // where the programs' settings stores live
};

// The places from HOME and the XDG variables; system-wide ones (/opt, the
// menu and autostart folders of every user) are also offered to root.
Places PlacesFor(bool system_wide);
// The places of whoever runs the installer.
Places SystemPlaces();

// The uninstall entry's name for a Folder value: each "\" becomes a space.
QString UninstallKey(const QString& folder);

struct UninstallEntry {
  QString display_name;
  QString uninstall_string;  // "\"" + folder + installer name + "\" /r"
};

std::optional<UninstallEntry> ReadUninstallEntry(const QString& store, const QString& key);
bool WriteUninstallEntry(const QString& store, const QString& key, const UninstallEntry& entry);
bool DeleteUninstallEntry(const QString& store, const QString& key);

// The installation folder an uninstall command names: the quoted path up to
// its last separator (a path holding spaces stays whole).
QString FolderOfUninstallString(const QString& command);

// The default installation folder: Folder below the install root, or, with a
// leading separator, below the file system root; with a trailing "/".
QString DefaultInstallFolder(const Places& places, const QString& folder);

// Deletes one settings key of the programs: the root, "Software", App and
// optionally a section, "\" separated (also with "VB and VBA Program
// Settings" after "Software"), names the settings store of App or one
// section of it. False for another root or a
// name that is not a plain folder name.
bool DeleteSettingsKey(const QString& settings_root, const QString& key);

}  // namespace kelsetup
