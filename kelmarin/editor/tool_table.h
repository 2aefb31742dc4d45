// The editing tools by number, the toolbar's buttons and where they sit in
// either size, and the keyboard shortcuts of every editor window.
#pragma once

#include <QRect>
#include <QString>
#include <array>

namespace kelmarin {

inline constexpr int kToolCount = 14;
inline constexpr int kResizeTool = 0;
inline constexpr int kDensityTool = 11;

struct ToolEntry {
  QString list_entry;  // the selector's list
  QString tip;         // the selector's button style
};
const ToolEntry& Tool(int tool_no);
// Tools 1 to 4 act at once and leave the selector on the tool before.
inline bool IsInstantTool(int tool_no) { return tool_no >= 1 && tool_no <= 4; }

// The toolbar's buttons, left to right.
enum class ToolbarButton : int {
  Open,
  Undo,
  Redo,
  Save,
  Paste,
  Copy,
  Customizer,
  Help,
  Version,
  Exit
};
inline constexpr int kToolbarButtonCount = 10;
const QString& ToolbarTip(int button);
struct ToolbarState {
  bool picture_open = false, can_undo = false, can_redo = false, clipboard_picture = false;
};
std::array<bool, kToolbarButtonCount> ToolbarEnabled(const ToolbarState& state);
// Where a button sits (pixels, in the inner strip) and the bar's height.
QRect ToolbarButtonRect(bool mini, int button);
QSize ToolbarStripSize(bool mini);
int ToolbarHeight(bool mini);
// Whether a press at (x, y) on the undo (1) or redo (2) button hits the part
// that goes a whole picture back or forward. Keys press at x = -1.
bool WholePicturePart(bool mini, int button, int x, int y);

// What a key does in the editor's windows.
enum class KeyAction {
  None,
  FocusTool,
  Zoom100,
  Button,  // press toolbar button `button` (when it is enabled)
  ToggleSizeResume,
  FitPicture,
  SelectTool,  // tool `tool`
  Magnifier,
  ZoomIn,
  ZoomOut,
  UndoPicture,
  RedoPicture,
};
struct Shortcut {
  KeyAction action = KeyAction::None;
  int button = -1;
  int tool = -1;
  bool operator==(const Shortcut&) const = default;
};
// key: a Windows virtual-key code (letters and digits as their capitals and
// characters, F1 112, the numeric pad's plus 107 and minus 109, the
// punctuation keys 186, 187 and 189). editing: not in batch mode; open: a
// picture is open.
Shortcut ResolveShortcut(int key, bool ctrl, bool shift, bool alt, bool editing, bool open);
// The virtual-key code of a Qt key; 0 for keys without one we use.
int VirtualKey(int qt_key, bool keypad);

}  // namespace kelmarin
