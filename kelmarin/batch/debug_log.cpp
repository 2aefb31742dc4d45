/*
 * Keeps the program's single debug log, returned by Dbg and off until Start claims a free numbered
 * file. Every other method goes through Line. Line reopens the file in append mode for each line,
 * so no handle stays open, and an empty path_ makes all logging silent.
 */
#include "debug_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "folders.h"

namespace kelmarin {

bool DebugLog::Start(const QString& documents, const QDateTime& now) {
  path_.clear();
  const QString folder = WithSeparator(documents) + QStringLiteral("Zanto_Debug");
  // The folder is made with any missing parents.
  if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) return false;
  QString path;
  // Numbers are tried from 0 up: if log0.txt and log1.txt exist, the log is log2.txt.
  for (int n = 0;; ++n) {
    path = folder + QStringLiteral("/log") + QString::number(n) + QStringLiteral(".txt");
    if (QFileInfo::exists(path)) continue;
    // Another program may take the same number between the test and the open.
    QFile file(path);
    // NewOnly fails on an existing file. The check after it tells a lost race (try the next
    // number) from any other failure (give up, path_ empty).
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) break;
    if (QFileInfo::exists(path)) continue;
    return false;
  }
  path_ = path;
  // The header is the first line written to the new empty file, with the date as yyyy/MM/dd and
  // the time as H:mm:ss.
  Line(QStringLiteral("＝＝＝＝＝＝　ログ記録開始（") + now.toString(QStringLiteral("yyyy/MM/dd")) +
       u' ' + now.toString(QStringLiteral("H:mm:ss")) + QStringLiteral(")　＝＝＝＝＝＝"));
  return true;
}

void DebugLog::Line(const QString& text) const {
  if (path_.isEmpty()) return;
  QFile file(path_);
  // A failed open drops the line silently.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
  file.write((text + u'\n').toUtf8());
}

void DebugLog::In(const QString& name) const { Line(u'[' + name + QStringLiteral("] = IN =")); }

void DebugLog::Out(const QString& name, const QString& note) const {
  Line(u'[' + name + QStringLiteral("] = OUT =") +
       (note.isEmpty() ? QString() : u'(' + note + u')'));
}

void DebugLog::Begin(const QString& name) const {
  Line(QStringLiteral("【") + name + QStringLiteral("】開始"));
}

void DebugLog::End(const QString& name) const {
  Line(QStringLiteral("【") + name + QStringLiteral("】終了"));
}

DebugLog& Dbg() {
  static DebugLog log;
  return log;
}

}  // namespace kelmarin
