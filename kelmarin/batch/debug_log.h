// The debug log: when switched on, every procedure of the program appends its
// lines to a numbered text file in "Zanto_Debug" of the documents folder.
#pragma once

#include <QDateTime>
#include <QString>

namespace kelmarin {

class DebugLog {
 public:
  // Picks the first free "Zanto_Debug/logN.txt" under documents and writes
  // the header line. False (and the log stays off) when that cannot be done.
  bool Start(const QString& documents, const QDateTime& now = QDateTime::currentDateTime());
  void Stop() { path_.clear(); }

  bool active() const { return !path_.isEmpty(); }
  const QString& path() const { return path_; }

  // Appends one line; does nothing when the log is off, and a write error is
  // ignored so the program goes on.
  void Line(const QString& text) const;

  // "[" name "] = IN =" and "[" name "] = OUT =", with "(" note ")" after
  // it when there is a note.
  void In(const QString& name) const;
  void Out(const QString& name, const QString& note = {}) const;
  // "【" name "】開始" and "【" name "】終了".
  void Begin(const QString& name) const;
  void End(const QString& name) const;

 private:
  QString path_;
};

// The program's log, off until started.
DebugLog& Dbg();

}  // namespace kelmarin
