// The operation progress strip: its notice by caption number, its place, and
// the band the library's resizes paint into it.
#include <gtest/gtest.h>

#include <QLabel>

#include "batch/resize_dispatch.h"
#include "test_pictures.h"
#include "widgets/progress_strip.h"

namespace kelmarin {
namespace {

// ProgressCaption puts each operation's name, numbered 0 to 8, in front of the shared notice. Any
// number outside that range, including kCaptionNone, gets the notice with only the leading mark.
TEST(ProgressCaption, NamesByNumberAndTheBareNoticeOtherwise) {
  const QString notice = QStringLiteral("処理中です。しばらくお待ち下さい…");
  // Entry i is the expected prefix for ProgressCaption(i). The rotate caption checked at 36 is
  // entry 1.
  const char16_t* names[] = {u"※縮小／拡大", u"※回転",       u"※色調整", u"※モザイク", u"※ぼかし",
                             u"※シャープ",   u"※ノイズ除去", u"※色反転", u"※エンボス"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(ProgressCaption(i), QString::fromUtf16(names[i]) + notice);
  // This checks the named no-operation value, one past the last name, and a negative number.
  for (int none : {int(kCaptionNone), 9, -5})
    EXPECT_EQ(ProgressCaption(none), QStringLiteral("※処理中です。しばらくお待ち下さい…"));
}

// kDone fills the finished part of the band and kBlack is the untouched background. kLeft is what
// the band shows in the part a following filter still has to draw.
const QRgb kDone = qRgb(192, 255, 255), kLeft = qRgb(0, 0, 128), kBlack = qRgb(0, 0, 0);

TEST(OperationProgress, CentredOnItsWindowWithTheNamedNotice) {
  QWidget main_window;
  main_window.resize(800, 600);
  OperationProgress strip(&main_window);
  EXPECT_EQ(strip.objectName(), u"ResizPBForm");
  EXPECT_EQ(strip.caption(), QStringLiteral("※処理中です。しばらくお待ち下さい…"));
  main_window.show();
  strip.Begin(kCaptionRotate);
  EXPECT_TRUE(strip.isVisible());
  // The 424x68 strip is centred in the 800x600 window: (800 − 424) / 2 = 188 and (600 − 68) / 2 =
  // 266.
  EXPECT_EQ(strip.geometry(), QRect(188, 266, 424, 68));
  EXPECT_EQ(strip.caption(), QStringLiteral("※回転処理中です。しばらくお待ち下さい…"));
  EXPECT_EQ(strip.findChild<QLabel*>()->palette().color(QPalette::WindowText), QColor(Qt::white));
  strip.End();
  EXPECT_FALSE(strip.isVisible());
}

TEST(OperationProgress, ALibraryResizePaintsItsBandIntoTheStrip) {
  // The picture is random but fixed by seed 3, so every run resizes the same pixels.
  const DibImage picture = RandomPicture(300, 240, 3);
  const Sizes s{300, 240, 100, 80, 100, 80, 0, 0};
  // The resize runs twice. The first time the whole band is the resize's to fill. The second time
  // it leaves room for a filter.
  for (bool filter_follows : {false, true}) {
    OperationProgress strip;
    // For this scope, ProgressShown opens the strip under the resize caption and hands the resize
    // its drawing surface.
    ProgressShown shown(strip, kCaptionResize);
    EXPECT_EQ(strip.band().pixel(200, 40), kBlack);  // a fresh band
    DibImage out;
    ASSERT_TRUE(
        HighQualityResize(picture, s, Rgb{}, ResizeProgress{shown.surface(), filter_follows}, out));
    const QImage& band = strip.band();
    // These probes mark the band's box. Column 12 and rows 32 to 54 are inside it; row 55, column
    // 411 and the corner (5,5) are outside.
    EXPECT_EQ(band.pixel(5, 5), kBlack);
    EXPECT_EQ(band.pixel(12, 32), kDone);
    EXPECT_EQ(band.pixel(12, 54), kDone);
    EXPECT_EQ(band.pixel(12, 55), kBlack);  // the right and bottom edges are left out
    EXPECT_EQ(band.pixel(400, 40), filter_follows ? kLeft : kDone);
    EXPECT_EQ(band.pixel(411, 40), kBlack);
    // With a filter to follow the resize draws the first half only.
    EXPECT_EQ(band.pixel(150, 40), kDone);
    // Column 150 is already done but column 260 is not, so the half-way split lies between them.
    EXPECT_EQ(band.pixel(260, 40), filter_follows ? kLeft : kDone);
  }
}

}  // namespace
}  // namespace kelmarin
