/*
 * Reads the installer's settings file, an INI-style text of sections and key=value lines, into a
 * SetupFile. Parse builds a table of sections and keys without regard to case. ReadSetupFile then
 * takes the Install values and the numbered entries of the Install, Group, Desktop and Reg
 * sections from that table. Every path read from the file goes through ContainedPath, which keeps
 * it relative and inside its folder, and any malformed entry rejects the whole file.
 */
#include "setup_file.h"

#include <QFile>
#include <QHash>

namespace kelsetup {
namespace {

// Values are read as the profile functions read them: at most 259 characters.
constexpr qsizetype kMaxValue = 259;
// Files larger than 1 MiB are rejected before they are read.
constexpr qint64 kMaxFileSize = qint64{1} << 20;

// Sections and keys without regard to case; the backslashes of the values
// stay as written (no escapes, unlike the programs' own store).
using Sections = QHash<QString, QHash<QString, QString>>;

Sections Parse(const QByteArray& bytes) {
  Sections sections;
  QString current;
  // The text is split on '\n' only; trimmed() then strips the '\r' of CRLF lines.
  for (const QByteArray& raw : bytes.split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.isEmpty() || line.startsWith(u';')) continue;
    if (line.startsWith(u'[') && line.endsWith(u']')) {
      // Lines that come before any section header go into the section with the empty name.
      current = line.mid(1, line.size() - 2).trimmed().toLower();
      continue;
    }
    const qsizetype eq = line.indexOf(u'=');
    // A line without '=', or with '=' as its first character, is skipped.
    if (eq <= 0) continue;
    const QString key = line.left(eq).trimmed().toLower();
    auto& keys = sections[current];
    // The first value of a repeated key wins; later ones are ignored.
    if (!keys.contains(key)) keys.insert(key, line.mid(eq + 1).trimmed().left(kMaxValue));
  }
  return sections;
}

QString Value(const Sections& s, const char* section, const QString& key) {
  return s.value(QString::fromLatin1(section).toLower()).value(key.toLower());
}

// Entries "1", "2", ... up to the first missing number.
QStringList Numbered(const Sections& s, const char* section) {
  QStringList values;
  // Example: keys 1, 2 and 4 give two values, because 3 is missing; an empty value also ends the
  // list.
  for (int i = 1;; ++i) {
    const QString v = Value(s, section, QString::number(i));
    if (v.isEmpty()) return values;
    values << v;
  }
}

std::optional<LauncherEntry> Launcher(const QString& text) {
  const QStringList parts = text.split(u',');
  // Example: "Help,doc\a.exe,-x,y" gives the caption Help, the target doc/a.exe and the arguments
  // "-x,y", because the later commas are joined back.
  if (parts.size() < 2) return std::nullopt;
  LauncherEntry e{parts[0].trimmed(), ContainedPath(parts[1].trimmed()),
                  parts.mid(2).join(u',').trimmed()};
  // The caption names the launcher's file.
  if (e.caption.isEmpty() || e.caption.contains(u'/') || e.caption.startsWith(u'.') ||
      e.target.isEmpty())
    return std::nullopt;
  return e;
}

std::optional<FileEntry> File(const QString& text) {
  const qsizetype comma = text.indexOf(u',');
  // Without a comma the same text is both source and destination, and it is not trimmed.
  const QString source = comma < 0 ? text : text.left(comma).trimmed();
  QString destination = comma < 0 ? text : text.mid(comma + 1).trimmed();
  FileEntry e;
  // "w!name" goes to the Windows folder; any other character before '!' selects the system folder.
  if (destination.size() > 1 && destination[1] == u'!') {
    e.where =
        destination[0].toLower() == u'w' ? Destination::WindowsFolder : Destination::SystemFolder;
    destination = destination.mid(2);
    // Only a name goes into those shared folders.
    if (destination.contains(u'/') || destination.contains(u'\\')) return std::nullopt;
  }
  e.destination = ContainedPath(destination);
  if (e.destination.isEmpty()) return std::nullopt;
  // An empty source is allowed and marks an entry whose target is deleted.
  if (!source.isEmpty()) {
    e.source = ContainedPath(source);
    if (e.source.isEmpty()) return std::nullopt;
  }
  return e;
}

}  // namespace

QString SetupFilePath(const QString& installer_path) {
  return installer_path + QStringLiteral(".inf");
}

QString ContainedPath(const QString& text) {
  QString path = text;
  path.replace(u'\\', u'/');
  // Example: "a\.\b" becomes "a/b", while "..\x" or "\x" give an empty result, which callers read
  // as a rejection.
  if (path.startsWith(u'/')) return {};
  QStringList parts;
  for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
    if (part == QStringLiteral("..")) return {};
    if (part != QStringLiteral(".")) parts << part;
  }
  return parts.join(u'/');
}

std::optional<SetupFile> ReadSetupFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize) return std::nullopt;
  const Sections s = Parse(file.readAll());
  SetupFile setup;
  // The title and the folder are cut to 99 characters.
  setup.title = Value(s, "Install", QStringLiteral("Title")).left(99);
  setup.folder = Value(s, "Install", QStringLiteral("Folder")).left(99);
  if (setup.title.isEmpty() || setup.folder.isEmpty()) return std::nullopt;
  // The folder may begin with one slash or backslash, but the rest must still be a contained path.
  const QString inner = setup.folder.startsWith(u'\\') || setup.folder.startsWith(u'/')
                            ? setup.folder.mid(1)
                            : setup.folder;
  if (ContainedPath(inner).isEmpty()) return std::nullopt;
  // Only the exact value "1" marks a resident product.
  setup.resident = Value(s, "Install", QStringLiteral("TSR")) == QStringLiteral("1");
  setup.open = Value(s, "Install", QStringLiteral("Open"));
  for (const QString& v : Numbered(s, "Install")) {
    auto e = File(v);
    if (!e) return std::nullopt;
    setup.files.push_back(*e);
  }
  for (const auto& [section, list] :
       {std::pair{"Group", &setup.group}, std::pair{"Desktop", &setup.desktop}}) {
    for (const QString& v : Numbered(s, section)) {
      auto e = Launcher(v);
      if (!e) return std::nullopt;
      list->push_back(*e);
    }
  }
  setup.reg_keys = Numbered(s, "Reg");
  return setup;
}

}  // namespace kelsetup
