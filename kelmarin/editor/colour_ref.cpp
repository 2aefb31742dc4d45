#include "colour_ref.h"

namespace kelmarin {

std::optional<uint32_t> ParseColourRef(const QString& text) {
  const QString t = text.trimmed();
  bool ok = false;
  qlonglong v = 0;
  if (t.startsWith(QStringLiteral("&h"), Qt::CaseInsensitive)) {
    QString digits = t.mid(2);
    // A trailing "&" marks a long constant.
    if (digits.endsWith(u'&')) digits.chop(1);
    v = digits.toLongLong(&ok, 16);
  } else {
    v = t.toLongLong(&ok, 10);
  }
  // Only the three colour bytes count.
  if (!ok || v < 0 || v > 0xFFFFFF) return std::nullopt;
  return uint32_t(v);
}

}  // namespace kelmarin
