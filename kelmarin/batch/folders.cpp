#include "folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <map>
#include <mutex>
#include <vector>

#include "settings.h"

namespace kelmarin {

QString WithSeparator(const QString& folder) {
  if (folder.isEmpty() || folder.endsWith(u'/')) return folder;
  return folder + u'/';
}

FolderLookup SystemFolderLookup() {
  FolderLookup l;
  if (QCoreApplication::instance()) l.app = QCoreApplication::applicationDirPath();
  if (l.app.isEmpty()) l.app = QDir::currentPath();
  l.documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  l.pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  l.local_app_data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return l;
}

namespace {

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// Makes a folder private to the user, unless it is there.
bool MakeFolder(const QString& path) {
  if (::mkdir(Native(path).constData(), 0700) == 0) return true;
  return errno == EEXIST && QFileInfo(path).isDir();
}

// Makes the program's own folder, replacing a plain file of that name.
bool EnsureFolder(const QString& path) {
  QFileInfo info(path);
  if (info.exists() && !info.isDir()) {
    QFile file(path);
    file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
    if (!file.remove()) return false;
  }
  return MakeFolder(path);
}

// Makes the folder with every missing parent; new levels are private, as
// the XDG folders are meant to be. Files in the way are the user's and stay.
bool EnsureFolderPath(const QString& path) {
  const QString clean = QDir::cleanPath(path);
  if (QFileInfo(clean).isDir()) return true;
  const QString parent = QFileInfo(clean).path();
  if (parent != clean && !EnsureFolderPath(parent)) return false;
  return MakeFolder(clean);
}

// A folder of this user alone in the system's temporary folder, for when the
// data folder cannot be made: never the program's folder, which other users
// share. A name another user has taken is not used.
QString PrivateTemporaryDataFolder() {
  const QString own =
      WithSeparator(QDir::tempPath()) + QStringLiteral("KESTRIN-") + QString::number(::getuid());
  ::mkdir(Native(own).constData(), 0700);
  struct stat st;
  if (::lstat(Native(own).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
      st.st_uid == ::getuid() && ::chmod(Native(own).constData(), 0700) == 0)
    return WithSeparator(own);
  QByteArray temp = Native(WithSeparator(QDir::tempPath()) + QStringLiteral("KESTRIN-XXXXXX"));
  return ::mkdtemp(temp.data()) ? WithSeparator(QFile::decodeName(temp)) : QString();
}

}  // namespace

Folders FindFolders(const FolderLookup& lookup) {
  Folders f;
  f.AppFolder = WithSeparator(lookup.app);
  const QString base = WithSeparator(lookup.local_app_data);
  if (!base.isEmpty() && base != f.AppFolder) {
    const QString top = base + QStringLiteral("KESTRIN");
    const QString data = top + QStringLiteral("/Kelmarin");
    if (EnsureFolderPath(base) && EnsureFolder(top) && EnsureFolder(data))
      f.DataFolder = WithSeparator(data);
  }
  if (f.DataFolder.isEmpty()) f.DataFolder = PrivateTemporaryDataFolder();
  f.Documents = lookup.documents.isEmpty() ? f.AppFolder : WithSeparator(lookup.documents);
  f.Pictures = lookup.pictures.isEmpty() ? f.AppFolder : WithSeparator(lookup.pictures);
  f.DefaultFolder = f.Pictures == f.AppFolder ? f.Documents : f.Pictures;
  return f;
}

StartFolders ResolveStartFolders(const ProgramSettings& s, const Folders& folders) {
  auto pick = [&](const QString& stored) {
    if (stored.isEmpty() || !QFileInfo(stored).isDir()) return folders.DefaultFolder;
    return WithSeparator(stored);
  };
  return {pick(s.last_open_folder), pick(s.open_user_folder), pick(s.last_save_folder),
          pick(s.save_user_folder)};
}

namespace {

// Every work folder holds this file, locked for as long as its process uses
// the folder: a folder whose lock can be taken was left by a run that died.
const char kLockName[] = "kelmarin.lock";

// The locks this process holds, by folder.
std::mutex g_locks_mutex;
std::map<QString, int>& Locks() {
  static std::map<QString, int> locks;
  return locks;
}

// Creates the lock file of a folder just made and takes its lock; the
// process id written into it marks the folder as ready.
bool LockNewFolder(const QString& folder) {
  const int fd = ::open(Native(folder + QLatin1String(kLockName)).constData(),
                        O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  // Blocks only while another run briefly looks at the new, still empty file.
  while (::flock(fd, LOCK_EX) != 0)
    if (errno != EINTR) {
      ::close(fd);
      return false;
    }
  const QByteArray pid = QByteArray::number(static_cast<qint64>(::getpid()));
  if (::write(fd, pid.constData(), size_t(pid.size())) != pid.size()) {
    ::close(fd);
    return false;
  }
  std::lock_guard lock(g_locks_mutex);
  Locks()[folder] = fd;
  return true;
}

// Removes every file of a work folder (whatever a killed write left under
// any name; links go, never what they lead to), then the lock and the
// folder; only a folder inside keeps it.
void ClearWorkFolder(const QString& folder) {
  const QByteArray native = Native(folder);
  if (DIR* dir = ::opendir(native.constData())) {
    std::vector<QString> names;
    while (const dirent* e = ::readdir(dir)) names.push_back(QFile::decodeName(e->d_name));
    ::closedir(dir);
    for (const QString& name : names) {
      struct stat st;
      const QByteArray path = Native(folder + name);
      if (name != QLatin1String(".") && name != QLatin1String("..") &&
          ::lstat(path.constData(), &st) == 0 && !S_ISDIR(st.st_mode))
        ::unlink(path.constData());
    }
  }
  ::unlink(Native(folder + QLatin1String(kLockName)).constData());
  ::rmdir(native.constData());
}

QString MakeNumberedWorkFolder(const QString& data_folder) {
  const QString base = WithSeparator(data_folder);
  // A plain file may sit on a number; a folder that cannot be made at all ends the search.
  for (int n = 0; n < 100000; ++n) {
    const QString candidate = base + QString::number(n);
    if (::mkdir(Native(candidate).constData(), 0700) != 0) {
      if (errno == EEXIST) continue;
      return {};
    }
    const QString folder = WithSeparator(candidate);
    if (LockNewFolder(folder)) return folder;
    ::rmdir(Native(candidate).constData());
    return {};
  }
  return {};
}

}  // namespace

QString MakeWorkFolder(const QString& data_folder) {
  if (!data_folder.isEmpty()) {
    const QString folder = MakeNumberedWorkFolder(data_folder);
    if (!folder.isEmpty()) return folder;
  }
  // The data folder cannot take one: a private folder of the system's
  // temporary folder, never the current folder.
  QByteArray temp = Native(WithSeparator(QDir::tempPath()) + QStringLiteral("kelmarin-XXXXXX"));
  if (!::mkdtemp(temp.data())) return {};
  const QString folder = WithSeparator(QFile::decodeName(temp));
  if (LockNewFolder(folder)) return folder;
  ::rmdir(temp.constData());
  return {};
}

void RemoveWorkFolder(const QString& work_folder) {
  if (work_folder.isEmpty()) return;
  const QString folder = WithSeparator(work_folder);
  int fd = -1;
  {
    std::lock_guard lock(g_locks_mutex);
    auto it = Locks().find(folder);
    if (it != Locks().end()) {
      fd = it->second;
      Locks().erase(it);
    }
  }
  ClearWorkFolder(folder);
  if (fd >= 0) ::close(fd);
}

namespace {

// The entries of folder whose names pass keep.
template <typename Keep>
std::vector<QString> Names(const QString& folder, Keep keep) {
  std::vector<QString> names;
  if (DIR* dir = ::opendir(Native(folder).constData())) {
    while (const dirent* e = ::readdir(dir)) {
      const QString name = QFile::decodeName(e->d_name);
      if (keep(name)) names.push_back(name);
    }
    ::closedir(dir);
  }
  return names;
}

// Clears folder when it is a work folder (a real folder of this user with a
// lock file, not a link) whose lock no process holds.
bool RemoveIfLeft(const QString& folder_path) {
  struct stat st;
  if (::lstat(Native(folder_path).constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
      st.st_uid != ::getuid())
    return false;
  const QString folder = WithSeparator(folder_path);
  // No lock file: not a work folder of ours (or one being made).
  const QByteArray lock_path = Native(folder + QLatin1String(kLockName));
  const int fd = ::open(lock_path.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  bool left = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
              ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  // The lock must still be the folder's own file: another run may have
  // cleared the folder and a new run made one of the same name.
  struct stat now;
  left = left && ::lstat(lock_path.constData(), &now) == 0 && now.st_ino == st.st_ino &&
         now.st_dev == st.st_dev;
  if (left) ClearWorkFolder(folder);
  ::close(fd);
  return left;
}

}  // namespace

int RemoveLeftWorkFolders(const QString& data_folder) {
  if (data_folder.isEmpty()) return 0;
  const QString base = WithSeparator(data_folder);
  int removed = 0;
  for (const QString& name : Names(base, [](const QString& n) {
         bool digits = !n.isEmpty();
         for (QChar c : n) digits = digits && c >= u'0' && c <= u'9';
         return digits;
       }))
    removed += RemoveIfLeft(base + name);
  return removed;
}

int RemoveLeftTemporaryWorkFolders() {
  const QString base = WithSeparator(QDir::tempPath());
  int removed = 0;
  for (const QString& name : Names(base, [](const QString& n) {
         return n.startsWith(QLatin1String("kelmarin-")) && n.size() == 15;
       }))
    removed += RemoveIfLeft(base + name);
  return removed;
}

}  // namespace kelmarin
