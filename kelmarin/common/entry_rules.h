// The two rules every numeric text box of the programs follows, without the
// widgets: a box checked against bounds and a default, and a box paired with
// a scroll bar.
#pragma once

#include <QString>
#include <optional>

namespace kelmarin {

// The value of a number typed in a box, rounded to an integer with halves to
// even; nothing for an empty or non-numeric text or one beyond int's range.
std::optional<int> RoundedNumber(const QString& text);

struct NumericRule {
  int lower = 0, upper = 0, fallback = 0;

  // On each change: the value when the content is valid, which lets the
  // window refresh its preview. A lone "-" (with a negative lower bound) is
  // let through while typing but is no value.
  std::optional<int> Valid(const QString& text) const;
  // When the box loses the focus: the text it keeps (the content when valid,
  // else the default).
  QString OnFocusLost(const QString& text) const;
};

// What a change of the paired box's text does.
struct ScrollPairStep {
  std::optional<QString> replace_text;  // the box's text becomes this
  std::optional<int> move_bar;          // the bar moves to this value
};

struct ScrollPairRule {
  int minimum = 0, maximum = 0;

  ScrollPairStep OnTextChanged(const QString& text, int bar_value) const;
  ScrollPairStep OnFocusLost(const QString& text, int bar_value) const;
};

}  // namespace kelmarin
