/*
 * Shows a tooltip-style window for the widget under the mouse. On each tick ItemAt picks the
 * widget carrying kTipProperty, TipSchedule's answer decides whether to show, keep or hide the
 * tip, and the mouse entering the tip hides it.
 */
#include "selector_tip.h"

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>

namespace kelmarin {

void SetTipText(QWidget* widget, const QString& text) {
  // An empty text stores an invalid QVariant, which toString turns into an empty string, so the
  // widget has no tip.
  widget->setProperty(kTipProperty, text.isEmpty() ? QVariant() : QVariant(text));
}

SelectorTip::SelectorTip(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      owner_(owner) {
  setObjectName(QStringLiteral("SelectorTip"));
  // Showing the tip does not activate it, so the main window keeps focus.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAutoFillBackground(true);
  QPalette yellow = palette();
  yellow.setColor(QPalette::Window, QColor(255, 255, 225));
  yellow.setColor(QPalette::WindowText, Qt::black);
  setPalette(yellow);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  label_ = new QLabel(this);
  label_->setObjectName(QStringLiteral("Label1"));
  label_->setAlignment(Qt::AlignCenter);
  row->addWidget(label_);
  hide();
}

QString SelectorTip::text() const { return label_->text(); }

void SelectorTip::Tick() { TickAt(QCursor::pos(), QApplication::widgetAt(QCursor::pos())); }

TipItem SelectorTip::ItemAt(QPoint mouse, QWidget* under) const {
  // No tips over a dialog or a menu, or with the mouse outside the window.
  if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return {};
  if (!owner_->isVisible() || owner_->isMinimized() || !owner_->frameGeometry().contains(mouse))
    return {};
  // The first widget up the parent chain with a tip decides. A disabled one gives no tip rather
  // than passing on to its parents, and reaching another window gives none.
  for (QWidget* w = under; w && w != owner_; w = w->parentWidget()) {
    if (w->isWindow() && w->window() != owner_) return {};
    const QString tip = w->property(kTipProperty).toString();
    if (!tip.isEmpty())
      return w->isEnabled() ? TipItem{reinterpret_cast<std::uintptr_t>(w), tip} : TipItem{};
  }
  return {};
}

void SelectorTip::TickAt(QPoint mouse, QWidget* under) {
  const TipItem item = ItemAt(mouse, under);
  switch (schedule_.Tick(item)) {
    case TipAct::Show:
      // The text is set before the geometry because sizeHint depends on it.
      label_->setText(item.text);
      setGeometry(TipGeometry(mouse, label_->sizeHint()));
      show();
      break;
    case TipAct::Keep:
      break;
    case TipAct::Hide:
      hide();
      break;
  }
}

void SelectorTip::HideNow() {
  hide();
  schedule_.Hidden();
}

// The mouse moving onto the tip hides it, as HideNow does.
void SelectorTip::enterEvent(QEnterEvent*) { HideNow(); }

}  // namespace kelmarin
