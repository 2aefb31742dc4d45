// The colour window: the value rows, the picked and averaged colours, and
// what OK and キャンセル hand back.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "common/colour_values.h"
#include "test_pictures.h"
#include "testing/window_driving.h"
#include "widgets/colour_window.h"

namespace kelmarin {
namespace {

// Sends the focus-out straight to the box, so it acts as if focus had left, without needing a
// shown, focused window.
void LoseFocus(QWidget* w) {
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(w, &out);
}

// Swatch texts are black or white by the colour's luminance, readable on
// mid-grey too, where the inverse colour (127 on 128) is not.
TEST(SwatchText, BlackOnLightWhiteOnDark) {
  // Grey 128 takes black and grey 127 takes white, which puts the cut between them. (129,128,127)
  // takes black and (127,128,129) takes white, which shows red weighs more than blue. Pure green
  // takes black, while pure red and pure blue take white.
  const struct {
    Rgb back;
    bool black;
  } cases[] = {
      {{128, 128, 128}, true},  {{127, 127, 127}, false}, {{255, 255, 255}, true},
      {{0, 0, 0}, false},       {{255, 255, 0}, true},    {{0, 255, 0}, true},
      {{255, 0, 0}, false},     {{0, 0, 255}, false},     {{129, 128, 127}, true},
      {{127, 128, 129}, false},
  };
  for (const auto& c : cases) {
    const Rgb ink = SwatchTextColour(c.back);
    const int expected = c.black ? 0 : 255;
    // Streaming the channels names the failing case.
    EXPECT_EQ(QColor(ink.red, ink.green, ink.blue), QColor(expected, expected, expected))
        << c.back.red << "," << c.back.green << "," << c.back.blue;
  }
  // ShowColourIn sets the background to the colour and the text to the matching ink.
  QLabel swatch(QStringLiteral("下地"));
  ShowColourIn(&swatch, {127, 127, 127});
  EXPECT_EQ(swatch.palette().color(QPalette::WindowText), QColor(Qt::white));
  EXPECT_EQ(swatch.palette().color(QPalette::Window), QColor(127, 127, 127));
}

TEST(ColourWindow, RowsFollowTheScrollPairAndOkHandsBackTheBars) {
  ColourWindow window;
  QSignalSpy accepted(&window, &ColourWindow::ColourAccepted);
  QSignalSpy closed(&window, &ColourWindow::Closed);
  window.Open({10, 20, 30}, ColourUse::Editor, QRect(0, 0, 240, 400));
  ASSERT_TRUE(window.isVisible());
  EXPECT_EQ(window.objectName(), u"ColorForm");
  auto* red = Find<QLineEdit>(window, "RedText");
  auto* green = Find<QLineEdit>(window, "GreenText");
  auto* blue_bar = Find<QScrollBar>(window, "BlueScroll");
  auto* green_bar = Find<QScrollBar>(window, "GreenScroll");
  auto* red_bar = Find<QScrollBar>(window, "RedScroll");
  EXPECT_EQ(red->text(), u"10");
  EXPECT_EQ(green->text(), u"20");
  EXPECT_EQ(blue_bar->value(), 30);
  EXPECT_EQ(red_bar->pageStep(), 8);
  EXPECT_EQ(red_bar->maximum(), 255);

  green->setText(QStringLiteral("200"));
  EXPECT_EQ(green_bar->value(), 200);
  // 300 is beyond the bar's maximum of 255, so the bar keeps 10. The box keeps the typed text
  // until it loses focus and then shows the bar's value again.
  red->setText(QStringLiteral("300"));  // beyond the bar: not taken
  EXPECT_EQ(red_bar->value(), 10);
  EXPECT_EQ(red->text(), u"300");
  LoseFocus(red);
  EXPECT_EQ(red->text(), u"10");
  // A non-number is not accepted into the box at all.
  red->setText(QStringLiteral("x"));
  EXPECT_EQ(red->text(), u"10");
  blue_bar->setValue(99);
  EXPECT_EQ(Find<QLineEdit>(window, "BlueText")->text(), u"99");

  // The swatch and the picking notice show the colour, the notice's text
  // black on this light green.
  const QPalette notice = Find<QLabel>(window, "PickLabel")->palette();
  // Red is 10 from the reverted value, green is the typed 200, and blue is 99 from the bar.
  EXPECT_EQ(notice.color(QPalette::Window), QColor(10, 200, 99));
  EXPECT_EQ(notice.color(QPalette::WindowText), QColor(Qt::black));
  EXPECT_EQ(Find<QLabel>(window, "ColorSample")->palette().color(QPalette::Window),
            QColor(10, 200, 99));
  EXPECT_EQ(Find<QLabel>(window, "PickLabel")->text(),
            QStringLiteral("画像上をクリックすると\n色を拾います。"));

  // OK hands back the bars' values, so the pending 300 is dropped, and it emits Closed as well as
  // ColourAccepted.
  red->setText(QStringLiteral("300"));  // typed but not taken when OK is pressed
  QTest::mouseClick(Find<QPushButton>(window, "OKButton"), Qt::LeftButton);
  ASSERT_EQ(accepted.size(), 1);
  EXPECT_EQ(accepted[0], (QVariantList{10, 200, 99}));
  EXPECT_EQ(closed.size(), 1);
  EXPECT_FALSE(window.isVisible());
}

// Only the one-pixel border is black, so an average of black shows that Auto reads the picture's
// edge and ignores its inside.
TEST(ColourWindow, AutoAveragesThePictureEdgeAndAClickPicks) {
  // A black frame round a bright picture.
  const DibImage framed = MakePicture(40, 30, [](int x, int y) {
    const bool edge = x == 0 || y == 0 || x == 39 || y == 29;
    return edge ? QColor(0, 0, 0) : QColor(250, 180, 90);
  });
  const DibImage* open = nullptr;
  ColourWindow window;
  // The source lambda captures open by reference, so setting open later changes what the window
  // sees.
  window.SetPictureSource([&] { return open; });
  QSignalSpy accepted(&window, &ColourWindow::ColourAccepted);
  QSignalSpy closed(&window, &ColourWindow::Closed);
  window.Open({255, 255, 255}, ColourUse::Editor, QRect(10, 0, 0, 400));
  auto* auto_button = Find<QPushButton>(window, "AutoButton");
  QTest::mouseClick(auto_button, Qt::LeftButton);  // no picture open: nothing changes
  EXPECT_EQ(window.colour().red, 255);
  open = &framed;
  QTest::mouseClick(auto_button, Qt::LeftButton);
  EXPECT_EQ(window.colour().red, 0);
  EXPECT_EQ(window.colour().green, 0);
  EXPECT_EQ(window.colour().blue, 0);
  EXPECT_EQ(Find<QLineEdit>(window, "GreenText")->text(), u"0");

  // Each value is clamped to 0 to 255: 12 stays, 300 becomes 255 and -4 becomes 0.
  window.PickColour(12, 300, -4);  // clamped to the bars
  EXPECT_EQ(Find<QLineEdit>(window, "GreenText")->text(), u"255");
  EXPECT_EQ(Find<QLineEdit>(window, "BlueText")->text(), u"0");
  EXPECT_EQ(Find<QScrollBar>(window, "RedScroll")->value(), 12);

  // Cancel emits Closed but no ColourAccepted.
  QTest::mouseClick(Find<QPushButton>(window, "CancelButton"), Qt::LeftButton);
  EXPECT_EQ(accepted.size(), 0);
  EXPECT_EQ(closed.size(), 1);
  EXPECT_FALSE(window.isVisible());
}

TEST(ColourWindow, BatchUseHasNeitherPickingNoticeNorAutoAndTakesItsPlace) {
  ColourWindow window;
  // In batch use the window takes exactly the rect it is given.
  window.Open({1, 2, 3}, ColourUse::Batch, QRect(300, 0, 260, 420));
  EXPECT_TRUE(Find<QLabel>(window, "PickLabel")->isHidden());
  EXPECT_TRUE(Find<QPushButton>(window, "AutoButton")->isHidden());
  EXPECT_EQ(window.geometry(), QRect(300, 0, 260, 420));
  QSignalSpy accepted(&window, &ColourWindow::ColourAccepted);
  QTest::keyClick(&window, Qt::Key_Return);  // OK is the default button
  ASSERT_EQ(accepted.size(), 1);
  EXPECT_EQ(accepted[0], (QVariantList{1, 2, 3}));
  // Reopening in editor use shows the notice again, so each Open sets the controls for its use.
  window.Open({1, 2, 3}, ColourUse::Editor, QRect(300, 0, 260, 420));
  EXPECT_FALSE(Find<QLabel>(window, "PickLabel")->isHidden());
  QSignalSpy closed(&window, &ColourWindow::Closed);
  // Escape closes the window without accepting, so the accepted count stays at one.
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_EQ(closed.size(), 1);
  EXPECT_EQ(accepted.size(), 1);
}

}  // namespace
}  // namespace kelmarin
