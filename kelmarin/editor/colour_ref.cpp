/*
 * Turns colour text into a COLORREF number, in decimal or in "&h" hexadecimal, and reads a stored
 * colour, falling back to a default text that is parsed the same way.
 */
#include "colour_ref.h"

#include "batch/settings.h"

namespace kelmarin {

std::optional<uint32_t> ParseColourRef(const QString& text) {
  const QString t = text.trimmed();
  bool ok = false;
  qlonglong v = 0;
  if (t.startsWith(QStringLiteral("&h"), Qt::CaseInsensitive)) {
    QString digits = t.mid(2);
    // A trailing "&" marks a long constant.
    if (digits.endsWith(u'&')) digits.chop(1);
    // For example "&hFF8000&" loses its "&h" and its trailing "&", and the digits FF8000 are read
    // in base 16.
    v = digits.toLongLong(&ok, 16);
  } else {
    v = t.toLongLong(&ok, 10);
  }
  // Only the three colour bytes count.
  if (!ok || v < 0 || v > 0xFFFFFF) return std::nullopt;
  return uint32_t(v);
}

uint32_t ReadColour(const SettingsStore& store, const QString& key, const QString& fallback) {
  return ParseColourRef(ReadText(store, key, fallback)).value_or(*ParseColourRef(fallback));
}

}  // namespace kelmarin
