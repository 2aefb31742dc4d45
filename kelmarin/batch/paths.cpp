/*
 * Path and name helpers for '/'-separated strings, plus checks for forbidden characters and for
 * the program's staged temporary names. Folder paths carry a trailing separator, which PutEnPath
 * adds and StripSeparator removes. The name helpers split at the last separator and at the
 * extension dot.
 */
#include "paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "debug_log.h"

namespace kelmarin {

const QString& ForbiddenCharsLine() {
  static const QString line = QStringLiteral("\\、/、:、*、?、\"、<、>、| は使えません。");
  return line;
}

bool Chk_FileName(const QString& text) {
  Dbg().Begin(QStringLiteral("Chk_FileName"));
  static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
  for (QChar c : text) {
    if (forbidden.contains(c)) {
      Dbg().Line(QStringLiteral("【Chk_FileName】終了＝パス名「無効」"));
      return false;
    }
  }
  Dbg().Line(QStringLiteral("【Chk_FileName】終了＝パス名「有効」"));
  return true;
}

bool IsOwnTemporaryName(const QString& name) {
  constexpr qsizetype kLetters = 6;
  const qsizetype end = kStagedPrefix.size() + kLetters;
  // The prefix must be followed by six ASCII letters or digits, then the end or a dot, so
  // .kelmarin-a1B2c3.jpg matches and .kelmarin-a1B2 does not.
  if (!name.startsWith(kStagedPrefix) || name.size() < end) return false;
  for (qsizetype i = kStagedPrefix.size(); i < end; ++i)
    if (!name[i].isLetterOrNumber() || name[i].unicode() > 0x7F) return false;
  return name.size() == end || name[end] == u'.';
}

QString PutEnPath(const QString& path) {
  Dbg().Begin(QStringLiteral("PutEnPath"));
  QString out = path.endsWith(u'/') ? path : path + u'/';
  Dbg().End(QStringLiteral("PutEnPath"));
  return out;
}

QString StripSeparator(const QString& path) {
  // A lone "/" is kept, so the root stays a path.
  if (path.size() > 1 && path.endsWith(u'/')) return path.chopped(1);
  return path;
}

QString FolderPart(const QString& path) { return path.left(path.lastIndexOf(u'/') + 1); }

QString FileNamePart(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

namespace {
qsizetype ExtensionDot(const QString& name) {
  // The search starts at the last-but-one character, so a trailing dot never counts: "a." has no
  // extension, while ".bashrc" has extension "bashrc" and an empty base.
  if (name.size() < 2) return -1;
  return name.lastIndexOf(u'.', name.size() - 2);
}
}  // namespace

QString Extension(const QString& name) {
  const qsizetype dot = ExtensionDot(name);
  return dot < 0 ? QString() : name.mid(dot + 1);
}

QString BaseName(const QString& name) {
  const qsizetype dot = ExtensionDot(name);
  return dot < 0 ? name : name.left(dot);
}

QString LastFolderName(const QString& path) {
  const QString stripped = StripSeparator(path);
  const qsizetype slash = stripped.lastIndexOf(u'/');
  if (stripped == QStringLiteral("/")) return {};
  return stripped.mid(slash + 1);
}

bool FolderExists(const QString& path) {
  return !path.isEmpty() && QFileInfo(StripSeparator(path)).isDir();
}

int DeleteFileAt(const QString& path) {
  QFileInfo info(path);
  // A dangling symlink counts as present, so it is removed rather than reported missing.
  if (!info.exists() && !info.isSymLink()) return 2;
  if (info.isDir()) return 1;
  QFile file(path);
  file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
  return file.remove() ? 0 : 1;
}

bool MatchesFilterList(const QString& name, const QString& list) {
  for (const QString& pattern : list.split(u';', Qt::SkipEmptyParts)) {
    // Only the first character is dropped, so "*.jpg" matches names ending in ".jpg".
    const QString tail = pattern.mid(1);
    if (name.endsWith(tail, Qt::CaseInsensitive)) return true;
  }
  return false;
}

}  // namespace kelmarin
