// The navigator NaviForm: the whole picture in a 128-pixel box with the
// visible part outlined in red, and the zoom list with its buttons.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

class QComboBox;
class QPainter;
class QLabel;
class QPushButton;

namespace kelmarin {

class PictureWindow;
class NavigatorBox;

class NavigatorWindow : public QWidget {
 public:
  NavigatorWindow(PictureWindow& view, QWidget* parent = nullptr);

  // After a new picture: the whole view's bitmap and the zoom list.
  void Rebuild(int zoom_step);
  // Selects a zoom step as the list does.
  void SelectZoomStep(int step);
  int zoom_step() const;

  // The magnifier and the coordinates of the picture pixel under the mouse.
  void ShowPixel(QPoint pixel);
  // A new picture: the magnifier shows nothing of the old one.
  void ForgetPixel();
  void SetMagnifierOn(bool on);
  bool magnifier_on() const { return magnifier_on_; }
  const QImage& magnifier() const { return magnifier_; }

  PictureWindow& view() { return view_; }
  // Where the focus cycle enters: the magnifier button, else the zoom list.
  QWidget* StartFocus() const;
  // Drawn over the navigator's picture, scaled by s (a tool's preview).
  void set_overlay(std::function<void(QPainter&, double)> f);
  void PaintOverlay(QPainter& p, double scale) const {
    if (overlay_) overlay_(p, scale);
  }
  const QImage& whole() const { return whole_; }

 private:
  void UpdateButtons();

  PictureWindow& view_;
  QImage whole_;
  NavigatorBox* box_;
  QComboBox* zoom_;
  QPushButton* minus_;
  QPushButton* plus_;
  QPushButton* actual_;
  QPushButton* magnify_;
  QLabel* magnifier_box_;
  QLabel* num_x_;
  QLabel* num_y_;
  QWidget* coordinates_;  // the position labels, shown with the magnifier
  QImage magnifier_;
  std::function<void(QPainter&, double)> overlay_;
  bool magnifier_on_ = false;
};

// The 170 x 170 magnifier around picture pixel (px, py): the 17 x 17 pixels
// centred on it, ten-fold; cells outside the picture stay white. The centre
// cell is marked by two pairs of inverted lines.
QImage Magnify(const PictureWindow& view, QPoint pixel);

}  // namespace kelmarin
