/*
 * Builds the navigator panel for one picture view. It holds a 128-pixel box with a scaled copy of
 * the whole picture and a red outline of the part the view shows, a zoom step list with minus,
 * plus and 100 % buttons, and a magnifier with pixel coordinates that can be switched on and off.
 * NavigatorBox keeps no picture of its own: on each paint or click it reads whole_, the overlay
 * and the view's size and layout through the NavigatorWindow, and it turns clicks and drags into
 * ScrollTo calls on the view. Rebuild must follow a new picture so that whole_ has the size the
 * box centres. Zoom changes from the buttons and the list go through SelectZoomStep, which keeps
 * the list, the view and the button states in step.
 */
#include "navigator_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

#include "picture_window.h"

namespace kelmarin {

// Reads the view's size and layout again on every paint and mouse event, so the outline follows
// zooming and scrolling with no cached state besides the grab point.
class NavigatorBox : public QWidget {
 public:
  explicit NavigatorBox(NavigatorWindow& navigator) : navigator_(navigator) {
    setObjectName(QStringLiteral("Picture1"));
    setFixedSize(128, 128);
  }

 protected:
  // Centres the scaled picture in the box: for example, a 128 x 64 scaled picture gets origin (0,
  // 32). If the picture or the scaled copy is null, only the background is painted.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    const QImage& whole = navigator_.whole();
    const QImage& picture = navigator_.view().picture();
    if (whole.isNull() || picture.isNull()) return;
    const NavigatorView n = Outline();
    const QPoint origin((128 - n.nw) / 2, (128 - n.nh) / 2);
    p.drawImage(origin, whole);
    // The overlay is drawn in coordinates translated to the picture's corner, so it only has to
    // multiply picture coordinates by the scale. The translation is undone before the outline,
    // which adds the origin itself.
    p.save();
    p.translate(origin);
    navigator_.PaintOverlay(p, n.scale);
    p.restore();
    p.setPen(QPen(Qt::red, 2));
    // The outline's far edges lie on the last pixel of the box at most.
    const QPoint far(std::min(n.right, n.nw - 1), std::min(n.bottom, n.nh - 1));
    p.drawRect(QRect(origin + QPoint(n.left, n.top), origin + far));
  }

  void mousePressEvent(QMouseEvent* e) override {
    const QImage& picture = navigator_.view().picture();
    if (picture.isNull()) return;
    const NavigatorView n = Outline();
    // Box coordinates become coordinates in the centred scaled picture, the same ones the outline
    // uses.
    const QPoint at = e->position().toPoint() - Origin(n);
    // Inside the outline the grab point is kept; elsewhere the outline
    // centres on the point.
    const QRect outline(QPoint(n.left, n.top), QPoint(n.right, n.bottom));
    if (outline.contains(at)) {
      grab_ = at - outline.topLeft();
      return;
    }
    // The grab point becomes the outline's centre, so the outline centres on the click. For
    // example, an outline 40 wide and 30 high clicked at (100, 50) gets its corner at (80, 35).
    grab_ = QPoint(outline.width() / 2, outline.height() / 2);
    MoveTo(at);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    // Only left-button drags move the view. The grab offset from the last press keeps the same
    // point of the outline under the mouse.
    if (e->buttons() & Qt::LeftButton) MoveTo(e->position().toPoint() - Origin(Outline()));
  }

 private:
  NavigatorView Outline() const {
    const QSize shown = navigator_.view().shown_size();
    return Navigator(shown.width(), shown.height(), navigator_.view().layout());
  }
  static QPoint Origin(const NavigatorView& n) { return {(128 - n.nw) / 2, (128 - n.nh) / 2}; }
  // Puts the outline's corner at the point less the grab offset.
  void MoveTo(QPoint at) {
    if (navigator_.view().picture().isNull()) return;
    const NavigatorView n = Outline();
    // Scaled box coordinates are divided by the scale to give picture coordinates. For example, at
    // scale 0.25 a corner at 80 in the box scrolls the view to picture column 320.
    navigator_.view().ScrollTo(Round((at.x() - grab_.x()) / n.scale),
                               Round((at.y() - grab_.y()) / n.scale));
  }

  // The press point relative to the outline's top-left corner. It is (0, 0) until the first press.
  QPoint grab_;
  NavigatorWindow& navigator_;
};

