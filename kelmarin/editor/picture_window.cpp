/*
 * Shows the open picture, or a live preview in its place, in a black box laid out by ViewLayout
 * with scroll bars. It turns mouse input on the box into scrolling, colour picking, and drags of
 * the trim or effect rectangle or the arrow. PictureBox only paints and forwards events, while
 * PictureWindow holds the picture, the layout and all drag state. Every layout change ends in
 * Apply, which pushes the layout into the widgets and then calls Changed to repaint and notify. A
 * drag starts in Press, is updated by Move and the auto-scroll timer, and ends in Release.
 */
#include "picture_window.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "dib_view.h"
#include "zanto.hpp"

namespace kelmarin {

// The box the picture is drawn in: black, showing the visible part scaled to
// the box.
class PictureBox : public QWidget {
 public:
  explicit PictureBox(PictureWindow* window) : QWidget(window), window_(window) {
    setObjectName(QStringLiteral("Picture1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tracking lets moves with no button down still update the hover zone, the pointer and the
    // reported pixel.
    setMouseTracking(true);
    // Tab reaches the picture too: the focus cycle passes through it.
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QImage& picture = window_->picture();
    const ViewLayout& l = window_->layout();
    // With nothing to draw, or a view with no visible pixels, the box is filled black; the opaque
    // attribute means nothing else clears it.
    if (picture.isNull() || l.vw <= 0 || l.vh <= 0) {
      p.fillRect(rect(), Qt::black);
      return;
    }
    if (window_->preview_shown()) {
      const VisiblePreview& preview = window_->visible_preview();
      if (!preview.valid()) {
        p.fillRect(rect(), Qt::black);
        return;
      }
      // Below 100 % the buffer is at the shown scale already.
      const QRect target =
          l.zoom < 1 ? QRect(QPoint(0, 0), preview.rect().size()) : QRect(0, 0, l.dw, l.dh);
      // When the buffer is smaller than the box, the rest is cleared to black first, since the
      // opaque widget paints no background of its own.
      if (target.width() < l.dw || target.height() < l.dh) p.fillRect(rect(), Qt::black);
      // The buffer is drawn flipped: translating by its height and mirroring y puts its last row
      // at the top.
      p.translate(0, target.height());
      p.scale(1, -1);
      p.drawImage(target, DibView(preview.buffer()));
      p.resetTransform();
      window_->PaintOverlay(p);
      return;
    }
    if (window_->bottom_up()) {
      // Stored rows run bottom-up: the visible part starts `by` rows above
      // the bottom (its last row in storage order), drawn upside down.
      const int first = picture.height() - (l.vy + l.vh);
      // Example: in a 100-row picture with vy 20 and vh 30, top rows 20 to 49 are stored rows 79
      // down to 50, so first is 50; the flip puts stored row 79 at the top.
      p.translate(0, l.dh);
      p.scale(1, -1);
      p.drawImage(QRect(0, 0, l.dw, l.dh), picture, QRect(l.hx, first, l.vw, l.vh));
    } else {
      // Top-down rows need no flip; QPainter scales the vw x vh source part to the dw x dh box.
      p.drawImage(QRect(0, 0, l.dw, l.dh), picture, QRect(l.hx, l.vy, l.vw, l.vh));
    }
    p.resetTransform();
    // The overlay is drawn after the picture, in plain box coordinates once the flip is undone.
    window_->PaintOverlay(p);
  }

 protected:
  void mouseMoveEvent(QMouseEvent* e) override {
    // Every move reports the pixel under the mouse, then goes to hover or drag handling.
    window_->MouseAt(e->position());
    window_->Move(e->position(), e->buttons(), e->modifiers());
  }
  void mousePressEvent(QMouseEvent* e) override {
    // A right press opens the context menu and still reaches Press, which ignores every button but
    // the left.
    if (e->button() == Qt::RightButton) window_->ContextMenuAt(e->globalPosition().toPoint());
    window_->Press(e->position(), e->button(), e->modifiers());
  }
  void mouseReleaseEvent(QMouseEvent* e) override { window_->Release(e->position()); }
  void keyPressEvent(QKeyEvent* e) override {
    // Shift+F10 and the menu key act as a right click at the corner.
    if (e->key() == Qt::Key_Menu || (e->key() == Qt::Key_F10 && e->modifiers() & Qt::ShiftModifier))
      window_->ContextMenuAt(mapToGlobal(QPoint(0, 0)));
  }

 private:
  PictureWindow* window_;
};

namespace {

// Maps a hover zone to a pointer shape. For the arrow, zones 1 and 2 (the points) get an open hand
// and zone 3 the four-way pointer. For the rectangle, zones 6 and 9 (right-bottom, left-top) and
// zones 7 and 8 (right-top, left-bottom) take the two diagonals.
Qt::CursorShape ZoneCursor(int tool, int zone) {
  if (tool == kArrowTool) {
    if (zone == 1 || zone == 2) return Qt::OpenHandCursor;
    return zone == 3 ? Qt::SizeAllCursor : Qt::ArrowCursor;
  }
  switch (zone) {
    case 1:
      return Qt::SizeAllCursor;
    case 2:
    case 3:
      return Qt::SizeHorCursor;
    case 4:
    case 5:
      return Qt::SizeVerCursor;
    case 6:
    case 9:
      return Qt::SizeFDiagCursor;
    case 7:
    case 8:
      return Qt::SizeBDiagCursor;
    default:
      return Qt::ArrowCursor;
  }
}

}  // namespace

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
  // Both bars start hidden; Apply shows them only when the layout needs them.
  for (QScrollBar* bar : {hbar_, vbar_}) {
    bar->setSingleStep(4);
    bar->setPageStep(16);
    bar->hide();
  }
  corner_ = new QWidget(this);
  corner_->setObjectName(QStringLiteral("Picture4"));
  corner_->hide();
  auto_scroll_ = new QTimer(this);
  // Ticks every 50 ms, only between Press starting a drag and Release.
  auto_scroll_->setInterval(50);
  connect(auto_scroll_, &QTimer::timeout, this, &PictureWindow::AutoScroll);
  // applying_ is set while Apply writes the bars' ranges and values, so those changes are not fed
  // back into ScrollTo, which would run Apply again.
  connect(hbar_, &QScrollBar::valueChanged, this, [this](int v) {
    if (!applying_) ScrollTo(v, layout_.vy);
  });
  connect(vbar_, &QScrollBar::valueChanged, this, [this](int v) {
    if (!applying_) ScrollTo(layout_.hx, v);
  });
  // Shift and its release reach whichever window has the focus.
  qApp->installEventFilter(this);
}

// The filter sits on the application object and must be removed before this window is destroyed.
PictureWindow::~PictureWindow() { qApp->removeEventFilter(this); }

bool PictureWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // Only key events on widgets are looked at.
  if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWidgetType())
    return false;
  // Only the keys of the editor's own windows.
  if (static_cast<QWidget*>(watched)->window() != window()) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  // Auto-repeat of a held Shift is ignored, so the pointer is not set again on every repeat.
  if (key->isAutoRepeat()) return false;
  if (type == QEvent::KeyPress) {
    // Shift turns the scrolling pointer on only when a picture is shown, no pick is running and
    // the mouse is over the box.
    if (key->key() == Qt::Key_Shift && !picture_.isNull() && box_->isVisible() && !on_pick_ &&
        box_->rect().contains(box_->mapFromGlobal(QCursor::pos())))
      SetScrollPointer(true);
  } else if (scroll_pointer_) {
    SetScrollPointer(false);
  }
  // Events are only watched and always passed on.
  return false;
}

