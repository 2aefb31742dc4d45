/*
 * Keeps two resolution boxes and their tick in step. While the tick is set, typing in one box
 * copies the text into the other, and every text change emits Edited. Leaving either box runs
 * Check, which validates both boxes and stores each accepted value in x_ or y_. busy_ stops one
 * box's rewrite from echoing back into the other.
 */
#include "dpi_boxes.h"

#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>

#include "batch/form_texts.h"
#include "dialogs.h"
#include "numeric_boxes.h"

namespace kelmarin {

DpiBoxes::DpiBoxes(QLineEdit* x_box, QLineEdit* y_box, QCheckBox* same, int32_t x, int32_t y,
                   Dialogs& dialogs, QWidget* message_parent)
    : QObject(message_parent),
      x_box_(x_box),
      y_box_(y_box),
      same_(same),
      dialogs_(dialogs),
      parent_(message_parent),
      x_(x),
      y_(y) {
  x_box_->setText(QString::number(x));
  y_box_->setText(QString::number(y));
  same_->setChecked(x == y);
  for (QLineEdit* box : {x_box_, y_box_}) {
    SelectAllOnFocus(box);
    box->installEventFilter(this);
    QLineEdit* other = box == x_box_ ? y_box_ : x_box_;
    // Each box's handler captures the opposite box as other, so a change in x copies into y and
    // the reverse; the copy's own textChanged sees busy_ and stops there.
    connect(box, &QLineEdit::textChanged, this, [this, other](const QString& text) {
      if (!busy_ && same_->isChecked() && other->text() != text) {
        busy_ = true;
        other->setText(text);
        busy_ = false;
      }
      Q_EMIT Edited();
    });
  }
}

bool DpiBoxes::CheckBox(QLineEdit* box, bool horizontal, int32_t& accepted) {
  const DpiCheck c = CheckDpi(box->text(), horizontal);
  if (c.dpi) {
    accepted = *c.dpi;
    box->setText(QString::number(accepted));
    return true;
  }
  box->setText(QString::number(accepted));
  dialogs_.Message(parent_, {c.message, MessageIcon::Exclamation, MessageButtons::Ok});
  box->setFocus();
  return false;
}

bool DpiBoxes::Check() {
  if (busy_) return true;
  busy_ = true;  // the boxes are rewritten here; the tick copies nothing meanwhile
  // && stops at a refused horizontal value, so the vertical box is not checked until the first one
  // passes.
  const bool ok = CheckBox(x_box_, true, x_) && CheckBox(y_box_, false, y_);
  busy_ = false;
  return ok;
}

bool DpiBoxes::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::FocusOut) Check();
  return false;
}

}  // namespace kelmarin