// The title spans both columns and the box sits in column 1 over rows 1 to 4, with the controls in
// column 0. The magnifier and the coordinates lie below across both columns, and row 7 stretches
// so everything stays at the top.
NavigatorWindow::NavigatorWindow(PictureWindow& view, QWidget* parent)
    : QWidget(parent), view_(view) {
  setObjectName(QStringLiteral("NaviForm"));
  auto* grid = new QGridLayout(this);
  auto* title = new QLabel(QStringLiteral("[ 全体表示 ]"));
  title->setObjectName(QStringLiteral("Label1"));
  grid->addWidget(title, 0, 0, 1, 2);
  box_ = new NavigatorBox(*this);
  grid->addWidget(box_, 1, 1, 4, 1);
  auto* label = new QLabel(QStringLiteral("<< 表示倍率"));
  label->setObjectName(QStringLiteral("Label2"));
  grid->addWidget(label, 1, 0);
  auto* row = new QHBoxLayout;
  minus_ = new QPushButton(QStringLiteral("-"));
  minus_->setObjectName(QStringLiteral("Command2"));
  zoom_ = new QComboBox;
  zoom_->setObjectName(QStringLiteral("Combo1"));
  for (int i = 0; i < kZoomStepCount; ++i) zoom_->addItem(ZoomLabel(i));
  plus_ = new QPushButton(QStringLiteral("+"));
  plus_->setObjectName(QStringLiteral("Command3"));
  for (QPushButton* b : {minus_, plus_}) b->setFixedWidth(28);
  row->addWidget(minus_);
  row->addWidget(zoom_);
  row->addWidget(plus_);
  grid->addLayout(row, 2, 0);
  actual_ = new QPushButton(QStringLiteral("100 % 表示"));
  actual_->setObjectName(QStringLiteral("Command1"));
  grid->addWidget(actual_, 3, 0);
  magnify_ = new QPushButton(QStringLiteral("拡大表示ON"));
  magnify_->setObjectName(QStringLiteral("Command4"));
  grid->addWidget(magnify_, 4, 0);
  magnifier_box_ = new QLabel;
  magnifier_box_->setObjectName(QStringLiteral("Picture2"));
  // The frame lies around the 170 x 170 pixels, not over them.
  magnifier_box_->setFrameShape(QFrame::Box);
  magnifier_box_->setFixedSize(170 + 2 * magnifier_box_->frameWidth(),
                               170 + 2 * magnifier_box_->frameWidth());
  magnifier_box_->setAlignment(Qt::AlignCenter);
  grid->addWidget(magnifier_box_, 5, 0, 1, 2, Qt::AlignLeft);
  auto* where = new QLabel(QStringLiteral("マウス位置情報"));
  where->setObjectName(QStringLiteral("Label5"));
  coordinates_ = new QWidget;
  auto* coords = new QHBoxLayout(coordinates_);
  coords->setContentsMargins(0, 0, 0, 0);
  auto* lx = new QLabel(QStringLiteral("X :"));
  lx->setObjectName(QStringLiteral("Label3"));
  num_x_ = new QLabel;
  num_x_->setObjectName(QStringLiteral("numX"));
  auto* ly = new QLabel(QStringLiteral("Y :"));
  ly->setObjectName(QStringLiteral("Label4"));
  num_y_ = new QLabel;
  num_y_->setObjectName(QStringLiteral("numY"));
  for (QLabel* l : {num_x_, num_y_}) l->setMinimumWidth(48);
  coords->addWidget(where);
  coords->addWidget(lx);
  coords->addWidget(num_x_);
  coords->addWidget(ly);
  coords->addWidget(num_y_);
  coords->addStretch(1);
  grid->addWidget(coordinates_, 6, 0, 1, 2);
  grid->setRowStretch(7, 1);
  connect(magnify_, &QPushButton::clicked, this, [this] { SetMagnifierOn(!magnifier_on_); });
  // Starts with the magnifier and the coordinates hidden and sets the button's text to match.
  SetMagnifierOn(false);
  zoom_->setCurrentIndex(kZoomStep100);
  // Only activated is connected, and it fires on a user's choice. The setCurrentIndex calls here
  // and in Rebuild therefore do not reach the view.
  connect(zoom_, &QComboBox::activated, this, [this](int step) { SelectZoomStep(step); });
  connect(minus_, &QPushButton::clicked, this, [this] {
    // The buttons stop at the ends of the list, then hand the focus back to the list so keys keep
    // acting on it.
    if (zoom_step() > 0) SelectZoomStep(zoom_step() - 1);
    zoom_->setFocus();
  });
  connect(plus_, &QPushButton::clicked, this, [this] {
    if (zoom_step() < kZoomStepCount - 1) SelectZoomStep(zoom_step() + 1);
    zoom_->setFocus();
  });
  connect(actual_, &QPushButton::clicked, this, [this] { SelectZoomStep(kZoomStep100); });
  // The view's change callback repaints the box, so the outline follows scrolling and zooming done
  // in the view.
  view_.set_on_view_changed([this] { box_->update(); });
  UpdateButtons();
}

