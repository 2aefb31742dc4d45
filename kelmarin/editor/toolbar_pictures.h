// The toolbar's button pictures, drawn here: for each of the ten buttons in
// the large and the small size, the pictures the button shows in its states,
// and the button behaviour that picks them.
#pragma once

#include <QImage>
#include <QObject>
#include <array>
#include <functional>
#include <vector>

#include "tool_table.h"

class QToolButton;

namespace kelmarin {

// The pictures of a button, by the numbers its picture forms keep them under.
enum ToolbarImage {
  kImageNormal = 1,
  kImagePressed = 2,
  kImageDisabled = 3,
  kImageHover = 4,     // under the mouse or focused
  kImagePartDown = 5,  // undo or redo pressed on the part that goes a whole picture
};

// The picture of button 0 to 9 in a state, the button's size (times the
// device pixel ratio).
QImage ToolbarPicture(bool mini, int button, int image, qreal pixel_ratio = 1);

// Gives the toolbar's buttons their pictures and the behaviour behind them:
// the picture follows the mouse, the focus and the enabled state; a left
// press acts at once (on press, not on release); Enter and Space press a
// focused button, Left and Right move to the previous or next enabled one.
// The small buttons carry their tips for the tip window.
class ToolbarFace : public QObject {
 public:
  ToolbarFace(std::vector<QToolButton*> buttons, QObject* parent = nullptr);

  // Called before a press acts (the tip goes).
  void set_on_press(std::function<void()> f) { on_press_ = std::move(f); }
  // The pictures and tips of one size.
  void SetMini(bool mini);
  bool mini() const { return mini_; }
  // The picture button i shows (an ToolbarImage).
  int shown(int button) const { return shown_[size_t(button)]; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Show(int button, int image);
  // Normal or disabled, as the button is.
  int Resting(int button) const;
  void MoveFocus(int from, int step);

  std::vector<QToolButton*> buttons_;
  std::function<void()> on_press_;
  bool mini_ = false;
  std::array<int, kToolbarButtonCount> shown_{};
  std::array<std::array<QImage, 5>, kToolbarButtonCount> pictures_;
};

}  // namespace kelmarin
