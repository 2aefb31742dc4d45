// The per-user settings store shared by the programs: text values addressed by
// section and key, keys compared without regard to case.
//
// Physical form: one UTF-8 INI file per application name. Several programs may
// hold the same file open: writes are collected and flushed under a lock file
// as read-modify-write of the current file, replaced atomically, so a crash
// never leaves a half-written store and one program's flush does not drop the
// keys another program wrote in between. Only a regular file of at most
// kMaxFileSize bytes and kMaxSections sections is read, in time linear in its
// size.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace kelmarin {

class SettingsStore {
 public:
  // The store of application `app` in the user's configuration folder.
  static QString DefaultPath(const QString& app = QStringLiteral("KESTRIN"));

  // Settings files are small; anything larger is not one.
  static constexpr qint64 kMaxFileSize = qint64{4} << 20;
  // The programs read two sections ("QVT" and "CustomFilter"); a file with
  // more sections than this is not one of theirs, and each costs memory.
  static constexpr size_t kMaxSections = 64;

  explicit SettingsStore(QString path);

  const QString& path() const { return path_; }

  // Re-reads the file; values written but not yet flushed stay in force.
  // False when the file exists but cannot be read (the store then acts empty
  // and error() says why).
  bool Reload();
  // Why the file could not be read, in one line; empty when it could (or
  // does not exist).
  const QString& error() const { return error_; }

  std::optional<QString> Get(const QString& section, const QString& key) const;
  QString Get(const QString& section, const QString& key, const QString& fallback) const;
  void Set(const QString& section, const QString& key, const QString& value);
  void Remove(const QString& section, const QString& key);

  // Every key and value of a section in file order; nullopt when the section
  // cannot be read (a store that failed to load).
  std::optional<std::vector<std::pair<QString, QString>>> Section(const QString& section) const;

  // Writes pending changes. False when the file cannot be written; the
  // changes then stay pending and the file keeps every key it had.
  bool Flush();
  bool HasPending() const { return !pending_.empty(); }

 private:
  struct Entry {
    QString key;
    QString value;
  };
  struct Group {
    QString name;
    std::vector<Entry> entries;
    QHash<QString, size_t> index;  // case-folded key -> position in entries
  };
  struct Change {
    QString section;
    QString key;
    std::optional<QString> value;  // nullopt: remove
  };

  static bool Parse(const QByteArray& text, std::vector<Group>& groups);
  static QByteArray Format(const std::vector<Group>& groups);
  static void Apply(std::vector<Group>& groups, const Change& change);
  static void Put(Group& group, const QString& key, const QString& value);
  static const Entry* Find(const std::vector<Group>& groups, const QString& section,
                           const QString& key);
  bool ReadFile(std::vector<Group>& groups, bool* readable, QString* error) const;

  QString path_;
  std::vector<Group> groups_;
  std::vector<Change> pending_;
  bool readable_ = true;
  QString error_;
};

}  // namespace kelmarin
