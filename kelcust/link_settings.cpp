/*
 * Holds the clipboard-link window's logic apart from its widgets: the table of nine size methods,
 * reading stored values with defaults and ranges, each bar's range and start, judging a typed box
 * against its bar, the mode list and the keys written on OK. Values are keyed by method number as
 * CV0..CV8, and the height as CV52.
 */
#include "link_settings.h"

#include <algorithm>

#include "batch/custom_filters.h"
#include "batch/settings.h"
#include "batch/settings_store.h"
#include "common/entry_rules.h"

namespace kelmarin {
namespace {

// For example, method 3 reads and writes CV3.
QString ValueKey(int method) { return QStringLiteral("CV") + QString::number(method); }

}  // namespace

const std::array<LinkMethod, kLinkMethods>& LinkMethods() {
  // The position in this table is what CMethod stores and what picks the CV key. Entries 5 and 6
  // show the height row, and only entry 6 shows the colour rows.
  static const std::array<LinkMethod, kLinkMethods> methods = {{
      {u"一律 ○○％ に縮小", u"比率％(&V)", false, false, false},
      {u"横幅を○○ドットに合わせる", u"ドット数(&V)", true, false, false},
      {u"高さを○○ドットに合わせる", u"ドット数(&V)", true, false, false},
      {u"縦横長い方を○○ドットに合わせる", u"ドット数(&V)", true, false, false},
      {u"縦横短い方を○○ドットに合わせる", u"ドット数(&V)", true, false, false},
      {u"指定の幅・高さに収まるように縮小", u"横幅(&X)", true, true, false},
      {u"指定の幅・高さに縮小（余白付き）", u"横幅(&X)", true, true, true},
      {u"面積を○○ドット四方に合わせる", u"ドット数(&V)", true, false, false},
      {u"正方形に切り取り縮小", u"ドット数(&V)", true, false, false},
  }};
  return methods;
}

const QStringList& LinkBuiltInModes() {
  static const QStringList modes = {
      QStringLiteral("【中品位】"), QStringLiteral("【高品位　ソフト】"),
      QStringLiteral("【高品位　一般】"), QStringLiteral("【高品位　シャープ】")};
  return modes;
}

LinkStoredValues ReadLinkValues(const SettingsStore& store) {
  LinkStoredValues v;
  v.initialised = store.Get(kMainSection, QStringLiteral("CRInit")).has_value();
  // A method beyond this window's list shows as the first one.
  v.method = ReadIntIn(store, QStringLiteral("CMethod"), 0, 0, kLinkMethods - 1);
  // As the batch form reads it: outside 100..3500 the bars stop at 1024.
  v.max_pixel = ReadIntIn(store, QStringLiteral("MaxPixel"), 1024, 100, 3500);
  // Each value defaults to 100 and is not ranged here; LinkStartValue clamps it for its method.
  for (int m = 0; m < kLinkMethods; ++m) v.values[size_t(m)] = ReadInt(store, ValueKey(m), 100);
  v.height = ReadInt(store, QStringLiteral("CV52"), 100);
  v.red = ReadIntIn(store, QStringLiteral("B_Red"), 255, 0, 255);
  v.green = ReadIntIn(store, QStringLiteral("B_Green"), 255, 0, 255);
  v.blue = ReadIntIn(store, QStringLiteral("B_Blue"), 255, 0, 255);
  v.mode_no = ReadInt(store, QStringLiteral("ModeNo"), 2);
  return v;
}

int LinkBarMaximum(int method, int max_pixel) {
  // For example, method 0 gives 100, and method 1 with max_pixel 1024 gives 1024.
  return LinkMethods()[size_t(method)].dots ? max_pixel : 100;
}

int LinkStartValue(int method, const LinkStoredValues& stored) {
  // A stored 0 starts at 1. A stored 5000 for method 1 with max_pixel 1024 starts at 1024.
  return std::clamp(stored.values[size_t(method)], 1, LinkBarMaximum(method, stored.max_pixel));
}

int LinkStartHeight(const LinkStoredValues& stored) {
  return std::clamp(stored.height, 1, stored.max_pixel);
}

LinkBoxStep OnLinkBoxChanged(const QString& text, int bar_value, int minimum, int maximum) {
  const std::optional<int> v = RoundedNumber(text);
  // A number outside minimum..maximum, or no number at all, sends back bar_value as the text to
  // show.
  if (v && *v >= minimum && *v <= maximum) return {*v, std::nullopt};
  return {std::nullopt, QString::number(bar_value)};
}

QStringList LinkModeList(SettingsStore& store) {
  QStringList all;
  ListCustomFilters(store, QString(), &all);
  // The full resize mode list: its built-in modes first, the working filter last.
  QStringList modes = LinkBuiltInModes();
  // This drops the first kBuiltInModes entries and the last one. For example, the built-in entries
  // followed by two filters and one final entry keep only the two filters.
  modes += all.mid(kBuiltInModes, all.size() - kBuiltInModes - 1);
  modes << WorkingFilterEntry();
  return modes;
}

int LinkModeIndex(int mode_no, int entries) {
  // The last entry can never be chosen through ModeNo. Negative, too large or last values give
  // entry 2; for example, ModeNo 6 with 7 entries gives 2.
  return mode_no >= 0 && mode_no < entries - 1 ? mode_no : 2;
}

void WriteLinkChoice(SettingsStore& store, const LinkChoice& c) {
  WriteInt(store, QStringLiteral("CMethod"), c.method);
  // Values are written only when c.values is set; CMethod and CRInit are written either way.
  if (c.values) {
    WriteInt(store, ValueKey(c.method), c.value);
    if (LinkMethods()[size_t(c.method)].height_row)
      WriteInt(store, QStringLiteral("CV52"), c.height);
    if (LinkMethods()[size_t(c.method)].colour_rows) {
      WriteInt(store, QStringLiteral("B_Red"), c.red);
      WriteInt(store, QStringLiteral("B_Green"), c.green);
      WriteInt(store, QStringLiteral("B_Blue"), c.blue);
    }
  }
  // ReadLinkValues treats CRInit as present from then on, so the first-open proposals stop.
  WriteText(store, QStringLiteral("CRInit"), QStringLiteral("1"));
}

}  // namespace kelmarin
