// A tool's panel in the editor (tools 5 to 10, 12 and 13): a child window
// under the tool selector that keeps the tool's settings, previews them on
// the picture and applies them through its host.
#pragma once

#include <QWidget>
#include <memory>

#include "picture_drags.h"
#include "tool_window.h"
#include "view_layout.h"

class QPainter;

namespace kelmarin {

class ToolHost;

class ToolPanel : public QWidget, public ToolWindow {
 public:
  using QWidget::QWidget;

  // The control the focus cycle enters the panel by.
  virtual QWidget* StartFocus() { return this; }
  // What the picture window's drags change (the rectangle, the arrow);
  // null when the tool takes no drags.
  virtual DragTarget* drag_target() { return nullptr; }
  // Drawn over the picture window's box after the picture (an outline, the
  // text or the arrow being placed), in box coordinates.
  virtual void PaintOverView(QPainter&, const ViewLayout&) {}
  // Drawn over the navigator's picture, scaled by s.
  virtual void PaintOverNavigator(QPainter&, double scale) { (void)scale; }
  // The colour window's OK while the panel asked for a colour.
  virtual void ColourChosen(int red, int green, int blue) { (void)red, (void)green, (void)blue; }
};

// The panel of a tool, or null while the tool has none. Tools 10 and 7
// share the trim panel, 12 and 13 the levels panel; the number tells the
// panel which use it has.
std::unique_ptr<ToolPanel> MakeToolPanel(int tool_no, ToolHost& host);

}  // namespace kelmarin
