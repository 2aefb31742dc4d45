/*
 * Fixed tables behind the selector and toolbar: each tool's list entry and tip, each toolbar
 * button's tip and enabled state, and the toolbar buttons' places given in twips and converted to
 * pixels. ResolveShortcut turns virtual key codes, produced from Qt keys by VirtualKey, plus
 * modifiers and editing state into an action with a toolbar button or tool number.
 */
#include "tool_table.h"

#include <Qt>

namespace kelmarin {

const ToolEntry& Tool(int tool_no) {
  static const ToolEntry kTools[kToolCount] = {
      {QStringLiteral("縮小／拡大 . . ."), QStringLiteral("[ 縮小／拡大 ]ボタン")},
      {QStringLiteral("左９０°回転"), QStringLiteral("[ 左９０°回転 ]ボタン")},
      {QStringLiteral("右９０°回転"), QStringLiteral("[ 右９０°回転 ]ボタン")},
      {QStringLiteral("左右反転"), QStringLiteral("[ 左右反転 ]ボタン")},
      {QStringLiteral("上下反転"), QStringLiteral("[ 上下反転 ]ボタン")},
      {QStringLiteral("傾き補正（自由角度回転）. . ."), QStringLiteral("[ 傾き補正 ]ボタン")},
      {QStringLiteral("色調整 . . ."), QStringLiteral("[ 色調整 ]ボタン")},
      {QStringLiteral("切り出し（トリミング）. . ."),
       QStringLiteral("[ 切り出し（トリミング） ]ボタン")},
      {QStringLiteral("文字 . . ."), QStringLiteral("[ 文字 ]ボタン")},
      {QStringLiteral("矢印 . . ."), QStringLiteral("[ 矢印 ]ボタン")},
      {QStringLiteral("エフェクト . . ."), QStringLiteral("[ エフェクト ]ボタン")},
      {QStringLiteral("画像解像度 . . ."), QStringLiteral("[ 画像解像度 ]ボタン")},
      {QStringLiteral("レベル補正 . . ."), QStringLiteral("[ レベル補正 ]ボタン")},
      {QStringLiteral("レベル補正（RGB個別） . . ."),
       QStringLiteral("[ レベル補正（RGB個別） ]ボタン")},
  };
  // An out-of-range number falls back to entry 0 instead of reading past the table.
  return kTools[tool_no >= 0 && tool_no < kToolCount ? tool_no : 0];
}

const QString& ToolbarTip(int button) {
  static const QString kTips[kToolbarButtonCount] = {
      QStringLiteral("編集したい画像の指定"),
      QStringLiteral("元に戻す"),
      QStringLiteral("やり直し"),
      QStringLiteral("画像を保存"),
      QStringLiteral("貼付け"),
      QStringLiteral("コピー"),
      QStringLiteral("カスタマイザ"),
      QStringLiteral("ヘルプ"),
      QStringLiteral("バージョン情報"),
      QStringLiteral("終了"),
  };
  // As with tools, an out-of-range button gets the first tip.
  return kTips[button >= 0 && button < kToolbarButtonCount ? button : 0];
}

std::array<bool, kToolbarButtonCount> ToolbarEnabled(const ToolbarState& s) {
  // Buttons 0 and 6 to 9 are always on; 1 and 2 follow undo and redo, 3 and 5 need an open
  // picture, 4 a picture on the clipboard.
  return {true,           s.can_undo, s.can_redo, s.picture_open, s.clipboard_picture,
          s.picture_open, true,       true,       true,           true};
}

QRect ToolbarButtonRect(bool mini, int i) {
  // Twips, a fifteenth of a pixel.
  QRect twips;
  if (mini) {
    // Mini buttons are 600 twips apart: i = 2 gives (1260, 15, 480, 360), which is (84, 1, 32, 24)
    // in pixels.
    twips = QRect(60 + 600 * i, 15, 480, 360);
  } else if (i <= 3) {
    twips = QRect(120 + 1080 * i, 30, 960, 960);
  } else if (i <= 5) {
    // Buttons 4 and 5 are stacked in one column at 4440 twips, each a little over a third of a
    // full button's height.
    twips = QRect(4440, i == 4 ? 120 : 600, 960, 360);
  } else {
    // From button 6 the 1080-twip spacing resumes after that column: i = 6 starts at 5520 twips,
    // 368 pixels.
    twips = QRect(1080 * i - 960, 30, 960, 960);
  }
  // Integer division truncates each part to whole pixels.
  return {twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15};
}

QSize ToolbarStripSize(bool mini) {
  return mini ? QSize(6100 / 15, 465 / 15) : QSize(9930 / 15, 1065 / 15);
}
int ToolbarHeight(bool mini) { return mini ? 530 / 15 : 1140 / 15; }

bool WholePicturePart(bool mini, int button, int x, int y) {
  if (x < 0) return false;
  // Only buttons 1 and 2 have such a part: in the mini strip the left 16 pixels of button 1 or x
  // 16 to 31 of button 2; in the full strip only rows 0 to 30, x up to 16 of button 1 or x 46 to
  // 63 of button 2.
  if (mini) return button == 1 ? x < 16 : button == 2 && x >= 16 && x <= 31;
  if (y < 0 || y > 30) return false;
  return button == 1 ? x <= 16 : button == 2 && x >= 46 && x <= 63;
}

Shortcut ResolveShortcut(int key, bool ctrl, bool shift, bool alt, bool editing, bool open) {
  using A = KeyAction;
  const bool edit_open = editing && open;
  // Ctrl+Alt+0 is tested before the general Alt rule, which would otherwise take it; every other
  // Alt chord goes to FocusTool.
  if (ctrl && alt && key == '0' && editing) return {A::Zoom100};
  if (alt) return {A::FocusTool};
  // 112 is F1 as made by VirtualKey; it needs no Ctrl and opens the same button as Ctrl+H.
  if (key == 112) return {A::Button, 7};
  if (!ctrl) return {};
  // Shift with Z or Y is settled here, so it never reaches buttons 1 and 2 further down; outside
  // editing it does nothing.
  if (shift && (key == 'Z' || key == 'Y'))
    return editing ? Shortcut{key == 'Z' ? A::UndoPicture : A::RedoPicture} : Shortcut{};
  switch (key) {
    case 'A':
      return {A::Button, 8};
    case 'E':
      return {A::Button, 9};
    case 'H':
      return {A::Button, 7};
    case 'O':
      return {A::Button, 0};
    case 'U':
      return {A::Button, 6};
    case 'V':
      return editing ? Shortcut{A::Button, 4} : Shortcut{};
    case 'I':
      return editing ? Shortcut{A::ToggleSizeResume} : Shortcut{};
  }
  if (!edit_open) return {};
  static constexpr int kNumberedTools[] = {0, 5, 6, 7, 8, 9, 10};
  // Ctrl+1 to Ctrl+7 choose tools through the table: Ctrl+3 gives index 2, tool 6.
  if (key >= '1' && key <= '7') return {A::SelectTool, -1, kNumberedTools[key - '1']};
  switch (key) {
    case '0':
      return {A::FitPicture};
    case 'L':
      return {A::SelectTool, -1, 1};
    case 'R':
      return {A::SelectTool, -1, 2};
    case 'M':
      return {A::SelectTool, -1, 3};
    case 'F':
      return {A::SelectTool, -1, 4};
    case 'C':
      return {A::Button, 5};
    case 'S':
      return {A::Button, 3};
    case 'Z':
      return {A::Button, 1};
    case 'Y':
      return {A::Button, 2};
    case 'P':
      return {A::Magnifier};
    // These codes come from the plus, semicolon, colon and equal keys in VirtualKey; 109 and 189
    // from minus.
    case 107:
    case 186:
    case 187:
      return {A::ZoomIn};
    case 109:
    case 189:
      return {A::ZoomOut};
  }
  return {};
}

int VirtualKey(int qt_key, bool keypad) {
  // Qt's codes for A to Z and 0 to 9 are the ASCII codes, which the shortcut table compares
  // against character literals.
  if ((qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) || (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9))
    return qt_key;  // the same codes as the characters
  switch (qt_key) {
    case Qt::Key_F1:
      return 112;
    case Qt::Key_Plus:
      return keypad ? 107 : 187;
    case Qt::Key_Minus:
      return keypad ? 109 : 189;
    // The keys beside L: ";" and ":" on either keyboard layout, "=" too.
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
      return 186;
    case Qt::Key_Equal:
      return 187;
  }
  // Any other key gives 0, which no key case in ResolveShortcut matches.
  return 0;
}

}  // namespace kelmarin
