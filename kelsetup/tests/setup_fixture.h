// A distribution folder and a home of its own for each installer test: the
// places of an installation all lie in one temporary folder.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <optional>
#include <utility>
#include <vector>

#include "install_steps.h"

namespace kelsetup {

class SetupFixture {
 public:
  // The settings file's text; the distribution holds kelsetup, kelmarin
  // (executable), help/index.htm, readme.txt and sys.dll.
  explicit SetupFixture(const QString& inf);
  ~SetupFixture();

  QString Path(const QString& relative) const { return dir_.filePath(relative); }
  QString Dist(const QString& name) const { return Path(QStringLiteral("dist/") + name); }
  QString installer() const { return Dist(QStringLiteral("kelsetup")); }
  const Places& places() const { return places_; }
  // The job for the settings as read, installing into the default folder.
  InstallJob Job() const;
  // Runs every step; the messages told, one per line.
  QString Install(const InstallJob& job) const;

  static void WriteFile(const QString& path, const QByteArray& bytes);

 private:
  QTemporaryDir dir_;
  Places places_;
  std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

// The standard settings: five entries of every kind, a group of two, one
// desktop item and a settings key.
extern const char kStandardInf[];

}  // namespace kelsetup
