// The installer's settings file (kelsetup.inf beside the installer): what to
// install, where, and which launchers and settings belong to the product.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kelsetup {

// Where a file entry's destination lies.
enum class Destination { InstallFolder, WindowsFolder, SystemFolder };

struct FileEntry {
  QString source;       // relative to the distribution folder; empty: delete
  QString destination;  // relative to its folder, "/" separated
  Destination where = Destination::InstallFolder;
};

// A launcher: a caption, a target relative to the installation folder and
// its arguments.
struct LauncherEntry {
  QString caption;
  QString target;
  QString arguments;
};

struct SetupFile {
  QString title;
  QString folder;         // as written, "\" separated
  bool resident = false;  // TSR: the program starts with the session
  QString open;
  std::vector<FileEntry> files;  // Install 1 .. n
  std::vector<LauncherEntry> group;
  std::vector<LauncherEntry> desktop;
  QStringList reg_keys;
};

// The settings file of an installer: its path with ".inf" added.
QString SetupFilePath(const QString& installer_path);

// Reads the file. Nullopt when it is missing, unreadable, lacks Title or
// Folder, or names a path that would leave its folder (an absolute path or a
// ".." part in a source, destination, target or the Folder value): the caller
// then shows kBrokenSetupFile.
std::optional<SetupFile> ReadSetupFile(const QString& path);

// A relative path given with either separator, "/" separated, or empty when
// it is absolute or climbs out of its folder.
QString ContainedPath(const QString& text);

inline const QString kBrokenSetupFile =
    QStringLiteral("設定ファイルが壊れているか、または見つかりません。");

}  // namespace kelsetup
