// The focus cycle between the main window's child windows. Each window gets
// two focus traps, PrevFocus and NextFocus: buttons left of its edge (never
// seen) at either end of its tab order. Tab past a window's last control
// lands on its NextFocus, which hands the focus on to the next window;
// Shift+Tab before its first control lands on PrevFocus and goes back.
#pragma once

#include <QObject>
#include <functional>

#include "focus_order.h"

class QMdiArea;
class QWidget;

namespace kelmarin {

class FocusCycle : public QObject {
 public:
  struct Windows {
    // The window of a stop; null while it has none.
    std::function<QWidget*(FocusStop)> window;
    // The control a window is entered by going forward or backward; null:
    // its first or last control.
    std::function<QWidget*(FocusStop, bool forward)> entry;
    // The mode: batch or editing, and the selector's style.
    std::function<FocusShape()> shape;
  };

  explicit FocusCycle(Windows windows, QObject* parent = nullptr);

  // Gives a window its traps (once; traps it already has are used) and puts
  // them at the ends of its tab order.
  void Trap(QWidget* window, FocusStop stop);
  // Traps the windows that arrive in the area, once they are in place.
  void WatchArea(QMdiArea* area);
  // Traps every window the cycle knows that has none yet.
  void TrapAll();

  // The focus entering a stop going forward or backward.
  void Enter(FocusStop stop, bool forward);
  // Where the focus goes after (or before) a stop.
  FocusStop Next(FocusStop from, bool forward) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A trap got the focus.
  void Landed(QWidget* trap, bool backtab);
  bool Present(FocusStop stop) const;
  Windows windows_;
  bool sweep_queued_ = false;
};

// The first or last control of a window that can take the focus by Tab just
// now, traps left out; null when there is none.
QWidget* EdgeControl(QWidget* window, bool first);
// Puts a window's traps at the ends of its tab order again (after controls
// were added).
void PlaceTraps(QWidget* window);

}  // namespace kelmarin
