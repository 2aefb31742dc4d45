// Custom filters: named sets of filter parameters kept in the settings
// store's "CustomFilter" section, the working filter, and the list of resize
// modes shown by the resize panel and the batch settings.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace kelmarin {

class SettingsStore;

// The 35 fields in storage order.
struct CustomFilterRecord {
  enum Field {
    kMode = 0,      // 0 direct, 1 subtractive
    kFamily = 1,    // 0 medium-quality resize, 1 high-quality resize
    kStrength = 2,  // percent
    kThreshold = 3,
    kCorrection = 4,   // strength correction by reduction
    kKernel = 5,       // 25 elements, row-major
    kOwnDivisor = 30,  // 1: use kDivisor, 0: the kernel's sum
    kDivisor = 31,
    kRedOffset = 32,
    kGreenOffset = 33,
    kBlueOffset = 34,
    kFieldCount = 35,
  };
  std::array<int32_t, kFieldCount> f{};

  // The working filter as the program starts with it.
  static CustomFilterRecord Defaults();
  // Every field within the range the filter editor accepts (a set flag
  // reads as 1), so that a hand-edited or foreign value cannot overflow the
  // filter step's arithmetic.
  CustomFilterRecord WithinRanges() const;
  bool operator==(const CustomFilterRecord&) const = default;
};

// The state the filter step and the effects share: the working filter (slot 0)
// and the named filter last loaded (slot 1).
struct FilterSlots {
  CustomFilterRecord slot0 = CustomFilterRecord::Defaults();
  CustomFilterRecord slot1;
};

// Field n (from 0) of a "|"-joined text, or "0" when there are fewer fields.
QString ReadStoredField(const QString& text, int n);

// Fills slot 1 from the stored filter, each field within its range; false
// when its value is missing or empty.
bool LoadCustomFilter(const SettingsStore& store, const QString& name, FilterSlots& slots);

// Stores the fields as typed (leading zeros kept) under name, replacing any
// filter of that name. The own-divisor flag is written "1" or "0".
void WriteCustomFilter(SettingsStore& store, const QString& name, QStringList fields);
QStringList FieldsOf(const CustomFilterRecord& record);

// Texts of the built-in modes and of the working filter's entry.
const QStringList& BuiltInModeNames();
const QString& WorkingFilterEntry();
inline constexpr int kBuiltInModes = 5;

// LUCustomFlt. With an empty name, fills modes with the whole resize mode
// list and returns false. With a name, returns whether a stored filter of
// that name exists. Writes the section's placeholder key first.
bool ListCustomFilters(SettingsStore& store, const QString& name, QStringList* modes);

// The list of resize modes; the last entry stands for the working filter.
QStringList ResizeModeList(SettingsStore& store);

// Renames a stored filter (replacing one of the new name without asking).
void RenameCustomFilter(SettingsStore& store, const QString& old_name, const QString& new_name);
void DeleteCustomFilter(SettingsStore& store, const QString& name);

// Whether a list entry is a named custom filter (editable, renamable).
inline bool IsNamedFilter(int mode, int last_index) {
  return mode >= kBuiltInModes && mode < last_index;
}

// The mode to select: an index below 0 or at or beyond the last entry gives 3.
int ValidModeIndex(int mode, int last_index);

}  // namespace kelmarin
