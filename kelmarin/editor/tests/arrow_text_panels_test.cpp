// Scenarios of the arrow and text panels: placed by their boxes and on the
// picture, previewed over the view, drawn into the picture, undone and
// redone; and the apply question of every tool when another is chosen.
#include <QAbstractButton>
#include <QPlainTextEdit>
#include <functional>
#include <vector>

#include "editor/arrow_panel.h"
#include "editor/colour_panel.h"
#include "editor/font_panel.h"
#include "editor/levels_panel.h"
#include "editor/op_records.h"
#include "editor/rotate_panel.h"
#include "editor/text_panel.h"
#include "editor/trim_panel.h"
#include "tool_panel_scenario.h"

namespace kelmarin::scenario {
namespace {

// Drives the arrow, text and font panels through the editor fixture. Each scenario chooses a tool,
// fills its boxes or calls its setters, checks that the preview over the view leaves the picture
// untouched, presses MakeButton, compares pixels before and after, then undoes and redoes. The
// kPendingCases table gives one way per tool number to leave a result pending, and three tests
// share it. Leaving for tool 0 must ask exactly one question and then apply or drop the result by
// the queued answer. Each long run must report one progress caption. With EditMes stored as "0",
// the pending result is dropped without any message.
class ArrowTextScenario : public ToolPanelScenario {};

// At's channel index 2 is taken as red, 1 as green and 0 as blue, so a colour read here can be
// compared directly with QColor values from the view.
QColor PixelColour(const DibImage& d, int x, int y) {
  return QColor(At(d, x, y, 2), At(d, x, y, 1), At(d, x, y, 0));
}

TEST_F(ArrowTextScenario, AnArrowPlacedByItsBoxesIsDrawnIntoThePicture) {
  Start(300, 200);
  auto& panel = static_cast<ArrowPanel&>(Choose(kArrowTool));
  EXPECT_EQ(panel.objectName(), QStringLiteral("ArrowForm"));
  // A fresh arrow panel holds a default arrow (x2 at 64) but counts as not placed; typing all four
  // boxes is what places it and enables MakeButton.
  EXPECT_EQ(panel.Arrow().x2, 64);
  EXPECT_FALSE(panel.placed());
  // Text3 shows x2 in the drag test, so these boxes run x1, y1, x2, y2: a horizontal arrow from
  // (200, 100) to (40, 100), whose tip the checks below find at the first point.
  Type(Find<QLineEdit>(panel, "Text1"), QStringLiteral("200"));
  Type(Find<QLineEdit>(panel, "Text2"), QStringLiteral("100"));
  Type(Find<QLineEdit>(panel, "Text3"), QStringLiteral("40"));
  Type(Find<QLineEdit>(panel, "Text4"), QStringLiteral("100"));
  EXPECT_TRUE(panel.placed());
  EXPECT_TRUE(panel.MakeButtonEnabled());
  const DibImage opened = Copy(editor_->picture());
  // The preview is drawn over the view; the picture stays.
  QWidget* box = editor_->picture_window()->findChild<QWidget*>(QStringLiteral("Picture1"));
  const ViewLayout& l = editor_->picture_window()->layout();
  // Picture point (120, 100) is moved into view coordinates by subtracting the scroll offsets hx
  // and vy; red there, while SamePixels still holds, proves the arrow is only painted over the
  // view.
  EXPECT_EQ(box->grab().toImage().pixelColor(120 - l.hx, 100 - l.vy), QColor(255, 0, 0));
  EXPECT_TRUE(SamePixels(editor_->picture(), opened));

  WaitForRecord();
  Find<QAbstractButton>(panel, "MakeButton")->click();
  const DibImage& drawn = editor_->picture();
  EXPECT_EQ(PixelColour(drawn, 120, 100), QColor(255, 0, 0));      // the shaft: fill
  EXPECT_EQ(PixelColour(drawn, 200, 100), QColor(255, 255, 255));  // the tip: edge
  EXPECT_EQ(PixelColour(drawn, 185, 95), QColor(255, 0, 0));       // inside the head
  // Nothing changes outside the box from (40, 76) to (200, 124).
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x)
      if (x < 40 || x > 200 || y < 76 || y > 124) {
        // ASSERT rather than EXPECT stops at the first differing pixel instead of reporting up to
        // 60000 failures.
        ASSERT_EQ(PixelColour(drawn, x, y), PixelColour(opened, x, y));
      }
  EXPECT_EQ(PixelColour(drawn, 60, 80), PixelColour(opened, 60, 80));  // above the shaft
  // Drawing clears the panel: the arrow is no longer placed and x1 is back to 0.
  EXPECT_FALSE(panel.placed());
  EXPECT_EQ(panel.Arrow().x1, 0);

