/*
 * Turns the installer's arguments into a run mode and picks the folder the wizard first shows.
 */
#include "setup_start.h"

namespace kelsetup {

// Only the first argument is checked, without a leading "/". "r" matches in any case, but "x" only
// in lower case. Example: {"/x", "/opt/A/kelsetup"} and {"x /opt/A/kelsetup"} both run the worker
// on that path, and a lone "x" installs.
Command ParseCommand(const QStringList& args) {
  if (args.isEmpty()) return {};
  QString first = args[0];
  if (first.startsWith(u'/')) first.remove(0, 1);
  if (first.compare(QStringLiteral("r"), Qt::CaseInsensitive) == 0)
    return {Mode::RemovalRequest, {}};
  if (first == QStringLiteral("x") && args.size() > 1) return {Mode::RemovalWorker, args[1]};
  if (first.startsWith(QStringLiteral("x ")) && first.size() > 2)
    return {Mode::RemovalWorker, first.mid(2)};
  return {};
}

QString ProposedFolder(const SetupFile& setup, const Places& places) {
  if (auto entry = ReadUninstallEntry(places.store, UninstallKey(setup.folder))) {
    // A command with no "/" gives an empty folder, so the default is used.
    const QString earlier = FolderOfUninstallString(entry->uninstall_string);
    if (!earlier.isEmpty()) return earlier;
  }
  return DefaultInstallFolder(places, setup.folder);
}

}  // namespace kelsetup
