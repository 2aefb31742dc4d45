#include "navigator_window.h"

#include <QComboBox>
#include <algorithm>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "picture_window.h"

namespace kelmarin {

class NavigatorBox : public QWidget {
 public:
  explicit NavigatorBox(NavigatorWindow& navigator) : navigator_(navigator) {
    setObjectName(QStringLiteral("Picture1"));
    setFixedSize(128, 128);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    const QImage& whole = navigator_.whole();
    const QImage& picture = navigator_.view().picture();
    if (whole.isNull() || picture.isNull()) return;
    const NavigatorView n = Outline();
    const QPoint origin((128 - n.nw) / 2, (128 - n.nh) / 2);
    p.drawImage(origin, whole);
    p.setPen(QPen(Qt::red, 2));
    // The outline's far edges lie on the last pixel of the box at most.
    const QPoint far(std::min(n.right, n.nw - 1), std::min(n.bottom, n.nh - 1));
    p.drawRect(QRect(origin + QPoint(n.left, n.top), origin + far));
  }

  void mousePressEvent(QMouseEvent* e) override { MoveTo(e->position().toPoint()); }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (e->buttons() & Qt::LeftButton) MoveTo(e->position().toPoint());
  }

 private:
  NavigatorView Outline() const {
    const QImage& picture = navigator_.view().picture();
    return Navigator(picture.width(), picture.height(), navigator_.view().layout());
  }
  // Centres the outline on the point.
  void MoveTo(QPoint at) {
    const QImage& picture = navigator_.view().picture();
    if (picture.isNull()) return;
    const NavigatorView n = Outline();
    const QPoint inside = at - QPoint((128 - n.nw) / 2, (128 - n.nh) / 2);
    const ViewLayout& l = navigator_.view().layout();
    navigator_.view().ScrollTo(Round(inside.x() / n.scale) - l.vw / 2,
                               Round(inside.y() / n.scale) - l.vh / 2);
  }

  NavigatorWindow& navigator_;
};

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
  grid->setRowStretch(4, 1);
  zoom_->setCurrentIndex(kZoomStep100);
  connect(zoom_, &QComboBox::activated, this, [this](int step) { SelectZoomStep(step); });
  connect(minus_, &QPushButton::clicked, this, [this] {
    if (zoom_step() > 0) SelectZoomStep(zoom_step() - 1);
    zoom_->setFocus();
  });
  connect(plus_, &QPushButton::clicked, this, [this] {
    if (zoom_step() < kZoomStepCount - 1) SelectZoomStep(zoom_step() + 1);
    zoom_->setFocus();
  });
  connect(actual_, &QPushButton::clicked, this, [this] { SelectZoomStep(kZoomStep100); });
  view_.set_on_view_changed([this] { box_->update(); });
  UpdateButtons();
}

int NavigatorWindow::zoom_step() const { return zoom_->currentIndex(); }

void NavigatorWindow::Rebuild(int zoom_step) {
  const QImage& picture = view_.picture();
  if (picture.isNull()) {
    whole_ = {};
  } else {
    const NavigatorView n = Navigator(picture.width(), picture.height(), view_.layout());
    whole_ = picture.scaled(n.nw, n.nh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  zoom_->setCurrentIndex(zoom_step);
  UpdateButtons();
  box_->update();
}

void NavigatorWindow::SelectZoomStep(int step) {
  zoom_->setCurrentIndex(step);
  view_.ChangeZoomStep(step);
  UpdateButtons();
}

void NavigatorWindow::UpdateButtons() {
  const int step = zoom_step();
  minus_->setEnabled(step > 0);
  plus_->setEnabled(step < kZoomStepCount - 1);
  actual_->setEnabled(step != kZoomStep100);
}

}  // namespace kelmarin
