// Scenarios of the trim and effects panel: the rectangle typed and dragged,
// the outline, trimming, the effects with their preview, undo and redo.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "batch/effects.h"
#include "editor/status_line.h"
#include "editor/trim_panel.h"
#include "editor/visible_preview.h"
#include "tool_panel_scenario.h"

namespace kelmarin::scenario {
namespace {

class TrimScenario : public ToolPanelScenario {};

// The rectangle is typed with the lock on, shown as an inverted outline, trimmed, then undone and
// redone, each time checked against the copy taken before any change.
TEST_F(TrimScenario, TypedRectangleWithTheLockTrimsUndoesAndRedoes) {
  Start(400, 300);
  // The static_cast relies on the trim tool's panel being a TrimPanel, whose form name is checked
  // next.
  auto& panel = static_cast<TrimPanel&>(Choose(kTrimTool));
  EXPECT_EQ(panel.objectName(), QStringLiteral("TrimForm"));
  // While the rectangle is still the whole picture nothing is pending, so Make starts disabled.
  EXPECT_FALSE(Find<QAbstractButton>(panel, "MakeButton")->isEnabled());
  EXPECT_FALSE(Find<QAbstractButton>(panel, "Command3")->isEnabled());  // no last trim yet
  const DibImage opened = Copy(editor_->picture());

  // The lock goes on before any size is typed, so typing the width 200 derives the height from the
  // 400 by 300 picture: 200 * 300 / 400 = 150, which Text4 shows without being typed.
  Find<QCheckBox>(panel, "Check1")->click();
  Type(Find<QLineEdit>(panel, "Text1"), QStringLiteral("50"));
  Type(Find<QLineEdit>(panel, "Text2"), QStringLiteral("40"));
  Type(Find<QLineEdit>(panel, "Text3"), QStringLiteral("200"));
  EXPECT_EQ(Find<QLineEdit>(panel, "Text4")->text(), QStringLiteral("150"));
  // TrimRect is x, y, width, height, so the last column is 50 + 200 - 1 = 249 and the last row 40
  // + 150 - 1 = 189, the values the screen check and CopyBits use below.
  EXPECT_EQ(panel.Rectangle(), (TrimRect{50, 40, 200, 150}));
  EXPECT_TRUE(panel.OutlineShown());
  EXPECT_TRUE(Find<QAbstractButton>(panel, "MakeButton")->isEnabled());

  // The outline is drawn inverted over the picture at 100 %.
  const ViewLayout& view = editor_->picture_window()->layout();
  // At zoom 1 a picture pixel is one widget pixel, shifted only by the scroll position hx, vy,
  // which the coordinate arithmetic below relies on.
  ASSERT_EQ(view.zoom, 1);
  QWidget* box = editor_->picture_window()->findChild<QWidget*>(QStringLiteral("Picture1"));
  const QImage shown = box->grab().toImage();
  // The right edge is the rectangle's last column.
  ASSERT_TRUE(shown.rect().contains(249 - view.hx, 100 - view.vy));
  // Channel 0 of the opened picture is compared with the shown blue: at column 249 it is inverted
  // to 255 minus its value, while column 248 is unchanged, so at this row the outline lies on the
  // last column and not inside it.
  EXPECT_EQ(shown.pixelColor(249 - view.hx, 100 - view.vy).blue(), 255 - At(opened, 249, 100, 0));
  EXPECT_EQ(shown.pixelColor(248 - view.hx, 100 - view.vy).blue(), At(opened, 248, 100, 0));

  // The settled rectangle is recorded before the trim, so the undo below lands on the typed
  // rectangle with Make enabled.
  WaitForRecord();  // the settled rectangle
  Find<QAbstractButton>(panel, "MakeButton")->click();
  DibImage expected;
  // CopyBits takes inclusive corners, so (50, 40) to (249, 189) is 200 by 150, the size the trim
  // should give; these library calls are expected to return -1.
  ASSERT_EQ(CopyBits(opened.header(), opened.pixels(), 50, 40, 249, 189, expected.header_slot(),
                     expected.pixels_slot()),
            -1);
  EXPECT_TRUE(SamePixels(editor_->picture(), expected));
  // After the trim the rectangle covers the whole new picture again, so nothing is pending and
  // Make is disabled.
  EXPECT_EQ(panel.Rectangle(), (TrimRect{0, 0, 200, 150}));
  EXPECT_FALSE(Find<QAbstractButton>(panel, "MakeButton")->isEnabled());
  EXPECT_TRUE(window_->windowTitle().endsWith(QStringLiteral("(200x150)")));
  // The trimmed width is kept under QVT/LastTrimW, one of the four LastTrim values the last-trim
  // test below stores before starting.
  EXPECT_EQ(window_->store().Get(QStringLiteral("QVT"), QStringLiteral("LastTrimW"), QString()),
            QStringLiteral("200"));

  // Undo restores the pixels and the panel state recorded with them, down to the text of the typed
  // fields.
  Undo();
  EXPECT_TRUE(SamePixels(editor_->picture(), opened));
  EXPECT_EQ(panel.Rectangle(), (TrimRect{50, 40, 200, 150}));
  EXPECT_EQ(Find<QLineEdit>(panel, "Text2")->text(), QStringLiteral("40"));
  EXPECT_TRUE(Find<QAbstractButton>(panel, "MakeButton")->isEnabled());
  Redo();
  EXPECT_TRUE(SamePixels(editor_->picture(), expected));
  // Redo gives back the trimmed picture, and since the rectangle again covers all of it, no
  // outline is drawn.
  EXPECT_FALSE(panel.OutlineShown());
  EXPECT_EQ(script_.unexpected(), 0);
}

TEST_F(TrimScenario, DragsOnThePictureSetTheRectangle) {
  Start(400, 300);
  auto& panel = static_cast<TrimPanel&>(Choose(kTrimTool));
  PictureWindow& view = *editor_->picture_window();
  const ViewLayout& l = view.layout();
  // Maps a picture point to view coordinates by removing the scroll offsets only; with no zoom
  // factor it holds at 100 %.
  auto at = [&l](int x, int y) { return QPointF(x - l.hx, y - l.vy); };
  // A new rectangle from (100, 80) to (160, 120).
  view.Press(at(100, 80), Qt::LeftButton, {});
  view.Move(at(160, 120), Qt::LeftButton, {});
  view.Release(at(160, 120));
  // Both drag ends are included: 160 - 100 + 1 = 61 wide and 120 - 80 + 1 = 41 high.
  EXPECT_EQ(panel.Rectangle(), (TrimRect{100, 80, 61, 41}));
  EXPECT_EQ(Find<QLineEdit>(panel, "Text3")->text(), QStringLiteral("61"));
  // Its right edge dragged 20 further.
  view.Press(at(161, 100), Qt::LeftButton, {});
  view.Move(at(181, 100), Qt::LeftButton, {});
  view.Release(at(181, 100));
  EXPECT_EQ(panel.Rectangle(), (TrimRect{100, 80, 81, 41}));
  // A click outside without moving: the whole picture, nothing pending.
  view.Press(at(300, 250), Qt::LeftButton, {});
  view.Release(at(300, 250));
  EXPECT_FALSE(panel.OutlineShown());
  EXPECT_FALSE(panel.MakeButtonEnabled());
}

TEST_F(TrimScenario, LastTrimComesBackOnAPictureLargeEnough) {
  // The last trim is stored before Start so the panel can read it when chosen; its width 500 is
  // wider than the 120 by 90 picture.
  Store(QStringLiteral("LastTrimX"), QStringLiteral("10"));
  Store(QStringLiteral("LastTrimY"), QStringLiteral("20"));
  Store(QStringLiteral("LastTrimW"), QStringLiteral("500"));
  Store(QStringLiteral("LastTrimH"), QStringLiteral("30"));
  Start(120, 90);
  auto& panel = static_cast<TrimPanel&>(Choose(kTrimTool));
  auto* last = Find<QAbstractButton>(panel, "Command3");
  // The button is enabled although the stored width does not fit, since the left and top, 10 and
  // 20, lie inside the picture.
  ASSERT_TRUE(last->isEnabled());
  last->click();
  EXPECT_EQ(panel.Rectangle(), (TrimRect{10, 20, 120, 30}));  // the width at its maximum
  // A trim past the right edge is cut there.
  const DibImage opened = Copy(editor_->picture());
  // Make is called directly; the trim is cut at the picture edge, 120 - 10 = 110 wide, while 20 +
  // 30 = 50 fits in 90 rows so the height stays 30.
  panel.MakeButton_Click();
  EXPECT_EQ(editor_->picture().width(), 110);
  EXPECT_EQ(editor_->picture().height(), 30);
  // The new top-left pixel is the old (10, 20), compared on channel 2.
  EXPECT_EQ(At(editor_->picture(), 0, 0, 2), At(opened, 10, 20, 2));
  EXPECT_FALSE(last->isEnabled());
}

// The blur the library gives for a rectangle, called with the arguments
// of the effect directly.
DibImage LibraryBlur(const DibImage& source, int strength, TrimRect r) {
  // The output starts as a copy of the source, and the filter writes into its pixels.
  DibImage out = Copy(source);
  const BlurKernel b = BlurKernelFor(strength);
  // The row passed is height - (y + h), the rectangle's bottom edge counted from the picture's
  // bottom: for 300 rows and {30, 20, 150, 100} that is 300 - 120 = 180.
  EXPECT_EQ(ApplyFilterEx(source.header(), source.pixels(), 0, b.kernel.k.data(), b.kernel.divisor,
                          100, 0, 0, 0, 0, r.x, source.height() - (r.y + r.h), r.w, r.h,
                          out.pixels(), 2, b.step, nullptr, 1, 0),
            -1);
  return out;
}

TEST_F(TrimScenario, EffectPreviewShowsTheRunsPixelsAndTheRunEqualsTheLibrary) {
  Start(400, 300);
  // The effect tool uses the same TrimPanel: the preview button is shown, and the last-trim button
  // does not exist at all.
  auto& panel = static_cast<TrimPanel&>(Choose(kEffectTool));
  EXPECT_TRUE(Find<QWidget>(panel, "Command2")->isVisible());
  EXPECT_FALSE(panel.findChild<QWidget*>(QStringLiteral("Command3")));
  auto* list = Find<QComboBox>(panel, "Combo1");
  ASSERT_EQ(list->count(), 6);
  EXPECT_EQ(list->itemText(3), QStringLiteral("ノイズ除去（中央値フィルタ）"));
  list->setCurrentIndex(kBlur);
  // setCurrentIndex alone does not emit activated, which Qt sends for a choice made by the user,
  // so the test emits it to run the panel's handler.
  Q_EMIT list->activated(kBlur);
  // Choosing blur puts its start strength 4 in Text5 before 6 is typed.
  EXPECT_EQ(Find<QLineEdit>(panel, "Text5")->text(), QStringLiteral("4"));
  Type(Find<QLineEdit>(panel, "Text5"), QStringLiteral("6"));
  Type(Find<QLineEdit>(panel, "Text1"), QStringLiteral("30"));
  Type(Find<QLineEdit>(panel, "Text2"), QStringLiteral("20"));
  Type(Find<QLineEdit>(panel, "Text3"), QStringLiteral("150"));
  Type(Find<QLineEdit>(panel, "Text4"), QStringLiteral("100"));
  const DibImage opened = Copy(editor_->picture());
  // The expected result is the library blur of the unchanged picture with the same strength and
  // rectangle.
  const DibImage expected = LibraryBlur(opened, 6, {30, 20, 150, 100});

  // Choices alone show nothing; "プレビュー" shows the effect, and at 100 %
  // the preview holds the run's own pixels.
  PictureWindow& view = *editor_->picture_window();
  EXPECT_FALSE(view.preview_shown());
  // The status line holds the same message before and after the preview is shown.
  EXPECT_EQ(window_->status_line().text(), StatusMessageOf(10).text);
  Find<QAbstractButton>(panel, "Command2")->click();
  ASSERT_TRUE(view.preview_shown());
  EXPECT_EQ(window_->status_line().text(), StatusMessageOf(10).text);
  const VisiblePreview& preview = view.visible_preview();
  ASSERT_TRUE(preview.valid());
  const QRect r = preview.rect();
  // A Pattern picture of the preview's size gives a buffer with a matching stride; stride times
  // height bytes of the preview are copied into it so At can read them.
  DibImage shown = Pattern(r.width(), r.height());
  std::memcpy(shown.pixels(), preview.buffer().pixels(), size_t(shown.stride()) * r.height());
  // Every 7th row and 5th column is compared on channel 1, each point against the expected picture
  // shifted by the preview rectangle's origin.
  for (int y = 0; y < r.height(); y += 7)
    for (int x = 0; x < r.width(); x += 5)
      ASSERT_EQ(At(shown, x, y, 1), At(expected, x + r.x(), y + r.y(), 1)) << x << "," << y;

  // A changed setting takes the preview away until it is asked for again.
  Type(Find<QLineEdit>(panel, "Text5"), QStringLiteral("5"));
  EXPECT_FALSE(view.preview_shown());
  // Typing 6 back restores the setting but not the preview; only Preview() shows it again.
  Type(Find<QLineEdit>(panel, "Text5"), QStringLiteral("6"));
  panel.Preview();
  ASSERT_TRUE(view.preview_shown());
  // The preview, then the run: the same as the run alone.
  EXPECT_TRUE(SamePixels(editor_->picture(), opened));  // a preview never touches the picture
  Find<QAbstractButton>(panel, "MakeButton")->click();
  // The run after a preview equals the library result computed from the opened picture.
  EXPECT_TRUE(SamePixels(editor_->picture(), expected));
  EXPECT_FALSE(view.preview_shown());
  EXPECT_FALSE(panel.OutlineShown());
  EXPECT_EQ(window_->store().Get(QStringLiteral("QVT"), QStringLiteral("TriEno"), QString()),
            QStringLiteral("1"));

  // An effect changes part of the picture: a JPEG of it drops the file's
  // Exif preview.
  EXPECT_TRUE(editor_->origin().reshaped);
  Undo();
  EXPECT_TRUE(SamePixels(editor_->picture(), opened));
  // Undo also brings back the panel's effect choice kept in the record.
  EXPECT_EQ(panel.state().effect.effect, kBlur);
  Redo();
  EXPECT_TRUE(SamePixels(editor_->picture(), expected));
}

TEST_F(TrimScenario, EmbossTakesItsBaseColourFromTheColourWindowAndCancelRestores) {
  Start(200, 160);
  auto& panel = static_cast<TrimPanel&>(Choose(kEffectTool));
  auto* list = Find<QComboBox>(panel, "Combo1");
  list->setCurrentIndex(kEmboss);
  Q_EMIT list->activated(kEmboss);
  // Emboss has no strength field; Label5 is relabelled and the option buttons appear instead.
  EXPECT_FALSE(Find<QLineEdit>(panel, "Text5")->isVisible());
  EXPECT_EQ(Find<QLabel>(panel, "Label5")->text(), QStringLiteral("光源"));
  EXPECT_TRUE(Find<QWidget>(panel, "Option1")->isVisible());
  Find<QAbstractButton>(panel, "Option4")->click();
  // Command1 opens the colour window; picking 200, 100, 50 and accepting puts that colour into the
  // panel's effect state.
  Find<QAbstractButton>(panel, "Command1")->click();
  ASSERT_TRUE(editor_->colour_window()->isVisible());
  editor_->colour_window()->PickColour(200, 100, 50);
  editor_->colour_window()->done(QDialog::Accepted);
  EXPECT_EQ(panel.state().effect.red, 200);
  // Fields 1 to 5 hold the effect, "#" where a strength would be, and the base red, green and
  // blue.
  EXPECT_EQ(panel.StOpUndo().mid(1, 5), (QStringList{"5", "#", "200", "100", "50"}));
  const DibImage opened = Copy(editor_->picture());
  Find<QAbstractButton>(panel, "Command2")->click();
  EXPECT_TRUE(editor_->picture_window()->preview_shown());
  // Cancel takes the preview away, leaves the picture as opened and Make disabled.
  Find<QAbstractButton>(panel, "CancelButton")->click();
  EXPECT_FALSE(editor_->picture_window()->preview_shown());
  EXPECT_TRUE(SamePixels(editor_->picture(), opened));
  EXPECT_FALSE(panel.MakeButtonEnabled());
}

}  // namespace
}  // namespace kelmarin::scenario