void PictureWindow::SetScrollPointer(bool on) {
  scroll_pointer_ = on;
  // Turning the pointer off also ends a scroll in progress, even with the button still down.
  if (!on) scrolling_ = false;
  RestorePointer();
}

void PictureWindow::RestorePointer() {
  // Picking wins over scrolling, and scrolling over the tool's zone pointer; with tool 0 the box
  // drops its own pointer and shows the window's.
  if (on_pick_) {
    box_->setCursor(Qt::CrossCursor);
  } else if (scroll_pointer_) {
    box_->setCursor(scrolling_ ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
  } else if (target_ && (tool_ == kTrimTool || tool_ == kEffectTool || tool_ == kArrowTool)) {
    box_->setCursor(ZoneCursor(tool_, zone_));
  } else if (tool_ == 0) {
    box_->unsetCursor();
  } else {
    box_->setCursor(Qt::ArrowCursor);
  }
}

bool PictureWindow::event(QEvent* event) {
  // The resize panel sets the window's pointer; the box follows it.
  if (event->type() == QEvent::CursorChange && tool_ == 0 && !on_pick_ && !scroll_pointer_)
    box_->unsetCursor();
  return QWidget::event(event);
}

QWidget* PictureWindow::box() const { return box_; }

QWidget* PictureWindow::StartFocus() {
  // Without a picture the box is hidden, so focus enters the window itself.
  return box_->isVisible() ? static_cast<QWidget*>(box_) : this;
}

ViewWindow PictureWindow::window_size() const {
  return {width(), height(), vbar_->sizeHint().width(), hbar_->sizeHint().height()};
}

QColor PictureWindow::PixelAt(int x, int y) const {
  // In bottom-up storage, top row y is stored at height - 1 - y; y 0 is the last stored row.
  return picture_.pixelColor(x, bottom_up_ ? picture_.height() - 1 - y : y);
}

QImage PictureWindow::Scaled(int w, int h) const {
  if (picture_.isNull()) return {};
  // While a preview stands, a new full-colour w x h bitmap is drawn by the preview at factor w /
  // preview width, so the result shows the preview. If the bitmap cannot be made, the result is an
  // empty image.
  if (preview_draw_) {
    DibImage whole;
    int32_t stride = 0;
    if (CreateFullColorBitmap(whole.header_slot(), whole.pixels_slot(), w, h, &stride, nullptr) !=
        zanto::kDone)
      return {};
    preview_draw_(whole, QPoint(0, 0), QRect(0, 0, w, h), double(w) / preview_size_.width());
    return DibToImage(whole);
  }
  QImage scaled = picture_.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // Mirrored so that the result always has its top row first.
  return bottom_up_ ? scaled.mirrored(false, true) : scaled;
}

void PictureWindow::SetPicture(QImage picture, bool bottom_up) {
  // The old shown size is taken before the picture is replaced, so Relayout can keep the view's
  // centre; with no old picture the size is invalid and no centring happens.
  const QSize old = picture_.isNull() ? QSize() : shown_size();
  picture_ = std::move(picture);
  bottom_up_ = bottom_up;
  // A new picture drops any preview.
  preview_draw_ = nullptr;
  preview_.Invalidate();
  Relayout(old);
}

void PictureWindow::Relayout(QSize old) {
  if (picture_.isNull()) {
    // With no picture, SetZoom only resets the layout and keeps the zoom.
    SetZoom(layout_.zoom);
    return;
  }
  const ViewLayout before = layout_;
  const QSize now = shown_size();
  layout_ = LayOutView(before.zoom, now.width(), now.height(), window_size());
  if (old.isValid() && !old.isEmpty()) {
    // The same spot stays in the middle of the view.
    const double cx = (before.hx + before.vw / 2.0) / old.width();
    const double cy = (before.vy + before.vh / 2.0) / old.height();
    // The qualified name calls the layout function rather than this class's ScrollTo, so Apply
    // runs only once, below.
    kelmarin::ScrollTo(layout_, Round(cx * now.width() - layout_.vw / 2.0),
                       Round(cy * now.height() - layout_.vh / 2.0), now.width(), now.height());
  }
  Apply();
}

void PictureWindow::SetPreview(QSize shown, PreviewDraw draw) {
  const QSize old = shown_size();
  // Sizes are kept at least 1 x 1 because Scaled divides by the preview width.
  preview_size_ = QSize(std::max(1, shown.width()), std::max(1, shown.height()));
  preview_draw_ = std::move(draw);
  preview_.Invalidate();
  // Only a change of shown size needs a new layout; otherwise the view stays put and only
  // repaints.
  if (shown_size() != old) {
    Relayout(old);
  } else {
    Changed();
  }
}

void PictureWindow::ClearPreview() {
  // With no preview standing there is nothing to undo, and the layout is left alone.
  if (!preview_draw_) return;
  const QSize old = shown_size();
  preview_draw_ = nullptr;
  preview_.Invalidate();
  Relayout(old);
}

QRect PictureWindow::PreviewRect() const {
  const ViewLayout& l = layout_;
  // At 100 % or more, the preview is asked for the visible part in shown-size coordinates.
  if (l.zoom >= 1) return QRect(l.hx, l.vy, l.vw, l.vh);
  // Below 100 % the buffer is at screen scale, so the scroll offset is scaled and the area is
  // clipped to the scaled preview. Example: at zoom 0.5, a 1000-wide preview with hx 200 starts at
  // x 100 and cannot pass x 500.
  const int pw = std::max(1, Round(preview_size_.width() * l.zoom));
  const int ph = std::max(1, Round(preview_size_.height() * l.zoom));
  return QRect(Round(l.hx * l.zoom), Round(l.vy * l.zoom), l.dw, l.dh)
      .intersected(QRect(0, 0, pw, ph));
}

const VisiblePreview& PictureWindow::visible_preview() {
  if (preview_draw_) {
    // This factor matches PreviewRect's coordinates: the zoom below 100 % and 1 from 100 % up.
    const double factor = std::min(layout_.zoom, 1.0);
    preview_.Show(PreviewRect(), [this, factor](DibImage& b, QPoint o, QRect a) {
      preview_draw_(b, o, a, factor);
    });
  }
  return preview_;
}

void PictureWindow::SetZoom(double zoom) {
  // Any zoom change invalidates the preview buffer made for the old visible part.
  preview_.Invalidate();
  if (picture_.isNull()) {
    // Without a picture only the zoom is kept, for the next picture's layout.
    layout_ = {};
    layout_.zoom = zoom;
  } else {
    layout_ = LayOutView(zoom, shown_size().width(), shown_size().height(), window_size());
  }
  Apply();
}

void PictureWindow::ChangeZoomStep(int step) {
  if (picture_.isNull()) return;
  preview_.Invalidate();
  layout_ = ChangeZoom(layout_, step, shown_size().width(), shown_size().height(), window_size());
  Apply();
}

void PictureWindow::ScrollTo(int hx, int vy) {
  if (picture_.isNull()) return;
  kelmarin::ScrollTo(layout_, hx, vy, shown_size().width(), shown_size().height());
  Apply();
}

void PictureWindow::resizeEvent(QResizeEvent*) {
  if (!picture_.isNull()) {
    const ViewLayout old = layout_;
    layout_ = LayOutView(old.zoom, shown_size().width(), shown_size().height(), window_size());
  }
  // Apply runs even without a picture, so the hidden box and the bars are still placed for the new
  // size.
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
  // When both bars show, the corner square fills the bottom-right cell and each bar stops short of
  // it; otherwise each bar spans its whole side.
  hbar_->setGeometry(0, w.height - w.hbar_height, layout_.corner ? aw : w.width, w.hbar_height);
  vbar_->setGeometry(w.width - w.vbar_width, 0, w.vbar_width, layout_.corner ? ah : w.height);
  corner_->setGeometry(aw, ah, w.vbar_width, w.hbar_height);
  hbar_->setRange(0, layout_.h.maximum);
  // Setting the values emits valueChanged, which the applying_ guard ignores.
  hbar_->setValue(layout_.hx);
  vbar_->setRange(0, layout_.v.maximum);
  vbar_->setValue(layout_.vy);
  applying_ = false;
  Changed();
}

QWidget* PictureWindow::ShowOverlay() {
  if (picture_.isNull() || !box_->isVisible()) return nullptr;
  // A top-level frameless tool window showing a snapshot of the box, so it does not follow later
  // scrolling; it deletes itself when closed.
  auto* overlay = new QLabel(nullptr, Qt::Tool | Qt::FramelessWindowHint);
  overlay->setObjectName(QStringLiteral("ShortCutPic"));
  overlay->setAttribute(Qt::WA_DeleteOnClose);
  overlay->setPixmap(box_->grab());
  overlay->setGeometry(QRect(box_->mapToGlobal(QPoint(0, 0)), box_->size()));
  overlay->show();
  return overlay;
}

void PictureWindow::MouseAt(QPointF view_point) {
  if (picture_.isNull()) return;
  QPoint pixel = PicturePixel(view_point.x(), view_point.y(), layout_);
  // Points in the box margin are clamped to the nearest edge pixel.
  pixel.setX(std::clamp(pixel.x(), 0, picture_.width() - 1));
  pixel.setY(std::clamp(pixel.y(), 0, picture_.height() - 1));
  // The callback runs only when the pixel changes; last_pixel_ starts at (-1, -1), so the first
  // move always reports.
  if (pixel == last_pixel_) return;
  last_pixel_ = pixel;
  if (on_mouse_pixel_) on_mouse_pixel_(pixel);
}

void PictureWindow::SetDragTarget(int tool_no, DragTarget* target) {
  tool_ = tool_no;
  target_ = target;
  // Switching tools abandons any drag in progress and clears the hover zone.
  dragging_ = false;
  zone_ = 0;
  RestorePointer();
  // Once more after the old tool's panel has gone: it may leave its own
  // pointer behind as it closes.
  QTimer::singleShot(0, this, [this] { RestorePointer(); });
}

void PictureWindow::set_on_pick(std::function<void(QColor)> f) {
  on_pick_ = std::move(f);
  // The pointer switches at once to the cross while picking, and back when f is empty.
  RestorePointer();
}

void PictureWindow::Press(QPointF at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  if (picture_.isNull() || button != Qt::LeftButton) return;
  // A pick uses up the click, so no scroll or drag starts.
  if (on_pick_) {
    const QPoint p = PicturePixel(at.x(), at.y(), layout_);
    on_pick_(PixelAt(std::clamp(p.x(), 0, picture_.width() - 1),
                     std::clamp(p.y(), 0, picture_.height() - 1)));
    return;
  }
  press_ = mouse_ = at;
  modifiers_ = modifiers;
  const int W = picture_.width(), H = picture_.height();
  // Shift held at the press scrolls even while the scrolling pointer is off; only the pointer's
  // hand is updated.
  if (scroll_pointer_ || (modifiers & Qt::ShiftModifier)) {
    // The scrolling pointer: the view follows the mouse.
    scrolling_ = true;
    start_hx_ = layout_.hx;
    start_vy_ = layout_.vy;
    if (scroll_pointer_) RestorePointer();
    return;
  }
  if (!target_) return;
  if (tool_ == kTrimTool || tool_ == kEffectTool) {
    // With the outline hidden, every press starts a new rectangle.
    zone_ = target_->OutlineShown()
                ? TrimZone(Round(at.x()), Round(at.y()), target_->Rectangle(), layout_, W, H)
                : 0;
    new_rectangle_ = zone_ == 0;
    // A new rectangle starts as the 1 x 1 pixel under the press, clamped into the picture, and is
    // saved as start_rect_ for DragTrim to grow.
    if (new_rectangle_) {
      target_->ResetRectangle();
      const QPoint p = PicturePixel(at.x(), at.y(), layout_);
      target_->SetRectangle({std::clamp(p.x(), 0, W - 1), std::clamp(p.y(), 0, H - 1), 1, 1});
    }
    start_rect_ = target_->Rectangle();
  } else if (tool_ == kArrowTool) {
    zone_ = ArrowZone(at.x(), at.y(), target_->Arrow(), layout_);
    // A press away from the arrow starts a new one with both points at the press, then drags its
    // end point as zone 2.
    if (zone_ == 0) {
      target_->ResetArrow();
      const int x = Round(at.x() / layout_.zoom + layout_.hx);
      const int y = Round(at.y() / layout_.zoom + layout_.vy);
      target_->SetArrow({x, y, x, y});
      zone_ = 2;
    }
    start_arrow_ = target_->Arrow();
  } else {
    // Other tools take no drags, and the timer is not started.
    return;
  }
  dragging_ = true;
  auto_scroll_->start();
}

void PictureWindow::Move(QPointF at, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  if (picture_.isNull()) return;
  mouse_ = at;
  modifiers_ = modifiers;
  const int W = picture_.width(), H = picture_.height();
  // The view moves against the mouse, in picture pixels: dragging 40 view pixels right at zoom 2
  // lowers hx by 20.
  if (scrolling_ && (buttons & Qt::LeftButton)) {
    ScrollTo(start_hx_ + Round((press_.x() - at.x()) / layout_.zoom),
             start_vy_ + Round((press_.y() - at.y()) / layout_.zoom));
    return;
  }
  if (!target_) return;
  // No hover zones or drags while a colour pick is running.
  if (on_pick_) return;
  // Without a drag, moves only update the hover zone and the pointer.
  if (!dragging_) {
    if (tool_ == kTrimTool || tool_ == kEffectTool) {
      zone_ = target_->OutlineShown()
                  ? TrimZone(Round(at.x()), Round(at.y()), target_->Rectangle(), layout_, W, H)
                  : 0;
    } else if (tool_ == kArrowTool) {
      zone_ = ArrowZone(at.x(), at.y(), target_->Arrow(), layout_);
    } else {
      zone_ = 0;
    }
    RestorePointer();
    return;
  }
  // The distance is measured from the press and applied to the shape saved at the press, so
  // rounding does not build up over moves.
  const QPoint d = DragDistance(at.x(), at.y(), press_.x(), press_.y(), layout_.zoom);
  if (tool_ == kArrowTool) {
    ArrowPoints a = start_arrow_;
    // Zone 1 moves the start point, zone 2 the end point and zone 3 both, each point clamped into
    // the picture on its own.
    if (zone_ == 1 || zone_ == 3) {
      a.x1 = std::clamp(start_arrow_.x1 + d.x(), 0, W - 1);
      a.y1 = std::clamp(start_arrow_.y1 + d.y(), 0, H - 1);
    }
    if (zone_ == 2 || zone_ == 3) {
      a.x2 = std::clamp(start_arrow_.x2 + d.x(), 0, W - 1);
      a.y2 = std::clamp(start_arrow_.y2 + d.y(), 0, H - 1);
    }
    target_->SetArrow(a);
  } else {
    target_->SetRectangle(
        DragTrim(zone_, start_rect_, d.x(), d.y(), W, H, modifiers & Qt::ShiftModifier));
  }
  box_->update();
}

void PictureWindow::Release(QPointF at) {
  auto_scroll_->stop();
  // Any release ends a scroll; the hand returns to open only while the scrolling pointer stays on.
  if (std::exchange(scrolling_, false) && scroll_pointer_) RestorePointer();
  if (!dragging_) return;
  dragging_ = false;
  // A click outside the rectangle without a drag: the whole picture again.
  if (new_rectangle_ && at == press_ && target_) target_->ResetRectangle();
  new_rectangle_ = false;
}

void PictureWindow::AutoScroll() {
  if (!dragging_ || picture_.isNull()) return;
  const double x = mouse_.x(), y = mouse_.y();
  int dx = 0, dy = 0;
  // Outside the box the view scrolls toward the mouse, 8 pixels a tick within 32 pixels of the
  // edge and more further out.
  if (x < 0) dx = x <= -32 ? -16 : -8;
  if (x > layout_.dw) dx = x >= layout_.dw + 32 ? 16 : 8;
  if (y < 0) dy = y <= -32 ? -32 : -8;
  if (y > layout_.dh) dy = y >= layout_.dh + 32 ? 16 : 8;
  if (dx == 0 && dy == 0) return;
  const int old_hx = layout_.hx, old_vy = layout_.vy;
  ScrollTo(old_hx + dx, old_vy + dy);
  // The press point moves with the picture, so the drag keeps its anchor.
  press_ -= QPointF((layout_.hx - old_hx) * layout_.zoom, (layout_.vy - old_vy) * layout_.zoom);
  // Running Move again at the same mouse point applies the scroll to the drag, as if the mouse had
  // moved over the picture.
  Move(mouse_, Qt::LeftButton, modifiers_);
}

// This hides QWidget::update by name and is not virtual, so a call through a QWidget pointer
// repaints only the window.
void PictureWindow::update() {
  QWidget::update();
  box_->update();
}

void PictureWindow::Changed() {
  box_->update();
  // Called after every Apply and preview change, so the view-changed listener hears each change to
  // the visible part.
  if (on_view_changed_) on_view_changed_();
}

}  // namespace kelmarin
