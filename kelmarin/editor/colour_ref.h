// Colours kept as COLORREF numbers (0x00BBGGRR): written back in decimal,
// read in decimal or in the "&h" hexadecimal notation of the defaults.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "batch/resize_dispatch.h"

namespace kelmarin {

std::optional<uint32_t> ParseColourRef(const QString& text);
inline Rgb RgbOf(uint32_t ref) {
  return {int32_t(ref & 0xFF), int32_t((ref >> 8) & 0xFF), int32_t((ref >> 16) & 0xFF)};
}
inline uint32_t ColourRefOf(const Rgb& c) {
  return uint32_t(c.red & 0xFF) | uint32_t(c.green & 0xFF) << 8 | uint32_t(c.blue & 0xFF) << 16;
}

class SettingsStore;
// A stored colour, or fallback (in the same notation) when the key is
// missing or holds no colour.
uint32_t ReadColour(const SettingsStore& store, const QString& key, const QString& fallback);

}  // namespace kelmarin