  // Undo restores both the picture and the panel's boxes, so the same arrow is placed again and
  // could be redrawn.
  Undo();
  EXPECT_TRUE(SamePixels(editor_->picture(), opened));
  EXPECT_EQ(Find<QLineEdit>(panel, "Text1")->text(), QStringLiteral("200"));
  EXPECT_TRUE(panel.placed());
  Redo();
  EXPECT_EQ(PixelColour(editor_->picture(), 120, 100), QColor(255, 0, 0));
  EXPECT_EQ(script_.unexpected(), 0);
}

TEST_F(ArrowTextScenario, AnArrowDraggedOnThePictureKeepsToItsRanges) {
  Start(300, 200);
  auto& panel = static_cast<ArrowPanel&>(Choose(kArrowTool));
  PictureWindow& view = *editor_->picture_window();
  const ViewLayout& l = view.layout();
  // Converts a picture point to the view's coordinates by subtracting the scroll offsets, as
  // Press, Move and Release expect.
  auto at = [&l](int x, int y) { return QPointF(x - l.hx, y - l.vy); };
  // A new arrow: pressed where nothing is, the end follows the mouse.
  view.Press(at(150, 150), Qt::LeftButton, {});
  view.Move(at(250, 120), Qt::LeftButton, {});
  view.Release(at(250, 120));
  EXPECT_EQ(panel.Arrow().x1, 150);
  EXPECT_EQ(panel.Arrow().x2, 250);
  EXPECT_EQ(panel.Arrow().y2, 120);
  EXPECT_EQ(Find<QLineEdit>(panel, "Text3")->text(), QStringLiteral("250"));
  // SetArrow clamps each coordinate to 32 dots beyond the 300 by 200 picture: -100 becomes -32,
  // 400 becomes 332 (300 + 32) and 500 becomes 232 (200 + 32).
  panel.SetArrow({-100, 10, 400, 500});
  EXPECT_EQ(panel.Arrow().x1, -32);
  EXPECT_EQ(panel.Arrow().x2, 332);
  EXPECT_EQ(panel.Arrow().y2, 232);
}

TEST_F(ArrowTextScenario, AJapaneseTextWithEdgeAndBackgroundChangesExactlyItsBox) {
  Start(400, 300);
  auto& panel = static_cast<TextPanel&>(Choose(kTextTool));
  EXPECT_EQ(panel.objectName(), QStringLiteral("InTextForm"));
  QWidget& page = *panel.text_page();
  EXPECT_FALSE(Find<QAbstractButton>(page, "Command3")->isEnabled());
  // Command3 starts disabled and is enabled by ticking the background; the same click leaves
  // style.edge on in the record.
  Find<QAbstractButton>(page, "Check2")->click();  // the background
  EXPECT_TRUE(Find<QAbstractButton>(page, "Command3")->isEnabled());
  EXPECT_TRUE(panel.record().style.edge);
  Type(Find<QLineEdit>(page, "Text1"), QStringLiteral("130"));
  Type(Find<QLineEdit>(page, "Text2"), QStringLiteral("40"));
  TypeText(Find<QPlainTextEdit>(page, "Text4"), QStringLiteral("縮小画像"));
  EXPECT_TRUE(panel.TextPending());
  EXPECT_TRUE(panel.MakeButtonEnabled());
  const TextLayout layout = panel.layout();
  EXPECT_EQ(layout.left, 130);
  EXPECT_EQ(layout.top, 40);
  // A width over 80 means more than 20 dots for each of the four characters.
  EXPECT_GT(layout.width(), 4 * 20);  // four characters of a 24-point font
  EXPECT_GT(layout.height(), 24);
  const DibImage opened = Copy(editor_->picture());
  // The preview paints the background over the view; the picture stays.
  QWidget* box = editor_->picture_window()->findChild<QWidget*>(QStringLiteral("Picture1"));
  const ViewLayout& l = editor_->picture_window()->layout();
  const QImage shown = box->grab().toImage();
  ASSERT_TRUE(shown.rect().contains(130 - l.hx, 40 - l.vy));
  // The grey at the text box's top left corner in the grabbed view is the background preview; the
  // picture itself is checked unchanged just below.
  EXPECT_EQ(shown.pixelColor(130 - l.hx, 40 - l.vy), QColor(128, 128, 128));
  EXPECT_TRUE(SamePixels(editor_->picture(), opened));

  Find<QAbstractButton>(panel, "MakeButton")->click();
  const DibImage& written = editor_->picture();
  // A QRect built from two corner points includes both corners, so width() is right - left + 1 and
  // the count below covers every pixel from left to right inclusive.
  const QRect inside(QPoint(layout.left, layout.top), QPoint(layout.right, layout.bottom));
  int changed_inside = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x) {
      const bool changed = PixelColour(written, x, y) != PixelColour(opened, x, y);
      if (inside.contains(x, y)) {
        // The bool adds 0 or 1, counting changed pixels inside the box.
        changed_inside += changed;
      } else {
        ASSERT_FALSE(changed) << x << "," << y;
      }
    }
  // The background must change every single pixel of the box and nothing outside it.
  EXPECT_EQ(changed_inside, inside.width() * inside.height());
  // The background fully covered: the grey blended at 255 / 256.
  EXPECT_EQ(PixelColour(written, layout.left, layout.top), QColor(127, 127, 127));
  EXPECT_FALSE(panel.TextPending());
  EXPECT_TRUE(Find<QPlainTextEdit>(page, "Text4")->toPlainText().isEmpty());
  // The next text goes on where this one ended.
  EXPECT_EQ(panel.record().y, layout.top + 2 - 2);
  EXPECT_GT(panel.record().x, layout.left + 60);

