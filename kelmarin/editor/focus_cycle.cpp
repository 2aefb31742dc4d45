#include "focus_cycle.h"

#include <QEvent>
#include <QFocusEvent>
#include <QMdiArea>
#include <QPushButton>
#include <QTimer>
#include <vector>

namespace kelmarin {
namespace {

constexpr const char* kStopProperty = "kelmarinFocusStop";
const QString kPrevTrap = QStringLiteral("PrevFocus");
const QString kNextTrap = QStringLiteral("NextFocus");

bool IsTrap(const QWidget* w) {
  return w->objectName() == kPrevTrap || w->objectName() == kNextTrap;
}

QWidget* TrapOf(QWidget* window, const QString& name) {
  return window->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
}

// The window's controls that Tab can reach, in tab order, whether or not
// they can take the focus just now.
std::vector<QWidget*> TabControls(QWidget* window) {
  std::vector<QWidget*> out;
  QWidget* top = window->window();
  for (QWidget* w = top->nextInFocusChain(); w != top; w = w->nextInFocusChain())
    if (window->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !IsTrap(w))
      out.push_back(w);
  return out;
}

bool CanTakeFocus(const QWidget* w) { return w && w->isVisible() && w->isEnabled(); }

}  // namespace

QWidget* EdgeControl(QWidget* window, bool first) {
  const std::vector<QWidget*> controls = TabControls(window);
  if (first) {
    for (QWidget* w : controls)
      if (CanTakeFocus(w)) return w;
  } else {
    for (auto it = controls.rbegin(); it != controls.rend(); ++it)
      if (CanTakeFocus(*it)) return *it;
  }
  return nullptr;
}

void PlaceTraps(QWidget* window) {
  QWidget* prev = TrapOf(window, kPrevTrap);
  QWidget* next = TrapOf(window, kNextTrap);
  const std::vector<QWidget*> controls = TabControls(window);
  if (!prev || !next || controls.empty()) return;
  // The window's controls in one run from one trap to the other, in the
  // order they had.
  QWidget* at = prev;
  for (QWidget* c : controls) {
    QWidget::setTabOrder(at, c);
    at = c;
  }
  QWidget::setTabOrder(at, next);
}

FocusCycle::FocusCycle(Windows windows, QObject* parent)
    : QObject(parent), windows_(std::move(windows)) {}

void FocusCycle::Trap(QWidget* window, FocusStop stop) {
  if (!window) return;
  const bool known = window->property(kStopProperty).isValid();
  window->setProperty(kStopProperty, static_cast<int>(stop));
  if (known) {
    PlaceTraps(window);
    return;
  }
  for (const QString& name : {kPrevTrap, kNextTrap}) {
    QWidget* trap = TrapOf(window, name);
    if (!trap) {
      auto* button = new QPushButton(window);
      button->setObjectName(name);
      button->resize(20, 20);
      trap = button;
    }
    // Off the window's left edge: it takes the focus but is never seen.
    trap->move(-trap->width(), 0);
    trap->installEventFilter(this);
    trap->show();
  }
  window->installEventFilter(this);
  PlaceTraps(window);
}

void FocusCycle::WatchArea(QMdiArea* area) { area->viewport()->installEventFilter(this); }

void FocusCycle::TrapAll() {
  sweep_queued_ = false;
  for (int s = 0; s < kFocusStopCount; ++s) {
    QWidget* w = windows_.window(static_cast<FocusStop>(s));
    if (w && !w->property(kStopProperty).isValid()) Trap(w, static_cast<FocusStop>(s));
  }
}

bool FocusCycle::Present(FocusStop stop) const {
  QWidget* w = windows_.window(stop);
  return CanTakeFocus(w) && EdgeControl(w, true);
}

FocusStop FocusCycle::Next(FocusStop from, bool forward) const {
  FocusShape shape = windows_.shape();
  for (int s = 0; s < kFocusStopCount; ++s)
    shape.present[size_t(s)] = Present(static_cast<FocusStop>(s));
  return NextFocusStop(from, forward, shape);
}

void FocusCycle::Enter(FocusStop stop, bool forward) {
  QWidget* window = windows_.window(stop);
  if (!window) return;
  QWidget* target = windows_.entry ? windows_.entry(stop, forward) : nullptr;
  if (!CanTakeFocus(target)) target = EdgeControl(window, forward);
  if (target) target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void FocusCycle::Landed(QWidget* trap, bool backtab) {
  QWidget* window = trap->parentWidget();
  const auto stop = static_cast<FocusStop>(window->property(kStopProperty).toInt());
  const bool next_trap = trap->objectName() == kNextTrap;
  if (next_trap != backtab) {
    // Past the window's last control (or before its first): the next window.
    Enter(Next(stop, next_trap), next_trap);
  } else {
    // Come in from the far side: the window's own control at that end.
    Enter(stop, !next_trap);
  }
  // A trap never keeps the focus.
  if (trap->hasFocus()) {
    if (QWidget* own = EdgeControl(window, true)) {
      own->setFocus(Qt::OtherFocusReason);
    } else {
      trap->clearFocus();
    }
  }
}

bool FocusCycle::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::FocusIn:
      if (auto* w = qobject_cast<QWidget*>(watched); w && IsTrap(w))
        Landed(w, static_cast<QFocusEvent*>(event)->reason() == Qt::BacktabFocusReason);
      break;
    case QEvent::Show:
      // Controls may have come since: the traps go to the ends again.
      if (auto* w = qobject_cast<QWidget*>(watched);
          w && !IsTrap(w) && w->property(kStopProperty).isValid())
        PlaceTraps(w);
      break;
    case QEvent::ChildAdded:
      // A sub-window arrives before the editor has noted which it is.
      if (!sweep_queued_) {
        sweep_queued_ = true;
        QTimer::singleShot(0, this, &FocusCycle::TrapAll);
      }
      break;
    default:
      break;
  }
  return false;
}

}  // namespace kelmarin
