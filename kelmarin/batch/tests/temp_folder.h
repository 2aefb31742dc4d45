// A fresh folder for one test, removed afterwards.
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace kelmarin::testing {

// Each instance owns its QTemporaryDir, so the folder and its files go when the object is
// destroyed.
class TempFolder {
 public:
  // The trailing slash lets callers append a file name directly.
  QString path() const { return dir_.path() + u'/'; }
  QString file(const QString& name) const { return dir_.filePath(name); }
  void Write(const QString& name, const QByteArray& bytes) const {
    QFile f(file(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
  }
  QByteArray Read(const QString& name) const {
    QFile f(file(name));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }

 private:
  QTemporaryDir dir_;
};

}  // namespace kelmarin::testing
