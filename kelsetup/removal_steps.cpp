/*
 * Removes an installation in a fixed order: settings keys, desktop and autostart launchers, the
 * listed files last to first, help index files and empty folders, the uninstall entry, and the
 * menu launchers. Each problem is reported through `tell` and the removal goes on. A failure to
 * delete the first settings entry is the only one that stops it early. The removal runs in a copy
 * of the installer in a private temporary folder; StartRemovalWorker starts that copy, and
 * DeleteWorkerCopy deletes it once its window has closed.
 */
#include "removal_steps.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace kelsetup {
namespace {

// Two installations that share their settings keys: removing one keeps the
// keys while the other is installed.
const QString kPair[2] = {QStringLiteral("KESTRIN\\Kelmarin"),
                          QStringLiteral("KESTRIN\\KelmarinPE")};

// The keys are kept only when this product is one of the pair and the other one still has an
// uninstall entry; the folder comparison ignores case.
bool PairedProductStays(const SetupFile& setup, const Places& places) {
  for (int i = 0; i < 2; ++i) {
    if (setup.folder.compare(kPair[i], Qt::CaseInsensitive) == 0)
      return ReadUninstallEntry(places.store, UninstallKey(kPair[1 - i])).has_value();
  }
  return false;
}

void RemoveLaunchers(const QString& folder, const std::vector<LauncherEntry>& entries) {
  // An empty place, meaning a folder this system lacks, is skipped rather than read as a relative
  // path.
  if (folder.isEmpty()) return;
  for (const LauncherEntry& e : entries)
    QFile::remove(folder + u'/' + e.caption + QStringLiteral(".desktop"));
}

// Deletes help index files and every folder that has become empty, deepest
// first; returns the files that stay.
QStringList SweepFolder(const QString& folder) {
  QStringList left, dirs;
  // Hidden and system entries are included, so a folder holding only such entries is not taken for
  // empty.
  QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QFileInfo info = it.fileInfo();
    // A link to a folder counts as a file, so it is never descended into or removed as a folder.
    if (info.isDir() && !info.isSymLink())
      dirs << path;
    else if (info.suffix().compare(QStringLiteral("gid"), Qt::CaseInsensitive) != 0 ||
             !QFile::remove(path))
      left << path;
  }
  // Sorting longest path first removes children before their parents; rmdir leaves any folder that
  // still holds something.
  std::sort(dirs.begin(), dirs.end(),
            [](const QString& a, const QString& b) { return a.size() > b.size(); });
  for (const QString& d : dirs) QDir().rmdir(d);
  // The installation folder itself goes last, and only if it is empty.
  QDir().rmdir(folder);
  left.sort();
  return left;
}

const QString kWorkerPrefix = QStringLiteral("kelsetup-worker-");

}  // namespace

RemovalResult RemoveInstallation(const SetupFile& setup, const QString& installer,
                                 const Places& places, const Tell& tell) {
  // The installation folder is the installer's own folder, with the trailing slash CopyItems
  // expects; the launcher choices stay at their defaults, since removal does not read them.
  InstallJob job{setup, installer, places, QFileInfo(installer).absolutePath() + u'/', {}};
  RemovalResult result;

  if (!PairedProductStays(setup, places)) {
    // One message per key that could not be deleted.
    for (const QString& key : setup.reg_keys)
      if (!DeleteSettingsKey(places.settings_root, key))
        tell(QStringLiteral("Regセクションがおかしいです。"));
  }

  // Desktop entries are removed from the desktop and from both autostart folders, whichever the
  // installation used.
  for (const QString& folder : {places.desktop, places.autostart, places.all_autostart})
    RemoveLaunchers(folder, setup.desktop);

  const std::vector<CopyItem> items = CopyItems(job);
  // Index 0 is the installer and index 1 its settings file, so both are removed after all the
  // entries.
  for (size_t i = items.size(); i-- > 0;) {
    const CopyItem& item = items[i];
    if (item.shared || !QFileInfo::exists(item.target)) continue;
    // A target that a running process executes is not removed and counts as a failure.
    if (!IsRunningProgram(item.target) && QFile::remove(item.target)) continue;
    tell(item.target +
         QStringLiteral("の削除に失敗しました。このファイルをスキップして処理を続行します。"));
    if (i == 2) {  // entry 1: the program itself
      tell(item.target + QStringLiteral(" の削除に失敗しました。") + setup.title +
           QStringLiteral("を終了して、もう一度アンインストールをやり直してください。"));
      result.text =
          job.folder + QStringLiteral(" にはまだファイルが残っています。後で削除してください。");
      return result;
    }
  }

  // Runs after the listed files are gone, so what stays is only what the settings did not list.
  result.left = SweepFolder(job.folder);

  DeleteUninstallEntry(places.store, UninstallKey(setup.folder));
  for (const QString& menu : {places.applications, places.all_applications}) {
    if (menu.isEmpty()) continue;
    if (setup.group.empty()) {
      // Without a group the launchers went straight into the menu.
      RemoveLaunchers(menu, setup.desktop);
    } else {
      RemoveLaunchers(GroupFolder(menu, setup.title), setup.group);
      // The group folder is removed only if it is now empty.
      QDir().rmdir(GroupFolder(menu, setup.title));
    }
  }

  result.finished = true;
  result.text =
      result.left.isEmpty() && !QFileInfo::exists(job.folder)
          ? setup.title + QStringLiteral("は正常に削除されました。")
          : job.folder + QStringLiteral(" にはまだファイルが残っています。後で削除してください。");
  return result;
}

QString RemovalQuestion(const SetupFile& setup) {
  QString text = setup.title + QStringLiteral("を削除します。");
  if (setup.resident)
    text +=
        QStringLiteral("まだ常駐している場合は、今すぐ終了させてからOKボタンを押してください。");
  return text;
}

QString StartRemovalWorker(const QString& installer, const StartProgram& start) {
  const QString failed =
      QStringLiteral("アンインストール用プログラムの起動に失敗しました。手動で削除してください。");
  // QTemporaryDir replaces XXXXXX with random characters, and it removes the folder automatically
  // if a later step fails.
  QTemporaryDir dir(QDir::tempPath() + u'/' + kWorkerPrefix + QStringLiteral("XXXXXX"));
  if (!dir.isValid()) return failed;
  const QString copy = dir.filePath(QFileInfo(installer).fileName());
  if (!QFile::copy(installer, copy) ||
      !start(copy, {QStringLiteral("x"), QFileInfo(installer).absoluteFilePath()}, dir.path()))
    return failed;
  // The folder is kept only once the worker has started, because the worker runs from it.
  dir.setAutoRemove(false);
  return {};
}

bool IsWorkerCopy(const QString& path) {
  // A worker copy lies in a prefixed folder directly inside the temp folder; canonical paths let a
  // temp path reached through a link still match.
  const QFileInfo folder(QFileInfo(path).absolutePath());
  return folder.fileName().startsWith(kWorkerPrefix) &&
         QFileInfo(folder.absolutePath()).canonicalFilePath() ==
             QFileInfo(QDir::tempPath()).canonicalFilePath();
}

void DeleteWorkerCopy(const QString& worker) {
  if (!IsWorkerCopy(worker)) return;
  // The folder is removed only if it is empty once the copy is gone.
  QFile::remove(worker);
  QDir().rmdir(QFileInfo(worker).absolutePath());
}

}  // namespace kelsetup
