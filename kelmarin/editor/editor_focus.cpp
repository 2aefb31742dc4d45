/*
 * Builds the editor's focus cycle from three callbacks: one maps each stop to the window standing
 * for it, one names the control a stop is entered at, and one reports the cycle's current shape.
 * Each callback captures the editor by reference and reads its state at call time, so the editor
 * must outlive the returned cycle. After construction the cycle traps the windows present and
 * watches the main window's area for windows added later.
 */
#include "editor_focus.h"

#include <QMdiArea>
#include <QToolButton>

#include "batch_settings_window.h"
#include "editor.h"
#include "file_list_window.h"
#include "main_window.h"
#include "navigator_window.h"
#include "picture_window.h"
#include "resize_panel.h"
#include "tool_panel.h"
#include "tool_selector.h"

namespace kelmarin {

std::unique_ptr<FocusCycle> MakeEditorFocusCycle(Editor& editor) {
  using S = FocusStop;
  FocusCycle::Windows windows;
  windows.window = [&editor](S stop) -> QWidget* {
    const bool editing = editor.main_window().app_mode() == kEditing;
    switch (stop) {
      case S::Toolbar:
        return editor.main_window().toolbar_button(ToolbarButton::Open)->parentWidget();
      case S::Selector:
        return editor.selector();
      case S::ToolWindow:
        // Outside editing mode this stop has no window.
        if (!editing) return nullptr;
        // The resize tool uses the resize panel; any other tool number uses the tool panel, which
        // may be null.
        return editor.tool_no() == kResizeTool ? static_cast<QWidget*>(editor.resize_panel())
                                               : editor.tool_panel();
      case S::Navigator:
        return editor.navigator();
      case S::Picture:
        return editor.picture_window();
      case S::BatchSettings:
        return editor.batch_settings();
      case S::FileList:
        return editor.file_list();
    }
    return nullptr;
  };
  windows.entry = [&editor](S stop, bool forward) -> QWidget* {
    switch (stop) {
      case S::Selector:
        return editor.selector() ? editor.selector()->StartFocus() : nullptr;
      case S::ToolWindow: {
        // A panel names the control it starts with; backward, its last one.
        ToolPanel* panel = editor.tool_no() == kResizeTool ? nullptr : editor.tool_panel();
        QWidget* start = panel ? panel->StartFocus() : nullptr;
        // Backward, or when the panel's start is the panel itself, this gives null.
        return forward && start != panel ? start : nullptr;
      }
      case S::Navigator:
        return editor.navigator()->StartFocus();
      case S::Picture:
        return editor.picture_window()->StartFocus();
      default:
        return nullptr;
    }
  };
  windows.shape = [&editor] {
    FocusShape shape;
    shape.batch = editor.main_window().app_mode() != kEditing;
    // With no selector yet, or selector style 0, the shape reports the list form.
    shape.selector_list = !editor.selector() || editor.selector()->style() == 0;
    return shape;
  };
  auto cycle = std::make_unique<FocusCycle>(std::move(windows));
  cycle->TrapAll();
  cycle->WatchArea(editor.main_window().mdi_area());
  return cycle;
}

}  // namespace kelmarin
