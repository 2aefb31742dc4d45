/*
 * Connects line edits to the entry rules. NumericBox runs each edit through NumericRule and
 * reports valid values, and on focus loss replaces the text with what OnFocusLost keeps.
 * ScrollPair keeps a box and a scroll bar in step through a ScrollPairRule built from the bar's
 * current range. Both filters return false, so the box still handles its own focus events.
 */
#include "numeric_boxes.h"

#include <QEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>

namespace kelmarin {
namespace {

// Selecting inside the focus event itself is undone by the mouse press that
// gave the focus; selecting just after it sticks.
class SelectAllFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      auto* box = static_cast<QLineEdit*>(watched);
      // A zero-delay timer runs after the pending mouse press; with the box as context, the call
      // is dropped if the box is destroyed first.
      QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
    return false;
  }
};

}  // namespace

// The filter is parented to the box, so it is deleted with it.
void SelectAllOnFocus(QLineEdit* box) { box->installEventFilter(new SelectAllFilter(box)); }

NumericBox::NumericBox(QLineEdit* box, NumericRule rule, std::function<void(int)> on_valid)
    : QObject(box), box_(box), rule_(rule), on_valid_(std::move(on_valid)) {
  SelectAllOnFocus(box);
  box->installEventFilter(this);
  connect(box, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (const std::optional<int> v = rule_.Valid(text); v && on_valid_) on_valid_(*v);
  });
}

bool NumericBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == box_ && event->type() == QEvent::FocusOut) {
    const QString kept = rule_.OnFocusLost(box_->text());
    // Comparing first means unchanged text emits no textChanged, so on_valid_ does not run again.
    if (kept != box_->text()) box_->setText(kept);
  }
  return false;
}

ScrollPair::ScrollPair(QLineEdit* box, QScrollBar* bar) : QObject(box), box_(box), bar_(bar) {
  SelectAllOnFocus(box);
  box->installEventFilter(this);
  connect(box, &QLineEdit::textChanged, this, [this](const QString& text) {
    // Rule() reads the bar's range on every call, so a changed range takes effect at once.
    if (!busy_) Apply(Rule().OnTextChanged(text, bar_->value()));
  });
  connect(bar, &QScrollBar::valueChanged, this, [this](int value) {
    if (busy_) return;
    // Writing the box raises textChanged; busy_ stops that handler from moving the bar back.
    busy_ = true;
    box_->setText(QString::number(value));
    busy_ = false;
  });
}

ScrollPairRule ScrollPair::Rule() const { return {bar_->minimum(), bar_->maximum()}; }

void ScrollPair::Apply(const ScrollPairStep& step) {
  busy_ = true;
  if (step.replace_text) box_->setText(*step.replace_text);
  if (step.move_bar) bar_->setValue(*step.move_bar);
  busy_ = false;
}

bool ScrollPair::eventFilter(QObject* watched, QEvent* event) {
  if (watched == box_ && event->type() == QEvent::FocusOut && !busy_)
    Apply(Rule().OnFocusLost(box_->text(), bar_->value()));
  return false;
}

}  // namespace kelmarin
