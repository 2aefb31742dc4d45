// The numeric text boxes of the windows: a box with bounds and a default,
// and a box paired with a scroll bar. Both select their whole text when they
// receive the focus.
#pragma once

#include <QObject>
#include <functional>

#include "common/entry_rules.h"

class QLineEdit;
class QScrollBar;

namespace kelmarin {

// Makes the box select its whole content whenever it receives the focus.
void SelectAllOnFocus(QLineEdit* box);

// Binds a box to its rule: on_valid runs with the value after each change
// that leaves a valid content (the window refreshes its preview there); on
// leaving the box an invalid content is replaced by the default.
class NumericBox : public QObject {
  Q_OBJECT
 public:
  NumericBox(QLineEdit* box, NumericRule rule, std::function<void(int)> on_valid);
  const NumericRule& rule() const { return rule_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* box_;
  NumericRule rule_;
  std::function<void(int)> on_valid_;
};

// Binds a box and a scroll bar: the box moves the bar, the bar writes the box;
// a flag keeps the two from re-entering each other.
class ScrollPair : public QObject {
  Q_OBJECT
 public:
  ScrollPair(QLineEdit* box, QScrollBar* bar);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Apply(const ScrollPairStep& step);
  ScrollPairRule Rule() const;

  QLineEdit* box_;
  QScrollBar* bar_;
  bool busy_ = false;
};

}  // namespace kelmarin
