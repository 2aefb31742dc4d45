/*
 * Carries out an installation in numbered steps that the caller runs one at a time. Step 0 makes
 * the installation folder, and each following step handles one CopyItem: it copies the file,
 * deletes it, or leaves it when source and target are the same file. The last step writes the
 * launcher files and the uninstall entry. CopyItems rebuilds the same ordered list on every call,
 * so the step numbers and the clean-up's reverse walk index the same items. The folder-page
 * checks, the launcher text and places, and the /proc in-use check also live here.
 */
#include "install_steps.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

#include "platform/file.h"

namespace kelsetup {
namespace {

// The trailing slash lets callers append a file name directly; a relative path is resolved against
// the current folder.
QString FolderOf(const QString& path) { return QFileInfo(path).absolutePath() + u'/'; }

// Compares device and inode, so two different spellings or links to one file count as the same; if
// either path cannot be stat'ed the result is false.
bool SameFile(const QString& a, const QString& b) {
  struct stat sa, sb;
  return stat(QFile::encodeName(a).constData(), &sa) == 0 &&
         stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Copies through a new file that replaces the target only once it is whole;
// the copy is an ordinary file of the user, executable when the source is.
bool CopyFile(const QString& source, const QString& target) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return false;
  platform::AtomicWriter out(QFile::encodeName(target).toStdString());
  QByteArray chunk;
  // Reads 64 KiB chunks until read returns an empty array, which marks both end of file and a read
  // error; in.error() tells the two apart afterwards. The loop also stops once the writer reports
  // a failure.
  while (out.ok() && !(chunk = in.read(1 << 16)).isEmpty())
    out.Write(chunk.constData(), chunk.size());
  if (in.error() != QFileDevice::NoError || !out.Commit()) return false;
  const bool executable = QFileInfo(source).permissions() & QFile::ExeOwner;
  // The mode is set on the committed target: 0755 when the owner may execute the source, 0644
  // otherwise, whatever the source's other bits are.
  return chmod(QFile::encodeName(target).constData(), executable ? 0755 : 0644) == 0;
}

// Desktop-entry quoting: an argument in double quotes with its special
// characters escaped, then the backslashes escaped again for the string.
QString Quoted(const QString& arg) {
  QString q;
  for (QChar c : arg) {
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') q += u'\\';
    q += c;
  }
  q = u'"' + q + u'"';
  // Percent signs are doubled after quoting. Example: a"b% becomes "a\"b%" after the loop and the
  // quotes, then "a\"b%%", and the last pass doubles the backslash, giving "a\\"b%%".
  q.replace(u'%', QStringLiteral("%%"));
  return q.replace(u'\\', QStringLiteral("\\\\"));
}

// Both kinds of line break become spaces, so a caption or folder cannot start a new key line in
// the entry file.
QString OneLine(QString text) { return text.replace(u'\n', u' ').replace(u'\r', u' '); }

// `place.folder` is where the files are written, and `folder` is the installation folder written
// into each entry. Every entry is attempted even after a failure, and the result is false if any
// one failed.
bool WriteLaunchers(const LauncherPlace& place, const QString& folder) {
  if (!QDir().mkpath(place.folder)) return false;
  bool ok = true;
  for (const LauncherEntry& e : place.entries) {
    QSaveFile file(place.folder + u'/' + e.caption + QStringLiteral(".desktop"));
    ok &= file.open(QIODevice::WriteOnly) && file.write(LauncherText(e, folder).toUtf8()) >= 0 &&
          file.commit();
  }
  return ok;
}

// The first folder of the chain that does not exist yet, or empty.
QString FirstMissing(const QString& folder) {
  QString missing;
  // Example: for /a/b/c where only /a exists, the loop visits /a/b/c and then /a/b and keeps the
  // last one, so it returns /a/b; for an existing folder nothing is kept.
  for (QDir d(folder); !d.exists() && !d.isRoot(); d.setPath(QFileInfo(d.path()).path()))
    missing = d.path();
  return missing;
}

}  // namespace

// Entries for the Windows or system folder target those places and are marked shared. An entry
// without a source gets an empty source, which the steps read as "delete the target".
std::vector<CopyItem> CopyItems(const InstallJob& job) {
  const QString dist = FolderOf(job.installer);
  const QString name = QFileInfo(job.installer).fileName();
  std::vector<CopyItem> items{{job.installer, job.folder + name},
                              {SetupFilePath(job.installer), SetupFilePath(job.folder + name)}};
  for (const FileEntry& e : job.setup.files) {
    const QString base = e.where == Destination::WindowsFolder  ? job.places.windows_folder + u'/'
                         : e.where == Destination::SystemFolder ? job.places.system_folder + u'/'
                                                                : job.folder;
    items.push_back({e.source.isEmpty() ? QString() : dist + e.source, base + e.destination,
                     e.where != Destination::InstallFolder});
  }
  return items;
}

// Example: with two entries there are four copy items, so the steps run from 0 to 5: step 0 makes
// the folder, steps 1 to 4 handle the items, and step 5 writes the launchers.
int LastStep(const InstallJob& job) { return int(job.setup.files.size()) + 3; }

bool RunInstallStep(const InstallJob& job, int step, const Tell& tell) {
  if (step == 0) {
    if (QDir().mkpath(job.folder)) return true;
    tell(job.folder + QStringLiteral(" のフォルダ作成に失敗しました。"));
    return false;
  }
  if (step < LastStep(job)) {
    // step - 1 maps step 1 to item 0; the list is rebuilt on every call.
    const CopyItem item = CopyItems(job)[size_t(step - 1)];
    if (item.source.isEmpty()) {
      // A missing target counts as already deleted; the comma expression tells the failure and
      // then yields false.
      return !QFileInfo::exists(item.target) || QFile::remove(item.target) ||
             (tell(item.target + QStringLiteral("の削除に失敗しました。")), false);
    }
    if (IsRunningProgram(item.target)) {
      tell(item.target + QStringLiteral(" は他で使用中のため上書きできません。"));
      return false;
    }
    // Installed from the installation folder itself: the file is in place.
    if (SameFile(item.source, item.target)) return true;
    // The target's folder is made first, because an entry's destination may name a sub-folder.
    if (QDir().mkpath(FolderOf(item.target)) && CopyFile(item.source, item.target)) return true;
    tell(item.source + QStringLiteral(" のコピーに失敗しました。"));
    return false;
  }
  bool ok = true;
  for (const LauncherPlace& place : LauncherPlaces(job)) ok &= WriteLaunchers(place, job.folder);
  const QString name = QFileInfo(job.installer).fileName();
  ok &= WriteUninstallEntry(job.places.store, UninstallKey(job.setup.folder),
                            {job.setup.title, UninstallString(job.folder, name)});
  return ok;
}

void CleanUpDistribution(const InstallJob& job) {
  const std::vector<CopyItem> items = CopyItems(job);
  // Walks the items last to first; `i-- > 0` counts the unsigned index down without wrapping below
  // zero.
  for (size_t i = items.size(); i-- > 0;) {
    const CopyItem& item = items[i];
    // Deletion entries, shared entries and sources that are the installed file itself are skipped;
    // failed removals go unreported.
    if (item.source.isEmpty() || item.shared || SameFile(item.source, item.target)) continue;
    QFile::remove(item.source);
  }
}

QString CheckFolder(QString& folder) {
  // The slash is added before any check, so the caller sees it too, and a bare root becomes
  // exactly "/".
  if (!folder.endsWith(u'/')) folder += u'/';
  if (folder == QStringLiteral("/"))
    return QStringLiteral("ルートディレクトリにはインストールできません。");
  if (!folder.startsWith(u'/'))
    return QStringLiteral(
        "「C:\\Soft」のように、ドライブ名も含めた正しいパス名を指定してください。");
  // A file in the way, at the folder or at one of its parents.
  for (QFileInfo info(QDir::cleanPath(folder)); !info.isRoot(); info.setFile(info.path())) {
    if (info.exists() && !info.isDir())
      return info.filePath() +
             QStringLiteral(" - 同じ名前のファイルが既に存在するのでフォルダが作成できません。");
    // Stops at the first existing folder, because no folder above it can be in the way.
    if (info.isDir()) break;
  }
  const QString missing = FirstMissing(folder);
  if (missing.isEmpty()) return {};
  // Made as a test and removed again: the copying makes it for good.
  const bool made = QDir().mkpath(folder);
  // Removing from the first missing folder takes away only what the test made; folders that
  // existed before it stay.
  QDir(missing).removeRecursively();
  if (!made) return folder + QStringLiteral(" のフォルダ作成に失敗しました。");
  return {};
}

QString FreeSpaceQuestion(qint64 free_bytes) {
  // Example: 52428800 bytes free gives 50 in the question; the division rounds down to whole MiB.
  if (free_bytes >= 104857600) return {};
  return QStringLiteral(
             "指定されたドライブの残り容量が "
             "%1メガバイトしかありません。かまわずにインストールしますか？")
      .arg(free_bytes / 1024 / 1024);
}

QString LauncherText(const LauncherEntry& entry, const QString& folder) {
  QString exec = Quoted(folder + entry.target);
  // Arguments are split on spaces and each is quoted alone, so no single argument can contain a
  // space; the target path is quoted whole.
  for (const QString& arg : entry.arguments.split(u' ', Qt::SkipEmptyParts))
    exec += u' ' + Quoted(arg);
  return QStringLiteral(
             "[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nPath=%3\nTerminal=false\n")
      .arg(OneLine(entry.caption), exec, OneLine(folder));
}

std::vector<LauncherPlace> LauncherPlaces(const InstallJob& job) {
  const SetupFile& s = job.setup;
  // A resident product gets only its desktop entries, placed in the autostart folder, and neither
  // the menu choice nor the desktop choice applies.
  if (s.resident) return {{job.places.autostart, s.desktop}};
  std::vector<LauncherPlace> places;
  const LauncherChoices& c = job.choices;
  if (c.start_menu) {
    // The all-users menu is used only when it was chosen and this system has such a folder;
    // otherwise the user's own menu is used.
    const QString menu = c.all_users && !job.places.all_applications.isEmpty()
                             ? job.places.all_applications
                             : job.places.applications;
    // Without a group the desktop entries go straight into the menu; with a group, the group's
    // entries go into a sub-folder named after the title.
    if (s.group.empty())
      places.push_back({menu, s.desktop});
    else
      places.push_back({GroupFolder(menu, s.title), s.group});
  }
  // This system has no desktop shared by all users: the user's own.
  if (c.desktop) places.push_back({job.places.desktop, s.desktop});
  return places;
}

QString GroupFolder(const QString& menu, const QString& title) {
  QString name = title;
  // Example: the title "A/B" gives menu + "/A_B", so the title always stays a single folder name.
  return menu + u'/' + name.replace(u'/', u'_');
}

QString UninstallString(const QString& folder, const QString& installer) {
  // Example: folder "/opt/p/" and installer "setup" give "/opt/p/setup" in double quotes, followed
  // by /r.
  return u'"' + folder + installer + QStringLiteral("\" /r");
}

bool IsRunningProgram(const QString& path) {
  struct stat target;
  // A file that cannot be stat'ed is reported as not running.
  if (stat(QFile::encodeName(path).constData(), &target) != 0) return false;
  QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    const QString dir = it.next();
    bool number = false;
    // Only numeric /proc entries are processes; every other entry is skipped.
    it.fileName().toInt(&number);
    if (!number) continue;
    struct stat exe;
    // Matches each process's executable by device and inode; a process whose exe link cannot be
    // stat'ed is passed over.
    if (stat(QFile::encodeName(dir + QStringLiteral("/exe")).constData(), &exe) == 0 &&
        exe.st_dev == target.st_dev && exe.st_ino == target.st_ino)
      return true;
  }
  return false;
}

}  // namespace kelsetup
