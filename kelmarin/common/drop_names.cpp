#include "drop_names.h"

#include <cstring>

namespace kelmarin {

QStringList DropNames(const DropBuffer& drop) {
  const size_t length = strnlen(drop.text.data(), drop.text.size());
  const QString text = QString::fromUtf8(drop.text.data(), qsizetype(length));
  QStringList names;
  qsizetype at = 0;
  // Items are quoted and one space apart, and a name may hold a quote
  // itself: an item ends where quote, space, quote follows, the last one at
  // the text's last quote.
  static const QString kBetween = QStringLiteral("\" \"");
  for (int32_t i = 0; i < drop.count; ++i) {
    const qsizetype open = text.indexOf(u'"', at);
    if (open < 0) break;
    qsizetype close = text.indexOf(kBetween, open + 1);
    if (close < 0) {
      close = text.lastIndexOf(u'"');
      if (close <= open) close = -1;
    }
    names << text.mid(open + 1, close < 0 ? -1 : close - open - 1);
    if (close < 0) break;
    at = close + 1;
  }
  return names;
}

}  // namespace kelmarin
