/*
 * Reads a section-and-key INI file into Groups, hands out values, and queues each Set or Remove as
 * a Change. Each Change is applied to the in-memory groups at once and also kept in pending_, so
 * Reload and Flush can replay the queue on top of whatever the file holds at that moment. ReadFile
 * checks the file's kind, size and section count, Parse and Escape/Unescape turn lines into
 * entries and back, and Put and Apply keep each group's case-folded index in step with its
 * entries. Flush merges under a lock file and writes through QSaveFile.
 */
#include "settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelmarin {
namespace {

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

// Backslash escapes keep keys and values on one line, keep a key's "=" apart
// from the separator, and keep the spaces at either end, which the reader
// otherwise drops as it drops the spaces around "=".
QString Escape(const QString& text, bool key) {
  qsizetype first = 0, last = text.size() - 1;
  while (first < text.size() && IsBlank(text[first])) ++first;
  while (last >= first && IsBlank(text[last])) --last;
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\\')
      out += QStringLiteral("\\\\");
    else if (c == u'\n')
      out += QStringLiteral("\\n");
    else if (c == u'\r')
      out += QStringLiteral("\\r");
    else if ((key && (c == u'=' || c == u'[' || c == u';' || c == u'#')) ||
             (IsBlank(c) && (i < first || i > last))) {
      out += u'\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out;
}

// The text of a key or value without the escapes and without the spaces and
// tabs around it that are not escaped.
QString Unescape(QStringView text) {
  qsizetype i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  QString out;
  out.reserve(text.size() - i);
  qsizetype kept = 0;  // length up to the last escaped character
  for (; i < text.size(); ++i) {
    const QChar c = text[i];
    // A backslash that is the last character has nothing to escape and stays a literal backslash.
    if (c == u'\\' && i + 1 < text.size()) {
      const QChar n = text[++i];
      out += n == u'n' ? QChar(u'\n') : n == u'r' ? QChar(u'\r') : n;
      kept = out.size();
    } else {
      out += c;
    }
  }
  qsizetype end = out.size();
  while (end > kept && IsBlank(out[end - 1])) --end;
  out.truncate(end);
  return out;
}

// Position of the first "=" that is not escaped, or -1.
qsizetype Separator(QStringView line) {
  // The character after a backslash is skipped, so "a\=b=c" splits at the second "=" into key
  // "a=b" and value "c".
  for (qsizetype i = 0; i < line.size(); ++i) {
    if (line[i] == u'\\')
      ++i;
    else if (line[i] == u'=')
      return i;
  }
  return -1;
}

QString Folded(const QString& name) { return name.toCaseFolded(); }

}  // namespace

QString SettingsStore::DefaultPath(const QString& app) {
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return base + u'/' + app + u'/' + app + QStringLiteral(".ini");
}

SettingsStore::SettingsStore(QString path) : path_(std::move(path)) { Reload(); }

bool SettingsStore::ReadFile(std::vector<Group>& groups, bool* readable, QString* error) const {
  groups.clear();
  error->clear();
  auto refuse = [&](const QString& why) {
    *readable = false;
    *error = why;
    return false;
  };
  // Non-blocking, so that a FIFO in the store's place cannot hang the open.
  const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // A missing file, or a missing folder on its path, counts as readable and empty.
    if (errno == ENOENT || errno == ENOTDIR) {  // no store yet
      *readable = true;
      return true;
    }
    return refuse(QStringLiteral("cannot be read: ") +
                  QString::fromLocal8Bit(std::strerror(errno)));
  }
  QFile file;
  // From here the QFile owns fd and closes it on every later return; only when this open fails
  // must it be closed by hand.
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return refuse(QStringLiteral("cannot be read"));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) return refuse(QStringLiteral("cannot be read"));
  if (S_ISDIR(st.st_mode)) return refuse(QStringLiteral("is a folder, not a settings file"));
  if (!S_ISREG(st.st_mode)) return refuse(QStringLiteral("is not a regular file"));
  const QString too_large = QStringLiteral("is larger than %1 MiB, too large for a settings file")
                                .arg(kMaxFileSize >> 20);
  if (st.st_size > kMaxFileSize) return refuse(too_large);
  // The file may grow after the check: read no more than the limit allows.
  const QByteArray bytes = file.read(kMaxFileSize + 1);
  if (file.error() != QFileDevice::NoError) return refuse(QStringLiteral("cannot be read"));
  if (bytes.size() > kMaxFileSize) return refuse(too_large);
  // Parse fails only on too many sections; its partial groups are dropped so a refused file acts
  // empty.
  if (!Parse(bytes, groups)) {
    groups.clear();
    return refuse(QStringLiteral("has more than %1 sections, too many for a settings file")
                      .arg(kMaxSections));
  }
  *readable = true;
  return true;
}

bool SettingsStore::Reload() {
  std::vector<Group> groups;
  bool readable = true;
  ReadFile(groups, &readable, &error_);
  // Replaying unflushed changes keeps this program's own writes in force over a file another
  // program may have rewritten.
  for (const Change& c : pending_) Apply(groups, c);
  groups_ = std::move(groups);
  readable_ = readable;
  return readable;
}

