/*
 * Covers the tables behind the toolbar and the keys. ResolveShortcut turns a virtual key code, the
 * Ctrl, Shift and Alt flags, and two states (editing, a picture open) into an action. VirtualKey
 * maps Qt keys to those codes. ToolbarEnabled derives the on state of each of the
 * kToolbarButtonCount buttons from a ToolbarState. ToolbarButtonRect and ToolbarHeight lay out the
 * large and the mini toolbar. WholePicturePart tells whether a point on button 1 or 2 lies in the
 * part that goes a whole picture.
 */
#include "editor/tool_table.h"

#include <gtest/gtest.h>

namespace kelmarin {
namespace {

TEST(ToolTable, ShortcutTable) {
  using A = KeyAction;
  // The key code, the three modifier flags, the editing and open states, and the expected
  // Shortcut. An empty Shortcut means the key does nothing.
  struct Case {
    int key;
    bool ctrl, shift, alt, editing, open;
    Shortcut want;
  };
  // Ctrl+S saves only with a picture open. Ctrl+Shift+Z needs only editing, but Ctrl+Shift+Y needs
  // editing as well as an open picture. Ctrl+1 to 7 choose tools 0, 5 and so on up to 10, and
  // Ctrl+8 chooses none. F1 (112) and Ctrl+H both press button 7. Codes 107, 187 and 186 zoom in,
  // 109 and 189 zoom out. Without Ctrl, S does nothing.
  const Case cases[] = {
      {'S', true, false, false, true, true, {A::Button, 3}},
      {'S', true, false, false, true, false, {}},  // nothing open: no save
      {'O', true, false, false, false, false, {A::Button, 0}},
      {'V', true, false, false, false, false, {}},  // paste only while editing
      {'V', true, false, false, true, false, {A::Button, 4}},
      {'Z', true, false, false, true, true, {A::Button, 1}},
      {'Z', true, true, false, true, false, {A::UndoPicture}},
      {'Y', true, true, false, true, true, {A::RedoPicture}},
      {'Y', true, true, false, false, true, {}},
      {'1', true, false, false, true, true, {A::SelectTool, -1, 0}},
      {'2', true, false, false, true, true, {A::SelectTool, -1, 5}},
      {'7', true, false, false, true, true, {A::SelectTool, -1, 10}},
      {'8', true, false, false, true, true, {}},
      {'L', true, false, false, true, true, {A::SelectTool, -1, 1}},
      {'F', true, false, false, true, true, {A::SelectTool, -1, 4}},
      {'0', true, false, false, true, true, {A::FitPicture}},
      {'0', true, false, true, true, false, {A::Zoom100}},
      {'X', false, false, true, true, true, {A::FocusTool}},
      {112, false, false, false, false, false, {A::Button, 7}},
      {'H', true, false, false, false, false, {A::Button, 7}},
      {'E', true, false, false, true, true, {A::Button, 9}},
      {'U', true, false, false, false, false, {A::Button, 6}},
      {'A', true, false, false, false, false, {A::Button, 8}},
      {'I', true, false, false, true, false, {A::ToggleSizeResume}},
      {'P', true, false, false, true, true, {A::Magnifier}},
      {107, true, false, false, true, true, {A::ZoomIn}},
      {187, true, false, false, true, true, {A::ZoomIn}},
      {186, true, false, false, true, true, {A::ZoomIn}},
      {189, true, false, false, true, true, {A::ZoomOut}},
      {109, true, false, false, true, true, {A::ZoomOut}},
      {'S', false, false, false, true, true, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResolveShortcut(c.key, c.ctrl, c.shift, c.alt, c.editing, c.open), c.want)
        << c.key << " ctrl " << c.ctrl << " shift " << c.shift << " alt " << c.alt;
}

// The second argument is passed true for Key_Plus, which gives 107, one of the zoom-in codes
// above. Key_Minus with false gives 189.
TEST(ToolTable, VirtualKeys) {
  EXPECT_EQ(VirtualKey(Qt::Key_S, false), 'S');
  EXPECT_EQ(VirtualKey(Qt::Key_3, false), '3');
  EXPECT_EQ(VirtualKey(Qt::Key_Plus, true), 107);
  EXPECT_EQ(VirtualKey(Qt::Key_Minus, false), 189);
  EXPECT_EQ(VirtualKey(Qt::Key_F1, false), 112);
}

TEST(ToolTable, EnabledButtonsFollowTheHistory) {
  // Packs the enabled flags into an int with button i at bit i, so the lowest bit is button 0.
  auto bits = [](const ToolbarState& s) {
    int b = 0;
    const auto on = ToolbarEnabled(s);
    for (int i = 0; i < kToolbarButtonCount; ++i) b |= on[size_t(i)] << i;
    return b;
  };
  // Read from the right. An open picture turns on buttons 0, 3 and 5 besides the always-on 6 to 9.
  // The second field adds button 1 and the third adds button 2. The fourth field alone turns on
  // button 4.
  EXPECT_EQ(bits({}), 0b1111000001);            // empty: open and the program buttons
  EXPECT_EQ(bits({true}), 0b1111101001);        // open: save, copy
  EXPECT_EQ(bits({true, true}), 0b1111101011);  // an earlier record
  EXPECT_EQ(bits({true, true, true, true}), 0b1111111111);
  EXPECT_EQ(bits({false, false, false, true}), 0b1111010001);  // paste without a picture
}

TEST(ToolTable, ToolbarGeometry) {
  // Large buttons are 64 square at y 2, except 4 and 5, which stack 24 high in one column at x
  // 296. Button 9 in the mini toolbar is 32 by 24.
  EXPECT_EQ(ToolbarButtonRect(false, 0), QRect(8, 2, 64, 64));
  EXPECT_EQ(ToolbarButtonRect(false, 4), QRect(296, 8, 64, 24));
  EXPECT_EQ(ToolbarButtonRect(false, 5), QRect(296, 40, 64, 24));
  EXPECT_EQ(ToolbarButtonRect(false, 6), QRect(368, 2, 64, 64));
  EXPECT_EQ(ToolbarButtonRect(false, 9), QRect(584, 2, 64, 64));
  EXPECT_EQ(ToolbarButtonRect(true, 9), QRect(364, 1, 32, 24));
  EXPECT_EQ(ToolbarHeight(false), 76);
  // No two buttons overlap in either size.
  for (bool mini : {false, true})
    for (int i = 0; i < kToolbarButtonCount; ++i)
      for (int j = i + 1; j < kToolbarButtonCount; ++j)
        EXPECT_FALSE(ToolbarButtonRect(mini, i).intersects(ToolbarButtonRect(mini, j))) << i << j;
}

// The arguments are mini, the button, and x and y on it. On the large undo button the part is x at
// most 16 with y at most 30, and on the large redo button x from 46 up. On the mini buttons it is
// undo x at most 15 and redo x from 31. An x of -1 comes from a key and is never in the part.
TEST(ToolTable, WholePictureParts) {
  EXPECT_TRUE(WholePicturePart(false, 1, 0, 0));
  EXPECT_TRUE(WholePicturePart(false, 1, 16, 30));
  EXPECT_FALSE(WholePicturePart(false, 1, 17, 10));
  EXPECT_FALSE(WholePicturePart(false, 1, 5, 31));
  EXPECT_TRUE(WholePicturePart(false, 2, 46, 0));
  EXPECT_FALSE(WholePicturePart(false, 2, 45, 0));
  EXPECT_TRUE(WholePicturePart(true, 1, 15, 20));
  EXPECT_FALSE(WholePicturePart(true, 1, 16, 20));
  EXPECT_TRUE(WholePicturePart(true, 2, 31, 0));
  EXPECT_FALSE(WholePicturePart(true, 2, 15, 0));
  EXPECT_FALSE(WholePicturePart(false, 1, -1, 0));  // a key press
}

}  // namespace
}  // namespace kelmarin
