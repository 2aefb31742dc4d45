#include "folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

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

// Makes the folder, replacing a plain file of that name.
bool EnsureFolder(const QString& path) {
  QFileInfo info(path);
  if (info.exists() && !info.isDir()) {
    QFile file(path);
    file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
    if (!file.remove()) return false;
  }
  return QFileInfo(path).isDir() || QDir().mkdir(path);
}

}  // namespace

Folders FindFolders(const FolderLookup& lookup) {
  Folders f;
  f.AppFolder = WithSeparator(lookup.app);
  f.DataFolder = f.AppFolder;
  const QString base = WithSeparator(lookup.local_app_data);
  if (!base.isEmpty() && base != f.AppFolder) {
    const QString top = base + QStringLiteral("KESTRIN");
    const QString data = top + QStringLiteral("/Kelmarin");
    if (EnsureFolder(top) && EnsureFolder(data)) f.DataFolder = WithSeparator(data);
  }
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
  return {pick(s.Dir), pick(s.UserFolder), pick(s.SaveDir), pick(s.SUserFolder)};
}

QString MakeWorkFolder(const QString& data_folder) {
  const QString base = WithSeparator(data_folder);
  // A plain file may sit on a number; a folder that cannot be made at all ends the search.
  for (int n = 0; n < 100000; ++n) {
    const QString candidate = base + QString::number(n);
    const QFileInfo info(candidate);
    if (info.exists()) continue;
    if (QDir().mkdir(candidate)) return WithSeparator(candidate);
    if (!QFileInfo(base).isDir()) return {};
  }
  return {};
}

void RemoveWorkFolder(const QString& work_folder) {
  if (work_folder.isEmpty()) return;
  const QString folder = WithSeparator(work_folder);
  for (const char* name : {"JTEMP.JPG", "FILELEN.JPG", "FILELEN2.JPG"})
    QFile::remove(folder + QLatin1String(name));
  QDir().rmdir(folder);
}

}  // namespace kelmarin
