// When the tip over a small button shows, stays and goes: the main window's
// 500 ms tick looks at the item under the mouse and this decides.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>

namespace kelmarin {

// An item that has a tip: any identity that tells two items apart (zero is
// no item) and its tip text.
struct TipItem {
  std::uintptr_t id = 0;
  QString text;
};

enum class TipAct {
  Show,  // a new item: its text, placed at the mouse
  Keep,  // the same item, still within its time
  Hide,  // no item, or the same item past its time
};

class TipSchedule {
 public:
  // How many ticks after showing the tip goes again.
  static constexpr int kShownTicks = 10;

  // One tick with the item under the mouse (id 0: none, or the tips are not
  // wanted just now: a dialog is open, the mouse is outside the window).
  TipAct Tick(const TipItem& under_mouse);
  // The tip was hidden by other means (the mouse went onto it): the item is
  // not shown again until the mouse has left it.
  void Hidden() { ticks_ = kShownTicks; }

 private:
  std::uintptr_t item_ = 0;
  int ticks_ = 0;
};

// Where the tip goes: the mouse position (global pixels) 325 twips lower,
// as wide as its label and 240 twips more.
QRect TipGeometry(QPoint mouse, QSize label);

}  // namespace kelmarin
