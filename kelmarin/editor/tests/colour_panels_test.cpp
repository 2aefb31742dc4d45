// Scenarios of the colour panel and the levels panel in both kinds: values
// set by their controls, the live preview, the run against the library,
// undo and redo.
#include <QAbstractButton>
#include <QScrollBar>

#include "editor/colour_panel.h"
#include "editor/levels_panel.h"
#include "editor/navigator_window.h"
#include "editor/visible_preview.h"
#include "tool_panel_scenario.h"

namespace kelmarin::scenario {
namespace {

// Adds to the tool panel scenario a pixel-by-pixel check of the preview the picture window shows.
class ColourScenario : public ToolPanelScenario {
 protected:
  // The visible preview at 100 % holds the given picture's pixels.
  void ExpectPreviewShows(const DibImage& expected) {
    PictureWindow& view = *editor_->picture_window();
    ASSERT_TRUE(view.preview_shown());
    const VisiblePreview& preview = view.visible_preview();
    ASSERT_TRUE(preview.valid());
    // The preview covers only rect(). Its buffer's row 0 from the top is the picture's row r.y(),
    // and its buffer stores rows bottom-up.
    const QRect r = preview.rect();
    const DibImage& b = preview.buffer();
    // Every third pixel in each direction is compared, enough to catch a shift or a swapped
    // channel.
    for (int y = 0; y < r.height(); y += 3)
      for (int x = 0; x < r.width(); x += 3)
        for (int c = 0; c < 3; ++c)
          ASSERT_EQ(b.pixels()[size_t(r.height() - 1 - y) * b.stride() + size_t(x) * 3 + c],
                    At(expected, x + r.x(), y + r.y(), c))
              << x << "," << y;
  }
};

TEST_F(ColourScenario, BrightnessAndContrastPreviewRunUndoRedo) {
  Start(320, 240);
  auto& panel = static_cast<ColourPanel&>(Choose(6));
  EXPECT_EQ(panel.objectName(), QStringLiteral("CCForm"));
  // Typing in the all-channels brightness box must copy the value into the per-channel box Text3.
  Type(Find<QLineEdit>(panel, "Text1"), QStringLiteral("20"));  // brightness, all channels
  EXPECT_EQ(Find<QLineEdit>(panel, "Text3")->text(), QStringLiteral("20"));
  Type(Find<QLineEdit>(panel, "Text4"), QStringLiteral("-40"));  // blue brightness
  Find<QScrollBar>(panel, "HScroll7")->setValue(50);             // green contrast
  EXPECT_EQ(Find<QLineEdit>(panel, "Text7")->text(), QStringLiteral("50"));
  // Non-neutral values enable Make.
  EXPECT_TRUE(panel.MakeButtonEnabled());

  const DibImage opened = Copy(editor_->picture());
  // Brightness becomes one and a half times itself as an offset (20 -> 30, with blue -40 -> -60),
  // and contrast 50 becomes 250 per cent, matching ControlFor's cases.
  DibImage expected = Copy(opened);
  // Offsets 30, 30, -60; contrasts 100, 250, 100 per cent.
  ASSERT_EQ(ColorCtlClip(opened.header(), opened.pixels(), 30, 30, -60, 100, 250, 100, 0, 0, 320,
                         240, expected.pixels(), nullptr, 1, 0),
            -1);
  ExpectPreviewShows(expected);
  // Waits until the panel's pending values are in the history, so the undo after Make can bring
  // them back, as the Text4 check shows.
  WaitForRecord();
  Find<QAbstractButton>(panel, "MakeButton")->click();
  EXPECT_TRUE(SamePixels(editor_->picture(), expected));
  // After Make the panel returns to neutral values, and the preview goes away.
  EXPECT_EQ(Find<QLineEdit>(panel, "Text4")->text(), QStringLiteral("0"));
  EXPECT_FALSE(editor_->picture_window()->preview_shown());

  // Undo gives back the opened picture, the panel's values before Make, and their preview.
  Undo();
  EXPECT_TRUE(SamePixels(editor_->picture(), opened));
  EXPECT_EQ(Find<QLineEdit>(panel, "Text4")->text(), QStringLiteral("-40"));
  EXPECT_EQ(panel.state().v[ColourAdjustState::kContrastGreen], 50);
  ExpectPreviewShows(expected);
  Redo();
  EXPECT_TRUE(SamePixels(editor_->picture(), expected));
  // No scripted interaction was left unexpected.
  EXPECT_EQ(script_.unexpected(), 0);
}

TEST_F(ColourScenario, BelowHundredPercentThePreviewIsMadeAtTheShownSize) {
  Start(320, 240);
  // At 50 % the preview must be computed on the halved picture, not halved after the colour
  // change.
  editor_->navigator()->SelectZoomStep(6);  // 50 %
  auto& panel = static_cast<ColourPanel&>(Choose(6));
  // Contrast 60 gives 100 + 3 * 60 = 280 per cent in every channel, the same step as 50 -> 250 and
  // 100 -> 400.
  Type(Find<QLineEdit>(panel, "Text5"), QStringLiteral("60"));  // contrast, all channels
  DibImage half;
  // Halves 320x240 to 160x120 to build the reference at the shown size.
  ASSERT_EQ(DoReSizeM0(editor_->picture().header(), editor_->picture().pixels(), half.header_slot(),
                       half.pixels_slot(), 320, 240, 160, 120, 0, 0),
            -1);
  DibImage expected = Copy(half);
  ASSERT_EQ(ColorCtlClip(half.header(), half.pixels(), 0, 0, 0, 280, 280, 280, 0, 0, 160, 120,
                         expected.pixels(), nullptr, 1, 0),
            -1);
  const VisiblePreview& preview = editor_->picture_window()->visible_preview();
  // The whole halved picture is visible, so the preview starts at the origin.
  ASSERT_EQ(preview.rect(), QRect(0, 0, 160, 120));
  ExpectPreviewShows(expected);
  // The navigator's copy is made the same way at its own size.
  EXPECT_FALSE(editor_->navigator()->whole().isNull());
}

TEST_F(ColourScenario, LevelsOfAllChannelsWithTheKeys) {
  Start(256, 200);
  // The all-channels kind of the levels panel, with only one histogram.
  auto& panel = static_cast<LevelsPanel&>(Choose(12));
  EXPECT_EQ(panel.objectName(), QStringLiteral("LvWBForm"));
  QWidget* graph = Find<QWidget>(panel, "Picture1");
  EXPECT_EQ(graph->height() - 16, 192);
  EXPECT_FALSE(panel.findChild<QWidget*>(QStringLiteral("Picture2")));
  graph->setFocus();
  // Moving low to 9 drags the mid along at its place 0.5: 9 + 246 * 0.5 = 132.5, which the key
  // sequence then treats as 132. Shift+Left on the mid takes it to 124.
  QTest::keyClick(graph, Qt::Key_Right, Qt::ShiftModifier);    // low 0 -> 8
  QTest::keyClick(graph, Qt::Key_Right);                       // 9
  QTest::keyClick(graph, Qt::Key_Right, Qt::ControlModifier);  // the mid
  QTest::keyClick(graph, Qt::Key_Left, Qt::ShiftModifier);     // 132 - 8
  const LevelTriple t = panel.state().channel[0];
  EXPECT_EQ(t.low, 9);
  EXPECT_EQ(t.mid, 124);
  EXPECT_EQ(t.high, 255);

  const DibImage opened = Copy(editor_->picture());
  DibImage expected = Copy(opened);
  // In all-channels mode the same triple goes to each of the three channels.
  ASSERT_EQ(LevelChangeBMP_Clip(opened.header(), opened.pixels(), 9, 124, 255, 9, 124, 255, 9, 124,
                                255, 0, 0, 256, 200, expected.pixels()),
            -1);
  ExpectPreviewShows(expected);
  WaitForRecord();
  Find<QAbstractButton>(panel, "MakeButton")->click();
  EXPECT_TRUE(SamePixels(editor_->picture(), expected));
  // Make resets the panel's triples.
  EXPECT_EQ(panel.state().channel[0].low, 0);
  Undo();
  EXPECT_TRUE(SamePixels(editor_->picture(), opened));
  // The record brought back by undo holds the edited first triple and the untouched default
  // triples 0, 128, 255.
  EXPECT_EQ(panel.StOpUndo(),
            (QStringList{"9", "124", "255", "0", "128", "255", "0", "128", "255"}));
  Redo();
  EXPECT_TRUE(SamePixels(editor_->picture(), expected));
}

// The per-channel kind shows three histograms. Only the green one is dragged here.
TEST_F(ColourScenario, LevelsPerChannelDraggedOnTheGreenHistogram) {
  Start(200, 150);
  auto& panel = static_cast<LevelsPanel&>(Choose(13));
  QWidget* green = Find<QWidget>(panel, "Picture2");
  ASSERT_TRUE(Find<QWidget>(panel, "Picture3"));
  EXPECT_EQ(green->height() - 16, 64);
  // The white point dragged from 255 to 200; the mid keeps its place.
  QTest::mousePress(green, Qt::LeftButton, {}, QPoint(254, 30));
  // A move with the left button held, sent directly, stands in for dragging before the release at
  // 200.
  QMouseEvent move(QEvent::MouseMove, QPointF(200, 30), green->mapToGlobal(QPointF(200, 30)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(green, &move);
  QTest::mouseRelease(green, Qt::LeftButton, {}, QPoint(200, 30));
  EXPECT_EQ(panel.state().channel[1].high, 200);
  // The mid keeps its place 0.5 between the ends: 0 + 200 * 0.5 = 100.
  EXPECT_EQ(panel.state().channel[1].mid, 100);
  // Red is unchanged, and dragging on green selects channel 1.
  EXPECT_EQ(panel.state().channel[0].high, 255);
  EXPECT_EQ(panel.selected_channel(), 1);

  const DibImage opened = Copy(editor_->picture());
  DibImage expected = Copy(opened);
  // Only the second triple differs from neutral in the reference.
  ASSERT_EQ(LevelChangeBMP_Clip(opened.header(), opened.pixels(), 0, 128, 255, 0, 100, 200, 0, 128,
                                255, 0, 0, 200, 150, expected.pixels()),
            -1);
  ExpectPreviewShows(expected);
  Find<QAbstractButton>(panel, "MakeButton")->click();
  EXPECT_TRUE(SamePixels(editor_->picture(), expected));
}

}  // namespace
}  // namespace kelmarin::scenario
