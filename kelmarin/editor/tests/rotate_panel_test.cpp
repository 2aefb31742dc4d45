// Scenarios of the rotation panel: the angle typed and stepped, the live
// preview of the turned size, the run against the library, undo and redo,
// the straightening line drawn on the picture, and the refused size.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>

#include "editor/rotate_panel.h"
#include "tool_panel_scenario.h"

namespace kelmarin::scenario {
namespace {

// Adds nothing to ToolPanelScenario; each scenario drives it through Start, Choose, Find, Type,
// Undo and Redo.
class RotateScenario : public ToolPanelScenario {};

TEST_F(RotateScenario, TypedAngleWithLivePreviewRunsAsTheLibraryTurns) {
  Start(300, 200);
  // Tool 5 is expected to open the rotation panel, and the object name check on the next line
  // confirms it after the cast.
  auto& panel = static_cast<RotatePanel&>(Choose(5));
  EXPECT_EQ(panel.objectName(), QStringLiteral("FRotateForm"));
  EXPECT_FALSE(panel.MakeButtonEnabled());
  auto* modes = Find<QComboBox>(panel, "Combo1");
  modes->setCurrentIndex(2);
  // setCurrentIndex alone does not emit activated, so the signal is sent by hand as a user's
  // choice would send it; size mode 2 matches the 2 passed to GetRotateSize and RotateBitsFree
  // below.
  Q_EMIT modes->activated(2);
  EXPECT_FALSE(panel.MakeButtonEnabled());  // angle 0 keeps the buttons off
  // Turns on the live preview; Command4 stays disabled while the angle is still 0.
  Find<QCheckBox>(panel, "Check1")->click();
  EXPECT_FALSE(Find<QAbstractButton>(panel, "Command4")->isEnabled());
  // The boxes hold whole degrees, then single digits of tenths, hundredths and thousandths, so -1,
  // 2 and 5 give -1.250 degrees, stored as -1250.
  Type(Find<QLineEdit>(panel, "Text1"), QStringLiteral("-1"));
  Type(Find<QLineEdit>(panel, "Text2"), QStringLiteral("2"));
  Type(Find<QLineEdit>(panel, "Text3"), QStringLiteral("5"));
  EXPECT_EQ(panel.state().angle, -1250);
  EXPECT_TRUE(panel.MakeButtonEnabled());
  int32_t w = 0, h = 0;
  // The library itself gives the turned size of the 300 x 200 picture, and the preview must be
  // shown at exactly that size.
  ASSERT_EQ(GetRotateSize(300, 200, -1250, 2, &w, &h), -1);
  PictureWindow& view = *editor_->picture_window();
  EXPECT_TRUE(view.preview_shown());
  EXPECT_EQ(view.shown_size(), QSize(w, h));

  // Kept to compare against after Undo, and used as the source of the expected turn.
  const DibImage opened = Copy(editor_->picture());
  DibImage expected;
  int32_t stride = 0;
  // Builds an empty full colour bitmap of the turned size, which the run below fills with the
  // result the Make button should produce.
  ASSERT_EQ(CreateFullColorBitmap(expected.header_slot(), expected.pixels_slot(), w, h, &stride,
                                  opened.header()),
            -1);
  const ProgramSettings& s = window_->settings();
  ASSERT_EQ(RotateBitsFree(opened.header(), opened.pixels(), -1250, 2, s.background_red,
                           s.background_green, s.background_blue, 0, 0, w, h, expected.header(),
                           expected.pixels(), nullptr, 1, 0),
            -1);
  // At 100 % the preview shows the run's own pixels.
  const VisiblePreview& preview = view.visible_preview();
  // Samples every 7th column and 9th row of the visible part. Preview rows are stored bottom-up,
  // hence height - 1 - y, with three bytes per pixel. Only the first byte of each pixel is
  // compared, shifted by the preview rectangle's origin in the picture.
  const QRect r = preview.rect();
  for (int y = 0; y < r.height(); y += 9)
    for (int x = 0; x < r.width(); x += 7)
      ASSERT_EQ(
          preview.buffer()
              .pixels()[size_t(r.height() - 1 - y) * preview.buffer().stride() + size_t(x) * 3],
          At(expected, x + r.x(), y + r.y(), 0))
          << x << "," << y;

  WaitForRecord();
  // Make applies the turn and then resets the angle boxes to 0, which disables the button again;
  // the window title gains the new size.
  Find<QAbstractButton>(panel, "MakeButton")->click();
  EXPECT_TRUE(SamePixels(editor_->picture(), expected));
  EXPECT_EQ(Find<QLineEdit>(panel, "Text1")->text(), QStringLiteral("0"));
  EXPECT_FALSE(panel.MakeButtonEnabled());
  EXPECT_TRUE(window_->windowTitle().endsWith(QStringLiteral("(%1x%2)").arg(w).arg(h)));

  // Undo restores the picture and also the panel's angle boxes and live preview, so the same turn
  // can be adjusted and run again.
  Undo();
  EXPECT_TRUE(SamePixels(editor_->picture(), opened));
  EXPECT_EQ(panel.state().angle, -1250);
  EXPECT_EQ(Find<QLineEdit>(panel, "Text1")->text(), QStringLiteral("-1"));
  EXPECT_EQ(Find<QLineEdit>(panel, "Text3")->text(), QStringLiteral("5"));
  EXPECT_TRUE(view.preview_shown());
  Redo();
  EXPECT_TRUE(SamePixels(editor_->picture(), expected));
  // The script saw no call it had not been told to expect.
  EXPECT_EQ(script_.unexpected(), 0);
}

// Down1 steps whole degrees, Up in Text4 steps one thousandth, and PageDown in Text2 steps one
// tenth; a step that would reach a full turn leaves the angle as it is.
TEST_F(RotateScenario, StepsAndKeysMoveTheAngle) {
  Start(100, 80);
  auto& panel = static_cast<RotatePanel&>(Choose(5));
  panel.SetAngle(500);
  Find<QToolButton>(panel, "Down1")->click();
  EXPECT_EQ(panel.state().angle, -500);
  // A negative angle under one degree keeps its sign in the whole-degree box as -0.
  EXPECT_EQ(Find<QLineEdit>(panel, "Text1")->text(), QStringLiteral("-0"));
  EXPECT_EQ(Find<QLineEdit>(panel, "Text2")->text(), QStringLiteral("5"));
  QTest::keyClick(Find<QLineEdit>(panel, "Text4"), Qt::Key_Up);
  EXPECT_EQ(panel.state().angle, -499);
  QTest::keyClick(Find<QLineEdit>(panel, "Text2"), Qt::Key_PageDown);
  // -499 less 100 thousandths gives -599.
  EXPECT_EQ(panel.state().angle, -599);
  // Left goes to the box before, Right from a digit box to the next.
  auto* third = Find<QLineEdit>(panel, "Text3");
  third->setFocus();
  QTest::keyClick(third, Qt::Key_Left);
  EXPECT_TRUE(Find<QLineEdit>(panel, "Text2")->hasFocus());
  QTest::keyClick(Find<QLineEdit>(panel, "Text2"), Qt::Key_Right);
  EXPECT_TRUE(third->hasFocus());
  panel.SetAngle(359999);
  Find<QToolButton>(panel, "Up4")->click();
  // 359.999 plus 0.001 would reach 360, so Up4 leaves the angle unchanged.
  EXPECT_EQ(panel.state().angle, 359999);
}

TEST_F(RotateScenario, AStraighteningLineDrawnOnThePicture) {
  Start(300, 200);
  auto& panel = static_cast<RotatePanel&>(Choose(5));
  QWidget* box = editor_->picture_window()->findChild<QWidget*>(QStringLiteral("Picture1"));
  const ViewLayout& l = editor_->picture_window()->layout();
  // Turns picture coordinates into the box's own by subtracting the layout's hx and vy, so each
  // click lands on the same picture point whatever the scroll.
  auto at = [&l](int x, int y) { return QPoint(x - l.hx, y - l.vy); };
  // Command2 starts a horizontal line; the first toolbar button stays disabled while the line is
  // drawn.
  Find<QAbstractButton>(panel, "Command2")->click();
  EXPECT_TRUE(panel.line_mode());
  EXPECT_FALSE(window_->toolbar_button(0)->isEnabled());
  QTest::mouseClick(box, Qt::LeftButton, {}, at(10, 100));
  QTest::mouseMove(box, at(60, 95));
  // From (10,100) to (110,90) the line rises 10 over 100 to the right, and atan(0.1) is about
  // 5.711 degrees, so the angle becomes 5711; the move in between does not end the line.
  QTest::mouseClick(box, Qt::LeftButton, {}, at(110, 90));
  EXPECT_FALSE(panel.line_mode());
  EXPECT_TRUE(window_->toolbar_button(0)->isEnabled());
  EXPECT_EQ(panel.state().angle, 5711);
  EXPECT_TRUE(editor_->picture_window()->preview_shown());
  // Vertical, then given up with the right button.
  Find<QAbstractButton>(panel, "Command3")->click();
  QTest::mouseClick(box, Qt::LeftButton, {}, at(10, 100));
  // A right click after only the first point gives up, leaves line mode and keeps the earlier
  // angle.
  QTest::mouseClick(box, Qt::RightButton, {}, at(50, 50));
  EXPECT_FALSE(panel.line_mode());
  EXPECT_EQ(panel.state().angle, 5711);
}

TEST_F(RotateScenario, ATurnThatCutsTooMuchIsRefused) {
  // A square at 45 degrees has no margin-free part left.
  Start(300, 300);
  auto& panel = static_cast<RotatePanel&>(Choose(5));
  auto* modes = Find<QComboBox>(panel, "Combo1");
  modes->setCurrentIndex(0);
  // Size mode 0 is the one that refuses a turn with too little left; activated is sent by hand, as
  // in the first scenario.
  Q_EMIT modes->activated(0);
  panel.SetAngle(45000);
  const DibImage opened = Copy(editor_->picture());
  // Answers the single message box the refusal raises, so the click can return.
  script_.QueueAnswer(Answer::Ok);
  panel.MakeButton_Click();
  ASSERT_EQ(script_.messages().size(), 1u);
  EXPECT_TRUE(script_.messages()[0].text.startsWith(
      QStringLiteral("回転後の画像サイズが小さくなりすぎる為")));
  EXPECT_EQ(script_.messages()[0].icon, MessageIcon::Exclamation);
  // The refused turn leaves the picture untouched.
  EXPECT_TRUE(SamePixels(editor_->picture(), opened));
}

}  // namespace
}  // namespace kelmarin::scenario
