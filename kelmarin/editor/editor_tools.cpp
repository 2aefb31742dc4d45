/*
 * Runs the editor's tool switching and the small services that tool panels call back into.
 * SelectTool is the entry point. It keeps the current tool when the same tool is chosen, when the
 * number is out of range, when a pending edit is refused, for the instant turn and flip tools, and
 * for the resolution dialog. Otherwise it unloads any tool panel before setting up the next one. A
 * made panel lives in a frameless MDI subwindow and paints over the view and navigator through
 * overlays, which UnloadToolPanel clears before deleting the frame. The other methods forward to
 * the view, navigator, main window and resize panel.
 */
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QRegularExpression>
#include <QToolButton>

#include "editor.h"
#include "main_window.h"
#include "navigator_window.h"
#include "picture_window.h"
#include "questions.h"
#include "resize_panel.h"
#include "tool_panel.h"
#include "tool_selector.h"
#include "widgets/colour_window.h"
#include "widgets/dialogs.h"
#include "widgets/picture_resolution_dialog.h"
#include "zanto.hpp"

namespace kelmarin {

bool Editor::InstantTool(int tool_no) {
  // Tools 1 and 2 turn the picture, 3 flips it left to right and any other number flips it top to
  // bottom; only a turn rewrites the caption, since a flip keeps the width and height.
  const bool turn = tool_no <= 2;
  window_.ShowStatus(turn ? Status::Turning : Status::Flipping);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool done = ApplyOperation(
      [&](DibImage& p) {
        DibImage out;
        int32_t ok = 0;
        if (tool_no == 1 || tool_no == 2) {
          ok = RotateBits(p.header(), p.pixels(), tool_no == 1 ? 3 : 1, out.header_slot(),
                          out.pixels_slot());
        } else if (tool_no == 3) {
          ok = RevLRBits(p.header(), p.pixels(), out.header_slot(), out.pixels_slot());
        } else {
          ok = RevTBBits(p.header(), p.pixels(), out.header_slot(), out.pixels_slot());
        }
        // p is replaced only on kDone, so a failed turn or flip leaves the picture's old pixels in
        // place.
        if (ok != zanto::kDone) return false;
        p = std::move(out);
        panel_->IniScrollBar(p.width(), p.height());
        return true;
      },
      true);
  // The cursor is restored before the message so the dialog does not appear under the wait cursor.
  QApplication::restoreOverrideCursor();
  if (!done) {
    dialogs_.Message(&window_,
                     {QStringLiteral("回転に失敗"), MessageIcon::None, MessageButtons::Ok});
    return false;
  }
  session_->MarkTurned();
  if (turn) window_.setWindowTitle(PictureCaption(path(), picture().width(), picture().height()));
  window_.ShowStatus(turn ? Status::Turned : Status::Flipped);
  return true;
}

void Editor::UnloadToolPanel() {
  if (!tool_panel_) return;
  // The drag target and both overlays call into tool_panel_, so they are dropped before the frame,
  // which owns the panel, is deleted.
  view_->SetDragTarget(0, nullptr);
  view_->set_overlay(nullptr);
  navigator_->set_overlay(nullptr);
  tool_panel_ = nullptr;
  // When the resize panel is the session's tool it stays registered; otherwise the tool number is
  // kept but with no panel.
  if (session_->tool() != panel_) session_->SetCurrentTool(tool_no(), nullptr);
  delete std::exchange(tool_panel_frame_, nullptr);
}

void Editor::SelectTool(int n) {
  // Choosing the current tool, or a number outside 0..kToolCount-1, only puts the selector back on
  // the current tool.
  if (n == tool_no() || n < 0 || n >= kToolCount) {
    selector_->ShowTool(tool_no());
    return;
  }
  panel_->StopTimers();
  if (!AskApplyPending()) {
    selector_->ShowTool(tool_no());
    return;
  }
  // Instant tools act on the picture at once and never become the current tool.
  if (IsInstantTool(n)) {
    if (picture()) InstantTool(n);
    selector_->ShowTool(tool_no());
    return;
  }
  if (n == kDensityTool) {
    // The picture's resolution, asked modally; the tool stays as it was.
    if (picture()) {
      int32_t dpi_x = 0, dpi_y = 0;
      GetBMPdpi(picture().header(), &dpi_x, &dpi_y);
      PictureResolutionDialog dialog(picture().width(), picture().height(), dpi_x, dpi_y, dialogs_,
                                     &window_);
      window_.ShowStatus(Status::ResolutionHint);
      const bool accepted = dialogs_.RunDialog(dialog, &window_) == QDialog::Accepted;
      // The tool still chosen says again what to do.
      window_.ShowStatus(ToolHint(tool_no()));
      if (accepted) {
        SetBMPdpi(picture().header(), dialog.dpi_x(), dialog.dpi_y());
        session_->MarkEdited();
        window_.ShowStatus(Status::ResolutionChanged);
      }
    }
    selector_->ShowTool(tool_no());
    return;
  }
  UnloadToolPanel();
  if (n == kResizeTool) {
    window_.ShowStatus(Status::ResizeHint);
    // The resize tool is recorded as tool 0 and uses the long-lived panel_ instead of a made one.
    SetCurrentTool(0, panel_);
    if (picture()) panel_->IniScrollBar(picture().width(), picture().height());
    RecordToolState();
  } else {
    window_.ShowStatus(ToolHint(n));
    std::unique_ptr<ToolPanel> made = MakeToolPanel(n, *this);
    tool_panel_ = made.get();
    // MakeToolPanel may return null; the tool number is still recorded, but with no panel, frame
    // or overlays.
    SetCurrentTool(n, tool_panel_);
    if (tool_panel_) {
      // release hands the panel to the subwindow; UnloadToolPanel later deletes it through
      // tool_panel_frame_.
      tool_panel_frame_ = window_.mdi_area()->addSubWindow(made.release(), Qt::FramelessWindowHint);
      tool_panel_frame_->show();
      view_->SetDragTarget(n, tool_panel_->drag_target());
      view_->set_overlay(
          [this](QPainter& p, const ViewLayout& l) { tool_panel_->PaintOverView(p, l); });
      navigator_->set_overlay(
          [this](QPainter& p, double s) { tool_panel_->PaintOverNavigator(p, s); });
    }
  }
  ShowToolWindows(picture_open());
  selector_->ShowTool(tool_no());
  Arrange();
  // Focus goes to whichever panel now serves the tool, and only if that panel is enabled.
  if (tool_no() == 0 && panel_->isEnabled() && panel_->isVisible()) panel_->setFocus();
  if (tool_panel_ && tool_panel_->isEnabled()) tool_panel_->StartFocus()->setFocus();
}

void Editor::ShowStatus(Status status) { window_.ShowStatus(status); }

void Editor::ShowPreview(QSize size, PreviewDraw draw) {
  view_->SetPreview(size, std::move(draw));
  RebuildNavigator();
}

// Unlike ClearPreview, this also rebuilds the navigator, so the navigator drops the preview too.
void Editor::DropPreview() {
  view_->ClearPreview();
  RebuildNavigator();
}

void Editor::ClearPreview() { view_->ClearPreview(); }

void Editor::RepaintViews() {
  view_->update();
  navigator_->update();
}

const ViewLayout& Editor::view_layout() const { return view_->layout(); }

QWidget* Editor::picture_box() const { return view_->box(); }

void Editor::SetPictureCursor(Qt::CursorShape shape) { view_->setCursor(shape); }

void Editor::ShowTip(const QString& tip) { window_.ShowTip(tip); }

void Editor::ShowPictureSize() {
  QString title = window_.windowTitle();
  // Only a trailing size is replaced: " (640x480)" becomes " (320x240)" after a resize to 320x240.
  // A caption without a trailing size stays as it is.
  static const QRegularExpression size(QStringLiteral(" \\(\\d+x\\d+\\)$"));
  title.replace(size, QStringLiteral(" (%1x%2)").arg(picture().width()).arg(picture().height()));
  window_.setWindowTitle(title);
}

bool Editor::colour_window_open() const { return colour_ && colour_->isVisible(); }

void Editor::SetMarginColour(Rgb colour) { panel_->SetMargin(colour); }

void Editor::LockToolbar(bool locked) {
  if (locked) {
    // Locking records each button's enabled state and then disables it; unlocking restores those
    // states in the same order. Unlocking with nothing recorded changes nothing.
    toolbar_states_.clear();
    for (int i = 0; i < kToolbarButtonCount; ++i) {
      toolbar_states_.push_back(window_.toolbar_button(i)->isEnabled());
      window_.toolbar_button(i)->setEnabled(false);
    }
    return;
  }
  for (size_t i = 0; i < toolbar_states_.size(); ++i)
    window_.toolbar_button(int(i))->setEnabled(toolbar_states_[i]);
  toolbar_states_.clear();
}

}  // namespace kelmarin
