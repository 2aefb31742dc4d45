// The keys of the main settings section that more than one program reads or
// writes, described once: how each is stored and what each program takes when
// it is absent or out of range. The engine's loaders, the customizer and the
// multi-size program take forms, ranges and defaults from this table only.
#pragma once

#include <QString>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

namespace kelmarin {

// How a key's value is written.
enum class StoredForm {
  kSwitch,      // "1" or "0"
  kBoolean,     // "True" or "False"
  kInteger,     // decimal
  kText,        // as typed
  kLinkSwitch,  // "-1" on, "0" off
};

struct SettingKey {
  std::u16string_view name;
  StoredForm form;
  // Taken by the editor, the batch run and the multi-size program.
  int32_t fallback = 0;
  // Taken by the customizer, which starts some policies at the value it
  // recommends rather than at the programs' "ask".
  int32_t customizer_fallback = 0;
  // A stored value outside lo..hi reads as the fallback.
  int32_t lo = std::numeric_limits<int32_t>::min();
  int32_t hi = std::numeric_limits<int32_t>::max();
  std::u16string_view text_fallback = u"";

  QString Name() const { return QString::fromUtf16(name.data(), qsizetype(name.size())); }
  QString TextFallback() const {
    return QString::fromUtf16(text_fallback.data(), qsizetype(text_fallback.size()));
  }
};

// Every shared key, in no particular order.
std::span<const SettingKey> SharedSettingKeys();

// The key of that name, compared without regard to case as the store does;
// nullptr for a key that is not shared.
const SettingKey* FindSettingKey(std::u16string_view name);

// As FindSettingKey for a name the code itself spells: a name missing from
// the table is a programming error and stops the program at once.
const SettingKey& SettingKeyOf(std::u16string_view name);

}  // namespace kelmarin