  // `written` refers to the editor's live picture, which Undo changes, so a copy is kept to
  // compare against after Redo.
  const DibImage with_text = Copy(written);
  Undo();
  EXPECT_TRUE(SamePixels(editor_->picture(), opened));
  // Undo also returns the text to the record and makes it pending again.
  EXPECT_EQ(panel.record().text, QStringLiteral("縮小画像"));
  EXPECT_TRUE(panel.TextPending());
  Redo();
  EXPECT_TRUE(SamePixels(editor_->picture(), with_text));
  EXPECT_EQ(script_.unexpected(), 0);
}

TEST_F(ArrowTextScenario, TheFontPanelTakesThePanelsPlaceAndItsCancelPutsTheValuesBack) {
  Start(200, 150);
  auto& panel = static_cast<TextPanel&>(Choose(kTextTool));
  QTest::keyClicks(Find<QPlainTextEdit>(*panel.text_page(), "Text4"), QStringLiteral("ab"));
  // Command4 opens the font panel in the text panel's place; while it is shown, StOpUndo()[0]
  // reads "1".
  Find<QAbstractButton>(*panel.text_page(), "Command4")->click();
  FontPanel* font = panel.font_panel();
  ASSERT_TRUE(font->isVisible());
  EXPECT_EQ(font->objectName(), QStringLiteral("FontForm"));
  EXPECT_EQ(panel.StOpUndo()[0], QStringLiteral("1"));
  Find<QAbstractButton>(*font, "Check2")->click();  // bold
  Type(Find<QLineEdit>(*font, "Text1"), QStringLiteral("12"));
  EXPECT_TRUE(panel.record().style.bold);
  EXPECT_EQ(panel.record().style.spacing_x, 12);
  // Command2 cancels: the panel hides, bold and spacing_x return to the values held before it
  // opened, and StOpUndo()[0] goes back to "0".
  Find<QAbstractButton>(*font, "Command2")->click();
  EXPECT_FALSE(font->isVisible());
  EXPECT_FALSE(panel.record().style.bold);
  EXPECT_EQ(panel.record().style.spacing_x, 0);
  EXPECT_EQ(panel.StOpUndo()[0], QStringLiteral("0"));
}

// Each tool made to hold a pending result, and what its run changes.
struct PendingCase {
  // The tool number passed to Choose.
  int tool;
  // Receives the panel returned by Choose and leaves it with a result pending, so MakeButton is
  // enabled.
  std::function<void(ToolPanel&)> make_pending;
};

