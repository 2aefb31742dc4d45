#include "picture_window.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace kelmarin {

// The box the picture is drawn in: black, showing the visible part scaled to
// the box.
class PictureBox : public QWidget {
 public:
  explicit PictureBox(PictureWindow* window) : QWidget(window), window_(window) {
    setObjectName(QStringLiteral("Picture1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QImage& picture = window_->picture();
    const ViewLayout& l = window_->layout();
    if (picture.isNull() || l.vw <= 0 || l.vh <= 0) {
      p.fillRect(rect(), Qt::black);
      return;
    }
    p.drawImage(QRect(0, 0, l.dw, l.dh), picture, QRect(l.hx, l.vy, l.vw, l.vh));
  }

 protected:
  void mouseMoveEvent(QMouseEvent* e) override { window_->MouseAt(e->position()); }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::RightButton) window_->ContextMenuAt(e->globalPosition().toPoint());
  }
  void keyPressEvent(QKeyEvent* e) override {
    // Shift+F10 and the menu key act as a right click at the corner.
    if (e->key() == Qt::Key_Menu || (e->key() == Qt::Key_F10 && e->modifiers() & Qt::ShiftModifier))
      window_->ContextMenuAt(mapToGlobal(QPoint(0, 0)));
  }

 private:
  PictureWindow* window_;
};

PictureWindow::PictureWindow(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form2"));
  setAutoFillBackground(true);
  QPalette dark = palette();
  dark.setColor(QPalette::Window, QColor(128, 128, 128));
  setPalette(dark);
  box_ = new PictureBox(this);
  hbar_ = new QScrollBar(Qt::Horizontal, this);
  hbar_->setObjectName(QStringLiteral("HScroll1"));
  vbar_ = new QScrollBar(Qt::Vertical, this);
  vbar_->setObjectName(QStringLiteral("VScroll1"));
  for (QScrollBar* bar : {hbar_, vbar_}) {
    bar->setSingleStep(4);
    bar->setPageStep(16);
    bar->hide();
  }
  corner_ = new QWidget(this);
  corner_->setObjectName(QStringLiteral("Picture4"));
  corner_->hide();
  connect(hbar_, &QScrollBar::valueChanged, this, [this](int v) {
    if (!applying_) ScrollTo(v, layout_.vy);
  });
  connect(vbar_, &QScrollBar::valueChanged, this, [this](int v) {
    if (!applying_) ScrollTo(layout_.hx, v);
  });
}

ViewWindow PictureWindow::window_size() const {
  return {width(), height(), vbar_->sizeHint().width(), hbar_->sizeHint().height()};
}

void PictureWindow::SetPicture(QImage picture) {
  picture_ = std::move(picture);
  SetZoom(layout_.zoom);
}

void PictureWindow::SetZoom(double zoom) {
  if (picture_.isNull()) {
    layout_ = {};
    layout_.zoom = zoom;
  } else {
    layout_ = LayOutView(zoom, picture_.width(), picture_.height(), window_size());
  }
  Apply();
}

void PictureWindow::ChangeZoomStep(int step) {
  if (picture_.isNull()) return;
  layout_ = ChangeZoom(layout_, step, picture_.width(), picture_.height(), window_size());
  Apply();
}

void PictureWindow::ScrollTo(int hx, int vy) {
  if (picture_.isNull()) return;
  kelmarin::ScrollTo(layout_, hx, vy, picture_.width(), picture_.height());
  Apply();
}

void PictureWindow::resizeEvent(QResizeEvent*) {
  if (!picture_.isNull()) {
    const ViewLayout old = layout_;
    layout_ = LayOutView(old.zoom, picture_.width(), picture_.height(), window_size());
  }
  Apply();
}

void PictureWindow::Apply() {
  applying_ = true;
  const ViewWindow w = window_size();
  box_->setGeometry(layout_.box_left, layout_.box_top, layout_.dw, layout_.dh);
  box_->setVisible(!picture_.isNull());
  const int aw = w.width - w.vbar_width, ah = w.height - w.hbar_height;
  hbar_->setVisible(layout_.h.shown);
  vbar_->setVisible(layout_.v.shown);
  corner_->setVisible(layout_.corner);
  hbar_->setGeometry(0, w.height - w.hbar_height, layout_.corner ? aw : w.width, w.hbar_height);
  vbar_->setGeometry(w.width - w.vbar_width, 0, w.vbar_width, layout_.corner ? ah : w.height);
  corner_->setGeometry(aw, ah, w.vbar_width, w.hbar_height);
  hbar_->setRange(0, layout_.h.maximum);
  hbar_->setValue(layout_.hx);
  vbar_->setRange(0, layout_.v.maximum);
  vbar_->setValue(layout_.vy);
  applying_ = false;
  Changed();
}

void PictureWindow::MouseAt(QPointF view_point) {
  if (picture_.isNull()) return;
  QPoint pixel = PicturePixel(view_point.x(), view_point.y(), layout_);
  pixel.setX(std::clamp(pixel.x(), 0, picture_.width() - 1));
  pixel.setY(std::clamp(pixel.y(), 0, picture_.height() - 1));
  if (pixel == last_pixel_) return;
  last_pixel_ = pixel;
  if (on_mouse_pixel_) on_mouse_pixel_(pixel);
}

void PictureWindow::Changed() {
  box_->update();
  if (on_view_changed_) on_view_changed_();
}

}  // namespace kelmarin
