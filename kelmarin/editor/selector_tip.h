// The tip SelectorTip: a borderless light-yellow window with one line of
// text, shown below the mouse over a small toolbar button or a selector
// button on the main window's tick.
#pragma once

#include <QWidget>

#include "tip_schedule.h"

class QLabel;

namespace kelmarin {

// The dynamic property that gives a widget its tip; the tip follows the
// property, so a button without it (the large toolbar) shows none.
inline constexpr const char* kTipProperty = "kelmarinTip";
void SetTipText(QWidget* widget, const QString& text);

class SelectorTip : public QWidget {
 public:
  // owner: the main window; the mouse must be inside it.
  explicit SelectorTip(QWidget* owner);

  // One tick: looks at the widget under the mouse.
  void Tick();
  // The same at a global mouse position with the widget found there.
  void TickAt(QPoint mouse, QWidget* under);
  QString text() const;
  // Hides the tip until the mouse has left its item.
  void HideNow();

 protected:
  void enterEvent(QEnterEvent* event) override;

 private:
  // The tip's item for the widget under the mouse (id 0: none).
  TipItem ItemAt(QPoint mouse, QWidget* under) const;

  QWidget* owner_;
  QLabel* label_;
  TipSchedule schedule_;
};

}  // namespace kelmarin
