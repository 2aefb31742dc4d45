// The two resolution boxes of the resolution dialogs with their tick
// "縦横同じ解像度を指定する(&S)": the tick copies a change of one box into the
// other, and leaving a box rewrites both as whole numbers, refusing values
// outside 0..65535 with a message.
#pragma once

#include <QObject>
#include <cstdint>

class QCheckBox;
class QLineEdit;
class QWidget;

namespace kelmarin {

class Dialogs;

class DpiBoxes : public QObject {
  Q_OBJECT
 public:
  // Fills the boxes with x and y and sets the tick when they are equal.
  DpiBoxes(QLineEdit* x_box, QLineEdit* y_box, QCheckBox* same, int32_t x, int32_t y,
           Dialogs& dialogs, QWidget* message_parent);

  // The leaving check on both boxes; false (the message shown, the last
  // accepted value back in the box and the focus on it) when one is refused.
  bool Check();
  int32_t x() const { return x_; }
  int32_t y() const { return y_; }

 Q_SIGNALS:
  // A box's text changed (the printed size follows it).
  void Edited();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool CheckBox(QLineEdit* box, bool horizontal, int32_t& accepted);

  QLineEdit* x_box_;
  QLineEdit* y_box_;
  QCheckBox* same_;
  Dialogs& dialogs_;
  QWidget* parent_;
  int32_t x_, y_;
  bool busy_ = false;
};

}  // namespace kelmarin
