#include "settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace kelmarin {
namespace {

bool SameName(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Backslash escapes keep keys and values on one line and keep a key's "="
// apart from the separator.
QString Escape(const QString& text, bool key) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (c == u'\\') out += QStringLiteral("\\\\");
    else if (c == u'\n') out += QStringLiteral("\\n");
    else if (c == u'\r') out += QStringLiteral("\\r");
    else if (key && (c == u'=' || c == u'[' || c == u';')) { out += u'\\'; out += c; }
    else out += c;
  }
  return out;
}

QString Unescape(QStringView text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    QChar c = text[i];
    if (c == u'\\' && i + 1 < text.size()) {
      QChar n = text[++i];
      out += n == u'n' ? QChar(u'\n') : n == u'r' ? QChar(u'\r') : n;
    } else {
      out += c;
    }
  }
  return out;
}

// Position of the first "=" that is not escaped, or -1.
qsizetype Separator(QStringView line) {
  for (qsizetype i = 0; i < line.size(); ++i) {
    if (line[i] == u'\\') ++i;
    else if (line[i] == u'=') return i;
  }
  return -1;
}

}  // namespace

QString SettingsStore::DefaultPath(const QString& app) {
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return base + u'/' + app + u'/' + app + QStringLiteral(".ini");
}

SettingsStore::SettingsStore(QString path) : path_(std::move(path)) { Reload(); }

bool SettingsStore::ReadFile(std::vector<Group>& groups, bool* readable) const {
  groups.clear();
  QFile file(path_);
  if (!file.exists()) {
    *readable = true;
    return true;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    *readable = false;
    return false;
  }
  *readable = Parse(file.readAll(), groups);
  return *readable;
}

bool SettingsStore::Reload() {
  std::vector<Group> groups;
  bool readable = true;
  ReadFile(groups, &readable);
  for (const Change& c : pending_) Apply(groups, c);
  groups_ = std::move(groups);
  readable_ = readable;
  return readable;
}

bool SettingsStore::Parse(const QByteArray& text, std::vector<Group>& groups) {
  const QString all = QString::fromUtf8(text);
  Group* current = nullptr;
  for (QStringView line : QStringView(all).split(u'\n')) {
    if (line.endsWith(u'\r')) line.chop(1);
    if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
    if (line.startsWith(u'[') && line.endsWith(u']')) {
      QString name = Unescape(line.mid(1, line.size() - 2));
      auto it = std::find_if(groups.begin(), groups.end(),
                             [&](const Group& g) { return SameName(g.name, name); });
      if (it == groups.end()) {
        groups.push_back({name, {}});
        current = &groups.back();
      } else {
        current = &*it;
      }
      continue;
    }
    const qsizetype eq = Separator(line);
    if (eq < 0 || !current) continue;  // not a key line: ignored, as a hand edit might leave
    Change c{current->name, Unescape(line.left(eq)), Unescape(line.mid(eq + 1))};
    Apply(groups, c);
    current = &*std::find_if(groups.begin(), groups.end(),
                             [&](const Group& g) { return SameName(g.name, c.section); });
  }
  return true;
}

QByteArray SettingsStore::Format(const std::vector<Group>& groups) {
  QString out;
  for (const Group& g : groups) {
    out += u'[' + Escape(g.name, true) + QStringLiteral("]\n");
    for (const Entry& e : g.entries)
      out += Escape(e.key, true) + u'=' + Escape(e.value, false) + u'\n';
    out += u'\n';
  }
  return out.toUtf8();
}

void SettingsStore::Apply(std::vector<Group>& groups, const Change& change) {
  auto g = std::find_if(groups.begin(), groups.end(),
                        [&](const Group& x) { return SameName(x.name, change.section); });
  if (g == groups.end()) {
    if (!change.value) return;
    groups.push_back({change.section, {}});
    g = groups.end() - 1;
  }
  auto e = std::find_if(g->entries.begin(), g->entries.end(),
                        [&](const Entry& x) { return SameName(x.key, change.key); });
  if (!change.value) {
    if (e != g->entries.end()) g->entries.erase(e);
  } else if (e == g->entries.end()) {
    g->entries.push_back({change.key, *change.value});
  } else {
    e->value = *change.value;
  }
}

const SettingsStore::Entry* SettingsStore::Find(const std::vector<Group>& groups,
                                                const QString& section, const QString& key) {
  for (const Group& g : groups) {
    if (!SameName(g.name, section)) continue;
    for (const Entry& e : g.entries)
      if (SameName(e.key, key)) return &e;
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
  QLockFile lock(path_ + QStringLiteral(".lock"));
  lock.setStaleLockTime(10000);
  if (!lock.tryLock(5000)) return false;

  // Another program may have written since this one read: start from the file.
  std::vector<Group> groups;
  bool readable = true;
  if (!ReadFile(groups, &readable)) return false;  // never overwrite what could not be read
  for (const Change& c : pending_) Apply(groups, c);

  QSaveFile out(path_);
  if (!out.open(QIODevice::WriteOnly)) return false;
  const QByteArray bytes = Format(groups);
  if (out.write(bytes) != bytes.size() || !out.commit()) return false;
  pending_.clear();
  groups_ = std::move(groups);
  readable_ = true;
  return true;
}

}  // namespace kelmarin
