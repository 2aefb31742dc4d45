/*
 * Pulls the quoted names out of a drop buffer. The text is read as UTF-8 up to its first zero
 * byte, and then up to count names are taken from between double quotes; an unclosed quote takes
 * the rest of the text.
 */
#include "drop_names.h"

#include <cstring>

namespace kelmarin {

QStringList DropNames(const DropBuffer& drop) {
  const size_t length = strnlen(drop.text.data(), drop.text.size());
  const QString text = QString::fromUtf8(drop.text.data(), qsizetype(length));
  QStringList names;
  qsizetype at = 0;
  for (int32_t i = 0; i < drop.count; ++i) {
    const qsizetype open = text.indexOf(u'"', at);
    if (open < 0) break;
    const qsizetype close = text.indexOf(u'"', open + 1);
    names << text.mid(open + 1, close < 0 ? -1 : close - open - 1);
    if (close < 0) break;
    at = close + 1;
  }
  return names;
}

}  // namespace kelmarin
