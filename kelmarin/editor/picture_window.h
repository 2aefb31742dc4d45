// The picture window Form2: the open picture at the chosen zoom, with scroll
// bars when it does not fit; only the visible part is ever scaled.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

#include "picture_drags.h"
#include "view_layout.h"
#include "visible_preview.h"

class QPainter;
class QScrollBar;
class QTimer;

namespace kelmarin {

class PictureBox;

class PictureWindow : public QWidget {
 public:
  explicit PictureWindow(QWidget* parent = nullptr);
  ~PictureWindow() override;

  // The picture to show; an empty image shows nothing. bottom_up: its rows
  // are stored bottom row first (a DIB's pixels seen without copying).
  void SetPicture(QImage picture, bool bottom_up = false);
  const QImage& picture() const { return picture_; }
  // The size the view lays out: the preview's while one stands.
  QSize shown_size() const { return preview_draw_ ? preview_size_ : picture_.size(); }

  // A live preview in place of the picture, of the given shown size; draw
  // renders any part of it at a factor (the zoom below 100 %, else 1). A new
  // preview keeps the view where it was as far as it can.
  using PreviewDraw =
      std::function<void(DibImage& buffer, QPoint origin, QRect area, double factor)>;
  void SetPreview(QSize shown, PreviewDraw draw);
  void ClearPreview();
  bool preview_shown() const { return static_cast<bool>(preview_draw_); }
  // The preview's buffer for the visible part (made on demand).
  const VisiblePreview& visible_preview();
  bool bottom_up() const { return bottom_up_; }
  // The colour of picture pixel (x, y), y from the top.
  QColor PixelAt(int x, int y) const;
  // The whole picture scaled to w x h, the right way up.
  QImage Scaled(int w, int h) const;
  // PicWndSizeIni at the given zoom.
  void SetZoom(double zoom);
  // A new zoom step keeping the centre of the view.
  void ChangeZoomStep(int step);
  void ScrollTo(int hx, int vy);
  const ViewLayout& layout() const { return layout_; }
  // Repaints the picture box too (a tool's overlay changed).
  void update();
  ViewWindow window_size() const;
  // Where the focus cycle enters: the picture box while a picture shows.
  QWidget* StartFocus();
  // The box the picture is drawn in (Picture1), where the mouse acts on it.
  QWidget* box() const;

  // Called after every change of the visible part (for the navigator).
  void set_on_view_changed(std::function<void()> f) { on_view_changed_ = std::move(f); }
  // The right button on the picture (global position), and every mouse move
  // over it (the picture pixel under the mouse).
  void set_on_context_menu(std::function<void(QPoint)> f) { on_context_menu_ = std::move(f); }
  void set_on_mouse_pixel(std::function<void(QPoint)> f) { on_mouse_pixel_ = std::move(f); }
  // Drawn over the picture after it (a tool's outline, text or arrow).
  void set_overlay(std::function<void(QPainter&, const ViewLayout&)> f) {
    overlay_ = std::move(f);
    update();
  }
  void PaintOverlay(QPainter& p) const {
    if (overlay_) overlay_(p, layout_);
  }
  // While the colour window is open: a click takes the colour under it.
  void set_on_pick(std::function<void(QColor)> f);
  void ContextMenuAt(QPoint global) {
    if (on_context_menu_) on_context_menu_(global);
  }
  void MouseAt(QPointF view_point);
  // The hover overlay (ShortCutPic): a borderless window exactly over the
  // picture box showing the same part, while the quick shrink menu is open.
  QWidget* ShowOverlay();

  // The active tool and the panel its drags go to (null: no drags).
  void SetDragTarget(int tool_no, DragTarget* target);
  // Mouse actions on the picture box, in box coordinates.
  void Press(QPointF at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
  void Move(QPointF at, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
  void Release(QPointF at);
  int hover_zone() const { return zone_; }
  // The scrolling pointer: on while Shift is held with the mouse over the
  // picture, off at the release of any key, which ends the scrolling.
  void SetScrollPointer(bool on);
  bool scroll_pointer() const { return scroll_pointer_; }
  // One tick of the auto-scroll timer while a drag runs.
  void AutoScroll();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Apply();
  // The picture box's pointer: picking, scrolling, or the active tool's
  // (the zone's for the rectangle and the arrow; for the resize tool the
  // window's own, the four-way pointer in separate mode; else the normal).
  void RestorePointer();
  void Changed();
  // Lays the view out again for the shown size, keeping the visible centre.
  void Relayout(QSize old_size);
  QRect PreviewRect() const;

  PreviewDraw preview_draw_;
  QSize preview_size_;
  VisiblePreview preview_;

  QImage picture_;
  bool bottom_up_ = false;
  ViewLayout layout_;
  PictureBox* box_;
  QScrollBar* hbar_;
  QScrollBar* vbar_;
  QWidget* corner_;
  bool applying_ = false;
  std::function<void()> on_view_changed_;
  std::function<void(QPoint)> on_context_menu_;
  std::function<void(QPoint)> on_mouse_pixel_;
  std::function<void(QColor)> on_pick_;
  std::function<void(QPainter&, const ViewLayout&)> overlay_;
  QPoint last_pixel_{-1, -1};

  // The drag in progress.
  int tool_ = 0;
  DragTarget* target_ = nullptr;
  bool dragging_ = false, scrolling_ = false, new_rectangle_ = false;
  bool scroll_pointer_ = false;
  int zone_ = 0;
  QPointF press_, mouse_;
  Qt::KeyboardModifiers modifiers_;
  TrimRect start_rect_;
  ArrowPoints start_arrow_;
  int start_hx_ = 0, start_vy_ = 0;
  QTimer* auto_scroll_;
};

}  // namespace kelmarin
