// The navigator NaviForm: the whole picture in a 128-pixel box with the
// visible part outlined in red, and the zoom list with its buttons.
#pragma once

#include <QImage>
#include <QWidget>

class QComboBox;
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

  PictureWindow& view() { return view_; }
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
};

}  // namespace kelmarin
