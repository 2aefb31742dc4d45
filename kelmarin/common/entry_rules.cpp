#include "entry_rules.h"

#include <climits>
#include <cmath>

namespace kelmarin {

std::optional<int> RoundedNumber(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  const double rounded = std::nearbyint(value);  // the default mode rounds halves to even
  if (rounded < INT_MIN || rounded > INT_MAX) return std::nullopt;
  return static_cast<int>(rounded);
}

std::optional<int> NumericRule::Valid(const QString& text) const {
  const std::optional<int> v = RoundedNumber(text);
  if (!v || *v < lower || *v > upper) return std::nullopt;
  return v;
}

QString NumericRule::OnFocusLost(const QString& text) const {
  return Valid(text) ? text : QString::number(fallback);
}

ScrollPairStep ScrollPairRule::OnTextChanged(const QString& text, int bar_value) const {
  if (text.isEmpty()) return {};
  const std::optional<int> v = RoundedNumber(text);
  if (!v) {
    // "-" while typing a negative number is not yet a number, but replacing
    // it would make negative values impossible to type.
    if (text == u"-" && minimum < 0) return {};
    return {QString::number(bar_value), std::nullopt};
  }
  if (*v < minimum || *v > maximum) return {};
  return {std::nullopt, *v};
}

ScrollPairStep ScrollPairRule::OnFocusLost(const QString& text, int bar_value) const {
  const std::optional<int> v = RoundedNumber(text);
  if (!v || *v < minimum || *v > maximum) return {QString::number(bar_value), std::nullopt};
  return {std::nullopt, *v};
}

}  // namespace kelmarin