// Each cast relies on Choose returning that panel class for the given number; tools 7 and 10 share
// the TrimPanel setup, and tools 12 and 13 use LevelsPanel markers.
const PendingCase kPendingCases[] = {
    {5, [](ToolPanel& p) { static_cast<RotatePanel&>(p).SetAngle(30000); }},
    {6, [](ToolPanel& p) { Type(Find<QLineEdit>(p, "Text1"), QStringLiteral("40")); }},
    {7,
     [](ToolPanel& p) {
       static_cast<TrimPanel&>(p).SetRectangle({10, 10, 50, 40});
     }},
    {8, [](ToolPanel& p) { TypeText(Find<QPlainTextEdit>(p, "Text4"), QStringLiteral("字")); }},
    {9,
     [](ToolPanel& p) {
       static_cast<ArrowPanel&>(p).SetArrow({60, 50, 10, 10});
     }},
    {10,
     [](ToolPanel& p) {
       static_cast<TrimPanel&>(p).SetRectangle({10, 10, 50, 40});
     }},
    {12, [](ToolPanel& p) { static_cast<LevelsPanel&>(p).MoveMarker(0, kLowMarker, 60); }},
    {13, [](ToolPanel& p) { static_cast<LevelsPanel&>(p).MoveMarker(2, kHighMarker, 90); }},
};

TEST_F(ArrowTextScenario, ChoosingAnotherToolAsksWhetherToApply) {
  Start(120, 90);
  const DibImage opened = Copy(editor_->picture());
  for (const PendingCase& c : kPendingCases) {
    // Each case runs twice, first answered Yes, then No, from the same opened picture.
    for (Answer a : {Answer::Yes, Answer::No}) {
      c.make_pending(Choose(c.tool));
      ASSERT_TRUE(editor_->tool_panel()->MakeButtonEnabled()) << c.tool;
      script_.QueueAnswer(a);
      const size_t asked = script_.messages().size();
      // Selecting tool 0 leaves the current tool and must raise exactly one message, counted
      // against the size before.
      editor_->SelectTool(0);
      ASSERT_EQ(script_.messages().size(), asked + 1) << c.tool;
      // Yes applies the result, so the picture differs; No drops it, so the picture equals the
      // opened one.
      EXPECT_EQ(SamePixels(editor_->picture(), opened), a == Answer::No) << c.tool;
      EXPECT_FALSE(editor_->picture_window()->preview_shown()) << c.tool;
      // Back to the opened picture for the next case.
      while (window_->toolbar_button(1)->isEnabled() && !SamePixels(editor_->picture(), opened))
        Undo();
      ASSERT_TRUE(SamePixels(editor_->picture(), opened)) << c.tool;
      // The text tool records its text at once, so undo may bring it back
      // pending: it is dropped on the way out.
      if (editor_->tool_panel() && editor_->tool_panel()->MakeButtonEnabled())
        script_.QueueAnswer(Answer::No);
      editor_->SelectTool(0);
    }
  }
  EXPECT_EQ(script_.unexpected(), 0);
}

TEST_F(ArrowTextScenario, EachLongRunShowsTheProgressStripWithItsCaption) {
  Start(120, 90);
  std::vector<int> captions;
  // Records each caption asked for and returns a scope with no surface and a closer that does
  // nothing, so no strip is shown during the run.
  editor_->set_progress_provider([&](int caption) {
    captions.push_back(caption);
    return Editor::ProgressScope(nullptr, [](zanto_surface*) {});
  });
  struct Case {
    int tool;
    int caption;
  };
  // The mosaic of the effects tool names itself; levels show the bare notice.
  const Case cases[] = {{5, 1}, {6, 2}, {10, 3}, {12, -1}};
  for (const Case& c : cases) {
    captions.clear();
    // Uses the table's setup for this tool, so the run below has a pending result to apply.
    for (const PendingCase& p : kPendingCases)
      if (p.tool == c.tool) p.make_pending(Choose(c.tool));
    editor_->tool_panel()->MakeButton_Click();
    // Exactly one caption per run: one strip, with the caption the case expects.
    EXPECT_EQ(captions, std::vector<int>{c.caption}) << c.tool;
    editor_->SelectTool(0);
  }
  EXPECT_EQ(script_.unexpected(), 0);
}

TEST_F(ArrowTextScenario, WithoutTheQuestionAPendingResultIsDropped) {
  // Stored before Start, so the editor starts with the apply question turned off.
  Store(QStringLiteral("EditMes"), QStringLiteral("0"));
  Start(120, 90);
  const DibImage opened = Copy(editor_->picture());
  for (const PendingCase& c : kPendingCases) {
    c.make_pending(Choose(c.tool));
    editor_->SelectTool(0);
    EXPECT_TRUE(SamePixels(editor_->picture(), opened)) << c.tool;
    EXPECT_FALSE(editor_->picture_window()->preview_shown()) << c.tool;
  }
  // No message of any kind is raised by any case.
  EXPECT_TRUE(script_.messages().empty());
}

}  // namespace
}  // namespace kelmarin::scenario
