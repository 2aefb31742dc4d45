/*
 * Works out the folders an installation uses from HOME, XDG_DATA_HOME and XDG_CONFIG_HOME, with
 * the /opt, /usr/local and /etc/xdg places only for root, and keeps each product's uninstall entry
 * as two keys (DisplayName, UninstallString) in one section of a SettingsStore file. Writers
 * create the store's folder first, and deleters flush and then drop the file once it is empty. It
 * also turns an uninstall command back into a folder, builds the default installation folder from
 * a Folder value, and maps a registry-style key onto a program's settings store below
 * settings_root.
 */
#include "setup_places.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

#include "batch/settings_store.h"

namespace kelsetup {
namespace {

// Only an absolute value counts: unset, empty or relative values give the fallback, e.g.
// XDG_DATA_HOME=share gives HOME/.local/share.
QString Env(const char* name, const QString& fallback) {
  const QString v = qEnvironmentVariable(name);
  return v.startsWith(u'/') ? v : fallback;
}

// The store's keys of an uninstall entry.
const QString kDisplayName = QStringLiteral("DisplayName");
const QString kUninstallString = QStringLiteral("UninstallString");

// Keys are split on "\" before this check, so a name that passes is one path component and joining
// it below settings_root stays one level down.
bool IsPlainName(const QString& name) {
  return !name.isEmpty() && !name.contains(u'/') && name != QStringLiteral(".") &&
         name != QStringLiteral("..");
}

// Removes the store's file once nothing is left in it, and its folder when
// that is empty too.
void DropWhenEmpty(const QString& path) {
  // A size of 0 is taken as nothing left; rmdir only succeeds on an empty folder, so other files
  // beside the store keep it.
  QFileInfo info(path);
  if (info.exists() && info.size() == 0) {
    QFile::remove(path);
    QDir().rmdir(info.absolutePath());
  }
}

}  // namespace

// Root means effective user id 0.
Places SystemPlaces() { return PlacesFor(geteuid() == 0); }

// Example without root, HOME=/home/u and no XDG variables: install_root /home/u/.local/opt/,
// applications /home/u/.local/share/applications, store /home/u/.config/kelsetup/uninstall.ini.
// The all-users fields stay empty unless root, and the launcher page reads that emptiness as not
// offered.
Places PlacesFor(bool root) {
  const QString home = QDir::homePath();
  const QString data = Env("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
  const QString config = Env("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
  Places p;
  p.install_root = root ? QStringLiteral("/opt/") : home + QStringLiteral("/.local/opt/");
  p.applications = data + QStringLiteral("/applications");
  p.desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  // An empty desktop location, or one equal to the home folder, becomes HOME/Desktop.
  if (p.desktop.isEmpty() || p.desktop == home) p.desktop = home + QStringLiteral("/Desktop");
  p.autostart = config + QStringLiteral("/autostart");
  if (root) {
    p.all_applications = QStringLiteral("/usr/local/share/applications");
    p.all_autostart = QStringLiteral("/etc/xdg/autostart");
  }
  p.windows_folder = root ? QStringLiteral("/usr/local/share") : data;
  p.system_folder = root ? QStringLiteral("/usr/local/lib") : home + QStringLiteral("/.local/lib");
  p.store = config + QStringLiteral("/kelsetup/uninstall.ini");
  p.settings_root = config;
  return p;
}

// The result names the entry's section in the store, e.g. "KESTRIN\Kelmarin" gives "KESTRIN
// Kelmarin".
QString UninstallKey(const QString& folder) {
  QString key = folder;
  return key.replace(u'\\', u' ');
}

std::optional<UninstallEntry> ReadUninstallEntry(const QString& store, const QString& key) {
  kelmarin::SettingsStore s(store);
  auto name = s.Get(key, kDisplayName);
  auto command = s.Get(key, kUninstallString);
  // Either key alone makes an entry, and the missing one reads as empty; nullopt tells
  // ProposedFolder there is no earlier installation.
  if (!name && !command) return std::nullopt;
  return UninstallEntry{name.value_or(QString()), command.value_or(QString())};
}

bool WriteUninstallEntry(const QString& store, const QString& key, const UninstallEntry& entry) {
  // The store's folder may not exist on a first install; if it cannot be made, nothing is written.
  // The result is Flush's.
  if (!QDir().mkpath(QFileInfo(store).absolutePath())) return false;
  kelmarin::SettingsStore s(store);
  s.Set(key, kDisplayName, entry.display_name);
  s.Set(key, kUninstallString, entry.uninstall_string);
  return s.Flush();
}

bool DeleteUninstallEntry(const QString& store, const QString& key) {
  // A missing store leaves nothing to delete and counts as success; the result reports the flush,
  // not whether the file went away.
  if (!QFileInfo::exists(store)) return true;
  kelmarin::SettingsStore s(store);
  s.Remove(key, kDisplayName);
  s.Remove(key, kUninstallString);
  const bool ok = s.Flush();
  DropWhenEmpty(store);
  return ok;
}

// Example: "\"/home/u/.local/opt/A/kelsetup\" /r" loses its opening quote, is cut at the closing
// one and keeps up to the last "/", giving "/home/u/.local/opt/A/". Unquoted, "/opt/A/kelsetup /r"
// is cut at the first space and gives "/opt/A/"; a path with no "/" gives an empty result.
QString FolderOfUninstallString(const QString& command) {
  QString path = command.trimmed();
  if (path.startsWith(u'"')) {
    path = path.mid(1);
    const qsizetype close = path.indexOf(u'"');
    if (close >= 0) path.truncate(close);
  } else {
    const qsizetype space = path.indexOf(u' ');
    if (space >= 0) path.truncate(space);
  }
  const qsizetype slash = path.lastIndexOf(u'/');
  return slash < 0 ? QString() : path.left(slash + 1);
}

// Example: Folder "KESTRIN\Kelmarin" with install_root "/home/u/.local/opt/" gives
// "/home/u/.local/opt/KESTRIN/Kelmarin/"; "\Apps\X" gives "/Apps/X/".
QString DefaultInstallFolder(const Places& places, const QString& folder) {
  QString f = folder;
  f.replace(u'\\', u'/');
  QString path = f.startsWith(u'/') ? f : places.install_root + f;
  if (!path.endsWith(u'/')) path += u'/';
  return path;
}

bool DeleteSettingsKey(const QString& settings_root, const QString& key) {
  // Trace: "HKEY_CURRENT_USER\Software\VB and VBA Program Settings\KESTRIN\QVT" leaves [KESTRIN,
  // QVT], i.e. store settings_root/KESTRIN/KESTRIN.ini and section "QVT". SkipEmptyParts drops
  // empty names from doubled or trailing separators.
  QStringList parts = key.split(u'\\', Qt::SkipEmptyParts);
  static const QStringList roots = {QStringLiteral("HKEY_CURRENT_USER"),
                                    QStringLiteral("HKEY_LOCAL_MACHINE"),
                                    QStringLiteral("HKEY_CLASSES_ROOT")};
  if (parts.size() < 2 || !roots.contains(parts[0], Qt::CaseInsensitive)) return false;
  parts.removeFirst();
  // The size check above guarantees that parts[0] exists here.
  if (parts[0].compare(QStringLiteral("Software"), Qt::CaseInsensitive) == 0) parts.removeFirst();
  if (!parts.isEmpty() &&
      parts[0].compare(QStringLiteral("VB and VBA Program Settings"), Qt::CaseInsensitive) == 0)
    parts.removeFirst();
  if (parts.isEmpty() || !IsPlainName(parts[0])) return false;
  // The same form as SettingsStore::DefaultPath, below the given root.
  const QString store = settings_root + u'/' + parts[0] + u'/' + parts[0] + QStringLiteral(".ini");
  // With the App part alone, the whole store goes, along with its folder when that is empty; this
  // counts as success even if neither existed.
  if (parts.size() == 1) {
    QFile::remove(store);
    QDir().rmdir(QFileInfo(store).absolutePath());
    return true;
  }
  if (!QFileInfo::exists(store)) return true;
  // The remaining parts are joined again as the section name, e.g. [App, A, B] gives "A\B". Each
  // of its keys is removed, and a missing section changes nothing.
  const QString section = parts.mid(1).join(u'\\');
  kelmarin::SettingsStore s(store);
  const auto keys = s.Section(section);
  if (keys)
    for (const auto& [name, value] : *keys) s.Remove(section, name);
  const bool ok = s.Flush();
  DropWhenEmpty(store);
  return ok;
}

}  // namespace kelsetup