void NavigatorWindow::SetMagnifierOn(bool on) {
  magnifier_on_ = on;
  magnify_->setText(on ? QStringLiteral("拡大表示OFF") : QStringLiteral("拡大表示ON"));
  magnifier_box_->setVisible(on);
  coordinates_->setVisible(on);
  // Switching off drops the shown pixmap. The coordinate labels and magnifier_ keep their
  // contents.
  if (!on) magnifier_box_->clear();
  // The magnifier needs room below the buttons: the frame grows to it when
  // it is too low, and keeps the width the arrangement gave it.
  layout()->invalidate();
  layout()->activate();
  if (auto* frame = parentWidget()) {
    const int needed = frame->sizeHint().height();
    if (frame->height() < needed) frame->resize(frame->width(), needed);
  }
}

void NavigatorWindow::ShowPixel(QPoint pixel) {
  // Does nothing while the magnifier is off, so hidden labels are not updated.
  if (!magnifier_on_) return;
  num_x_->setText(QString::number(pixel.x()));
  num_y_->setText(QString::number(pixel.y()));
  magnifier_ = Magnify(view_, pixel);
  magnifier_box_->setPixmap(QPixmap::fromImage(magnifier_));
}

void NavigatorWindow::ForgetPixel() {
  num_x_->clear();
  num_y_->clear();
  magnifier_ = {};
  magnifier_box_->clear();
}

QImage Magnify(const PictureWindow& view, QPoint pixel) {
  const QImage& picture = view.picture();
  QImage out(170, 170, QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  for (int cy = 0; cy < 17; ++cy)
    for (int cx = 0; cx < 17; ++cx) {
      // Cell (8, 8) holds the pixel itself. For example, pixel (3, 5) puts picture columns -5 to
      // 11 and rows -3 to 13 into the cells; the negative ones are skipped and stay white.
      const int x = pixel.x() - 8 + cx, y = pixel.y() - 8 + cy;
      if (x < 0 || y < 0 || x >= picture.width() || y >= picture.height()) continue;
      p.fillRect(cx * 10, cy * 10, 10, 10, view.PixelAt(x, y));
    }
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p.setPen(Qt::white);
  for (int at : {80, 89}) {
    p.drawLine(0, at, 169, at);
    p.drawLine(at, 0, at, 169);
  }
  return out;
}

void NavigatorWindow::set_overlay(std::function<void(QPainter&, double)> f) {
  overlay_ = std::move(f);
  // Repaints at once so the new overlay appears without waiting for a view change.
  box_->update();
}

QWidget* NavigatorWindow::StartFocus() const {
  return magnify_->isVisible() && magnify_->isEnabled() ? static_cast<QWidget*>(magnify_) : zoom_;
}

// The list's index is the zoom step; no separate field holds it.
int NavigatorWindow::zoom_step() const { return zoom_->currentIndex(); }

void NavigatorWindow::Rebuild(int zoom_step) {
  const QImage& picture = view_.picture();
  if (picture.isNull()) {
    whole_ = {};
  } else {
    const QSize shown = view_.shown_size();
    const NavigatorView n = Navigator(shown.width(), shown.height(), view_.layout());
    // whole_ is scaled to the nw x nh that Navigator gives for the view's shown size, the same
    // size paintEvent centres. A null picture leaves whole_ null, and the box then paints only its
    // background.
    whole_ = view_.Scaled(n.nw, n.nh);
  }
  zoom_->setCurrentIndex(zoom_step);
  UpdateButtons();
  box_->update();
}

void NavigatorWindow::SelectZoomStep(int step) {
  // Sets the list first, then the view, then the buttons, so UpdateButtons reads the new step.
  zoom_->setCurrentIndex(step);
  view_.ChangeZoomStep(step);
  UpdateButtons();
}

void NavigatorWindow::UpdateButtons() {
  const int step = zoom_step();
  // For example, at step 0 minus is disabled, and at the 100 % step the 100 % button is disabled.
  minus_->setEnabled(step > 0);
  plus_->setEnabled(step < kZoomStepCount - 1);
  actual_->setEnabled(step != kZoomStep100);
}

}  // namespace kelmarin