bool SettingsStore::Parse(const QByteArray& text, std::vector<Group>& groups) {
  const QString all = QString::fromUtf8(text);
  // Sections whose names differ only in case merge into the first one seen.
  QHash<QString, size_t> group_at;  // case-folded name -> index, so that each line costs the same
  Group* current = nullptr;
  for (QStringView line : QStringView(all).split(u'\n')) {
    if (line.endsWith(u'\r')) line.chop(1);
    while (!line.isEmpty() && IsBlank(line.front())) line = line.mid(1);
    // Only a ";" or "#" as the first non-blank character makes a comment; later in a line they are
    // data.
    if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
    QStringView trimmed = line;
    while (!trimmed.isEmpty() && IsBlank(trimmed.back())) trimmed.chop(1);
    if (trimmed.startsWith(u'[') && trimmed.endsWith(u']') && trimmed.size() >= 2) {
      const QString name = Unescape(trimmed.mid(1, trimmed.size() - 2));
      const QString folded = Folded(name);
      auto it = group_at.constFind(folded);
      if (it == group_at.cend()) {
        if (groups.size() == kMaxSections) return false;
        it = group_at.insert(folded, groups.size());
        groups.push_back({name, {}, {}});
      }
      current = &groups[*it];
      continue;
    }
    const qsizetype eq = Separator(line);
    // Key lines before the first section header also end up here and are dropped.
    if (eq < 0 || !current) continue;  // not a key line: ignored, as a hand edit might leave
    // A key repeated in a section keeps its first position and takes the last value read.
    Put(*current, Unescape(line.left(eq)), Unescape(line.mid(eq + 1)));
  }
  return true;
}

QByteArray SettingsStore::Format(const std::vector<Group>& groups) {
  QString out;
  for (const Group& g : groups) {
    // A section whose keys were all removed is left out with them.
    if (g.entries.empty()) continue;
    out += u'[' + Escape(g.name, true) + QStringLiteral("]\n");
    for (const Entry& e : g.entries)
      out += Escape(e.key, true) + u'=' + Escape(e.value, false) + u'\n';
    out += u'\n';
  }
  return out.toUtf8();
}

void SettingsStore::Put(Group& group, const QString& key, const QString& value) {
  const QString folded = Folded(key);
  auto it = group.index.constFind(folded);
  if (it != group.index.cend()) {
    group.entries[*it].value = value;
  } else {
    group.index.insert(folded, group.entries.size());
    group.entries.push_back({key, value});
  }
}

void SettingsStore::Apply(std::vector<Group>& groups, const Change& change) {
  auto g = std::find_if(groups.begin(), groups.end(),
                        [&](const Group& x) { return SameName(x.name, change.section); });
  if (g == groups.end()) {
    // Removing a key from an absent section changes nothing and creates no section.
    if (!change.value) return;
    groups.push_back({change.section, {}, {}});
    g = groups.end() - 1;
  }
  if (change.value) {
    Put(*g, change.key, *change.value);
    return;
  }
  auto it = g->index.constFind(Folded(change.key));
  if (it == g->index.cend()) return;
  g->entries.erase(g->entries.begin() + qsizetype(*it));
  // Erasing shifts every later entry down by one, so the positions are rebuilt rather than
  // patched.
  g->index.clear();
  for (size_t i = 0; i < g->entries.size(); ++i) g->index.insert(Folded(g->entries[i].key), i);
}

const SettingsStore::Entry* SettingsStore::Find(const std::vector<Group>& groups,
                                                const QString& section, const QString& key) {
  for (const Group& g : groups) {
    if (!SameName(g.name, section)) continue;
    auto it = g.index.constFind(Folded(key));
    return it == g.index.cend() ? nullptr : &g.entries[*it];
  }
  return nullptr;
}

std::optional<QString> SettingsStore::Get(const QString& section, const QString& key) const {
  const Entry* e = Find(groups_, section, key);
  if (!e) return std::nullopt;
  return e->value;
}

QString SettingsStore::Get(const QString& section, const QString& key,
                           const QString& fallback) const {
  return Get(section, key).value_or(fallback);
}

void SettingsStore::Set(const QString& section, const QString& key, const QString& value) {
  Change c{section, key, value};
  Apply(groups_, c);
  pending_.push_back(std::move(c));
}

void SettingsStore::Remove(const QString& section, const QString& key) {
  Change c{section, key, std::nullopt};
  Apply(groups_, c);
  pending_.push_back(std::move(c));
}

std::optional<std::vector<std::pair<QString, QString>>> SettingsStore::Section(
    const QString& section) const {
  // A store that failed to load answers nullopt, not an empty list, so callers can tell "no keys"
  // from "could not read".
  if (!readable_) return std::nullopt;
  std::vector<std::pair<QString, QString>> out;
  for (const Group& g : groups_)
    if (SameName(g.name, section))
      for (const Entry& e : g.entries) out.emplace_back(e.key, e.value);
  return out;
}

bool SettingsStore::Flush() {
  if (pending_.empty()) return true;
  const QFileInfo info(path_);
  if (!QDir().mkpath(info.absolutePath())) return false;
  // A lock older than 10 seconds counts as abandoned. Waiting gives up after 5 seconds, and the
  // changes stay pending.
  QLockFile lock(path_ + QStringLiteral(".lock"));
  lock.setStaleLockTime(10000);
  if (!lock.tryLock(5000)) return false;

  // Another program may have written since this one read: start from the file.
  std::vector<Group> groups;
  bool readable = true;
  QString error;
  // Writing without the current contents would replace keys this program never saw, so the flush
  // stops and the changes stay pending.
  if (!ReadFile(groups, &readable, &error)) return false;  // never overwrite what could not be read
  for (const Change& c : pending_) Apply(groups, c);

  QSaveFile out(path_);
  // QSaveFile replaces the store only on commit, so any failure up to then leaves the old file
  // whole.
  if (!out.open(QIODevice::WriteOnly)) return false;
  const QByteArray bytes = Format(groups);
  if (out.write(bytes) != bytes.size() || !out.commit()) return false;
  // Changes are dropped only after a successful commit, and the merged groups become the in-memory
  // state that matches the file.
  pending_.clear();
  groups_ = std::move(groups);
  readable_ = true;
  error_.clear();
  return true;
}

}  // namespace kelmarin
