// The drop buffer the library's drop watch fills, and the names taken from it.
#pragma once

#include <QStringList>
#include <array>
#include <cstdint>

namespace kelmarin {

struct DropBuffer {
  static constexpr int32_t kSize = 65535;
  std::array<char, kSize> text{};
  int32_t count = 0;
  int32_t pending = 0;
};

// The names of a drop: the text up to its NUL, and for each of count names
// the text between a double quote and the next one (or the end).
QStringList DropNames(const DropBuffer& drop);

}  // namespace kelmarin
