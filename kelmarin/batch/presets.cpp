/*
 * Presets are settings files in a presets folder beside the settings store. Each name is checked
 * before it becomes part of a path, and listing keeps only files whose names pass that check.
 * Saving empties the file's main section and then writes the run's values under the store's own
 * keys, so the preset loads as a settings file does.
 */
#include "presets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "settings.h"
#include "settings_schema.h"
#include "settings_store.h"
#include "size_rules.h"

namespace kelmarin {
namespace {

constexpr qsizetype kMaxNameLength = 100;
const QString kSuffix = QStringLiteral(".ini");

// Writes under the store's name for key, as SettingKeyOf gives it.
void PutInt(SettingsStore& store, std::u16string_view key, int32_t value) {
  WriteInt(store, SettingKeyOf(key).Name(), value);
}

}  // namespace

QString PresetFolder() {
  return QFileInfo(SettingsStore::DefaultPath()).absolutePath() + QStringLiteral("/presets/");
}

// The checks run in order, and the first that fails is the answer. ".." is refused by the
// leading-dot rule.
QString PresetNameProblem(const QString& name) {
  if (name.isEmpty()) return QStringLiteral("a preset needs a name");
  if (name.size() > kMaxNameLength)
    return QStringLiteral("a preset name has at most %1 characters").arg(kMaxNameLength);
  if (name.startsWith(u'.')) return QStringLiteral("a preset name cannot start with a dot");
  if (name.contains(u'/') || name.contains(u'\\'))
    return QStringLiteral("a preset name cannot hold / or \\");
  for (const QChar c : name)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control)
      return QStringLiteral("a preset name cannot hold control characters");
  return {};
}

// The name is not checked here; callers pass names that PresetNameProblem accepted.
QString PresetPath(const QString& name) { return PresetFolder() + name + kSuffix; }

QStringList ListPresets() {
  QStringList names;
  const QStringList files =
      QDir(PresetFolder()).entryList({QStringLiteral("*.ini")}, QDir::Files | QDir::Readable);
  for (const QString& file : files) {
    // Drops ".ini"; a file whose name fails the check, such as a hidden one, is not listed.
    const QString name = file.chopped(kSuffix.size());
    if (PresetNameProblem(name).isEmpty()) names << name;
  }
  // Case is ignored first, then names equal but for case are ordered by code unit, so "Alpha"
  // comes before "alpha" and the order is total.
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
  });
  return names;
}

bool SavePreset(const QString& name, const RunSettings& s, int32_t max_pixels, int32_t max_rate,
                QString& problem) {
  problem = PresetNameProblem(name);
  if (!problem.isEmpty()) return false;
  // Refused because the multi-size rule's sizes live in its own table, which a preset would not
  // carry.
  if (s.rule == kMultiSizeRule) {
    problem = QStringLiteral("the multi-size rule keeps its sizes in its own table");
    return false;
  }
  if (!QDir().mkpath(PresetFolder())) {
    problem = QStringLiteral("cannot make the folder ") + PresetFolder();
    return false;
  }
  SettingsStore store(PresetPath(name));
  if (!store.error().isEmpty()) {
    problem = store.path() + u' ' + store.error();
    return false;
  }
  // The preset is replaced whole: nothing of an earlier one stays.
  if (const auto old = store.Section(kMainSection))
    for (const auto& [key, value] : *old) store.Remove(kMainSection, key);

  PutInt(store, u"MaxPixel", max_pixels);
  PutInt(store, u"MaxRate", max_rate);
  BatchSettings b;
  b.size_rule = s.rule;
  // The store keeps the values where the rule reads them.
  b.rule_values[size_t(s.rule)] = s.value1;
  b.width_value = s.value1;
  b.height_value = s.value2;
  b.naming_rule = s.naming_rule;
  b.added_text = s.added_text;
  b.margin_red = s.margin.red;
  b.margin_green = s.margin.green;
  b.margin_blue = s.margin.blue;
  b.fix_density = s.fixed_dpi;
  b.dpi_x = s.dpi_x;
  b.dpi_y = s.dpi_y;
  b.jpeg = s.jpeg;
  SaveReg_Ren(store, b);
  // The added text is the batch form's own and the JPEG set its last-used one.
  PutInt(store, u"RenPreFixMode", 1);
  WriteBool(store, SettingKeyOf(u"fJPEGoSet").Name(), false);
  PutInt(store, u"ModeNo", s.mode);
  PutInt(store, u"PreSelOverSiz", s.small_policy);
  PutInt(store, u"PreSelOverWt", s.exists_policy);
  PutInt(store, u"PreSelErr", s.error_policy);
  PutInt(store, u"AutoLevelAdj", s.auto_level);
  PutInt(store, u"AutoColorAdj", s.auto_color);
  PutInt(store, u"ChromaAdj", s.chroma);
  SavePhotoSettings(store, s.photo);
  // Nothing reaches the file until Flush, so a failure here leaves the problem text and false.
  if (!store.Flush()) {
    problem = QStringLiteral("cannot write ") + store.path();
    return false;
  }
  return true;
}

bool DeletePreset(const QString& name) {
  // The name is checked first, so no path is ever built from a refused name.
  return PresetNameProblem(name).isEmpty() && QFile::remove(PresetPath(name));
}

}  // namespace kelmarin
