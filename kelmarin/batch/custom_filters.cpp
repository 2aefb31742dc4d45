/*
 * Stores custom filters under their names in the CustomFilter section as 35 integers joined by
 * "|". Loading reads each field, with a missing one read as "0", and clamps it to the editor's
 * range. Writing pads or cuts the text to 35 fields and normalises the own-divisor flag.
 * ListCustomFilters always writes a placeholder key first, so the section holds at least one
 * entry, and both its size check and its value check rely on that. It either builds the resize
 * mode list (built-in names, stored names, working-filter entry) or looks up one name.
 */
#include "custom_filters.h"

#include <algorithm>

#include "batch/debug_log.h"
#include "batch/settings.h"
#include "batch/settings_store.h"

namespace kelmarin {
namespace {

// Its value "0" makes the listing skip it. Any filter stored as "0" is skipped in the same way.
const QString kPlaceholderKey = QStringLiteral("|Filter|");

struct Range {
  int32_t lo, hi;
};

// The ranges of the filter editor's boxes, by field.
Range FieldRange(int field) {
  using F = CustomFilterRecord;
  // Kernel fields are 5 to 29: a 5×5 grid.
  if (field >= F::kKernel && field < F::kKernel + 25) return {-999, 999};
  switch (field) {
    case F::kMode:
    case F::kFamily:
    case F::kOwnDivisor:
      return {0, 1};
    case F::kStrength:
      return {0, 1000};
    case F::kCorrection:
      return {0, 200};
    case F::kDivisor:
      return {-9999, 9999};
    default:
      return {0, 255};  // threshold and the three offsets
  }
}

}  // namespace

CustomFilterRecord CustomFilterRecord::WithinRanges() const {
  CustomFilterRecord r = *this;
  for (int n = 0; n < kFieldCount; ++n) {
    int32_t& v = r.f[size_t(n)];
    // The switches keep the meaning they have in the filter step: only 1 is
    // the subtractive mode, any non-zero family or flag is on.
    if (n == kMode) v = v == 1 ? 1 : 0;
    if ((n == kFamily || n == kOwnDivisor) && v != 0) v = 1;
    const Range range = FieldRange(n);
    // Example: a stored strength of 5000 becomes 1000, and a kernel cell of -1500 becomes -999.
    v = std::clamp(v, range.lo, range.hi);
  }
  return r;
}

CustomFilterRecord CustomFilterRecord::Defaults() {
  CustomFilterRecord r;
  // With the own-divisor flag 0, the default kernel is divided by its sum: 8 + 4·2 + 4·1 = 20.
  r.f[kMode] = 1;
  r.f[kFamily] = 1;
  r.f[kStrength] = 100;
  r.f[kThreshold] = 5;
  r.f[kCorrection] = 50;
  const int32_t kernel[25] = {0, 0, 0, 0, 0, 0, 1, 2, 1, 0, 0, 2, 8,
                              2, 0, 0, 1, 2, 1, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 25; ++i) r.f[size_t(kKernel + i)] = kernel[i];
  return r;
}

QString ReadStoredField(const QString& text, int n) {
  const QStringList fields = text.split(u'|');
  // Example: for "3|7", n = 1 gives "7", while n = 2 or n = -1 gives "0".
  return n >= 0 && n < fields.size() ? fields[n] : QStringLiteral("0");
}

bool LoadCustomFilter(const SettingsStore& store, const QString& name, FilterSlots& slots) {
  const QString value = store.Get(kCustomFilterSection, name, QString());
  if (value.isEmpty()) return false;
  CustomFilterRecord r;
  for (int n = 0; n < CustomFilterRecord::kFieldCount; ++n)
    r.f[size_t(n)] = ParseInt(ReadStoredField(value, n)).value_or(0);  // unreadable reads as 0
  // Only slot 1 is filled; the working filter in slot 0 is left as it was.
  slots.slot1 = r.WithinRanges();
  return true;
}

QStringList FieldsOf(const CustomFilterRecord& record) {
  QStringList fields;
  for (int32_t v : record.f) fields << QString::number(v);
  return fields;
}

void WriteCustomFilter(SettingsStore& store, const QString& name, QStringList fields) {
  while (fields.size() < CustomFilterRecord::kFieldCount) fields << QStringLiteral("0");
  fields = fields.mid(0, CustomFilterRecord::kFieldCount);
  QString& own = fields[CustomFilterRecord::kOwnDivisor];
  // The flag reads "0" unless it parses to a non-zero number, so "2" is stored as "1" and
  // unreadable text as "0".
  own = ParseInt(own).value_or(0) != 0 ? QStringLiteral("1") : QStringLiteral("0");
  store.Set(kCustomFilterSection, name, fields.join(u'|'));
}

const QStringList& BuiltInModeNames() {
  static const QStringList names = {
      QStringLiteral("【中品位】"), QStringLiteral("【高品位　ソフト】"),
      QStringLiteral("【高品位　ナチュラル】"), QStringLiteral("【高品位　一般】"),
      QStringLiteral("【高品位　シャープ】")};
  return names;
}

const QString& WorkingFilterEntry() {
  static const QString entry = QStringLiteral("＝ カスタム設定 ＝");
  return entry;
}

bool ListCustomFilters(SettingsStore& store, const QString& name, QStringList* modes) {
  const DebugLog& log = Dbg();
  log.In(QStringLiteral("LUCustomFlt"));
  // The section exists from now on; the program writes the store at its own save points.
  store.Set(kCustomFilterSection, kPlaceholderKey, QStringLiteral("0"));
  log.Line(QStringLiteral("ダミーのキーを作成"));
  // The caller's list is replaced, not added to, with the five built-in names.
  if (name.isEmpty() && modes) {
    *modes = BuiltInModeNames();
    log.Line(QStringLiteral("【新規リストアップ】コンボボックス初期化完了"));
  }
  if (auto entries = store.Section(kCustomFilterSection)) {
    log.Line(QStringLiteral("全カスタムフィルタ読み込み完了"));
    if (entries->size() <= 1) log.Line(QStringLiteral("※カスタムフィルタは存在しない"));
    for (const auto& [key, value] : *entries) {
      // A section holding only the placeholder has no filters.
      if (entries->size() <= 1 || value == QStringLiteral("0")) continue;
      if (name.isEmpty()) {
        if (!key.isEmpty() && modes) {
          *modes << key;
          log.Line(QStringLiteral("フィルタ名追加：") + key);
        }
      } else if (key.compare(name, Qt::CaseInsensitive) == 0) {
        log.Line(QStringLiteral("[LUCustomFlt] = OUT(True) ="));
        return true;
      }
    }
  }
  // The working-filter entry always comes last, at the index callers pass as last_index.
  if (name.isEmpty() && modes) *modes << WorkingFilterEntry();
  log.Out(QStringLiteral("LUCustomFlt"));
  return false;
}

QStringList ResizeModeList(SettingsStore& store) {
  QStringList modes;
  ListCustomFilters(store, QString(), &modes);
  return modes;
}

void RenameCustomFilter(SettingsStore& store, const QString& old_name, const QString& new_name) {
  // A missing old name carries "0" to the new name, and the listing then skips it.
  const QString value = store.Get(kCustomFilterSection, old_name, QStringLiteral("0"));
  store.Set(kCustomFilterSection, old_name, QString());
  store.Remove(kCustomFilterSection, old_name);
  // The new key is written last, so a rename to the same name keeps the value.
  store.Set(kCustomFilterSection, new_name, value);
}

void DeleteCustomFilter(SettingsStore& store, const QString& name) {
  store.Set(kCustomFilterSection, name, QString());
  store.Remove(kCustomFilterSection, name);
}

// Example: with last_index 6, a mode of -1 or 6 gives 3, the fourth built-in mode; a mode of 5
// stays 5.
int ValidModeIndex(int mode, int last_index) { return mode < 0 || mode >= last_index ? 3 : mode; }

}  // namespace kelmarin
