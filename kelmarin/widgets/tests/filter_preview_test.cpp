// The filter editor's preview without the widgets: the window over the
// resized picture, the filter the texts stand for, and the filtered window
// against the library's filter called directly.
#include <gtest/gtest.h>

#include "common/filter_fields.h"
#include "platform/block.h"
#include "test_pictures.h"
#include "widgets/filter_preview.h"

namespace kelmarin {
namespace {

using F = CustomFilterRecord;

// Each case gives, for one side of the resized picture, the shown length, the offset of a picture
// shorter than 160, whether it scrolls, the scroll maximum, and the start value. A short side is
// centred with the half rounded down: side 1 gives offset 79 and side 100 gives 30. A long side
// scrolls over side - 160 and starts at half of that, rounded to even: side 163 gives 1.5, which
// becomes 2, and side 165 gives 2.5, which becomes 2.
TEST(FilterPreviewAxis, SmallSidesShowWholeAndCentredLongOnesScrollFromTheMiddle) {
  const struct {
    int side;
    FilterPreviewAxis expected;
  } cases[] =
      {
          {1, {1, 79, false, 0, 0}},       {100, {100, 30, false, 0, 0}},
          {159, {159, 0, false, 0, 0}},    {160, {160, 0, false, 0, 0}},
          {161, {160, 0, true, 1, 0}},  // half of 1 is 0.5: halves go to even
          {163, {160, 0, true, 3, 2}},     {165, {160, 0, true, 5, 2}},
          {480, {160, 0, true, 320, 160}},
      };
  for (const auto& c : cases) EXPECT_EQ(PlaceFilterPreviewAxis(c.side), c.expected) << c.side;
}

// Starts from the default record as texts and replaces only the listed fields, so each case
// differs from the defaults in just what it names.
QStringList Typed(std::initializer_list<std::pair<int, const char*>> changes) {
  QStringList t = FieldsOf(CustomFilterRecord::Defaults());
  for (const auto& [field, text] : changes) t[field] = QString::fromLatin1(text);
  return t;
}

TEST(PreviewFilterOf, OutOfRangeTextsCountAsTheirSubstitutes) {
  // 400 x 400 to 100 x 100: ratio 0.25, so strength b with correction q
  // becomes b + 0.25 * b * q / 50.
  const QSize source(400, 400), target(100, 100);
  const PreviewFilter defaults = PreviewFilterOf(Typed({}), source, target);
  EXPECT_EQ(defaults.mode, 1);
  const std::array<int32_t, 25> slot0_kernel = {0, 0, 0, 0, 0, 0, 1, 2, 1, 0, 0, 2, 8,
                                                2, 0, 0, 1, 2, 1, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(defaults.kernel.k, slot0_kernel);
  EXPECT_EQ(defaults.kernel.divisor, 20);
  // The expected strengths are written as 100 plus the corrected strength. For the defaults,
  // strength 100 with correction 50 gives 100 + 25, which is 125.
  EXPECT_EQ(defaults.strength, 100 + 125);
  EXPECT_EQ(defaults.threshold, 5);

  const struct {
    const char* what;
    PreviewFilter got;
    std::function<bool(const PreviewFilter&)> holds;
  } cases[] = {
      {"strength 2000 counts as 50",  // 50 + 12.5 rounds to even
       PreviewFilterOf(Typed({{F::kStrength, "2000"}}), source, target),
       [](const PreviewFilter& p) { return p.strength == 100 + 62; }},
      {"correction 300 counts as 50",
       PreviewFilterOf(Typed({{F::kCorrection, "300"}, {F::kStrength, "200"}}), source, target),
       [](const PreviewFilter& p) { return p.strength == 100 + 250; }},
      {"correction 0 leaves the strength",
       PreviewFilterOf(Typed({{F::kCorrection, "0"}, {F::kStrength, "77"}}), source, target),
       [](const PreviewFilter& p) { return p.strength == 177; }},
      {"threshold up to 1000 is taken",
       PreviewFilterOf(Typed({{F::kThreshold, "300"}}), source, target),
       [](const PreviewFilter& p) { return p.threshold == 300; }},
      {"threshold beyond 1000 counts as 50",
       PreviewFilterOf(Typed({{F::kThreshold, "1200"}}), source, target),
       [](const PreviewFilter& p) { return p.threshold == 50; }},
      {"an empty threshold counts as 50",
       PreviewFilterOf(Typed({{F::kThreshold, ""}}), source, target),
       [](const PreviewFilter& p) { return p.threshold == 50; }},
      {"offsets outside 0..255 count as 0",
       PreviewFilterOf(
           Typed({{F::kRedOffset, "256"}, {F::kGreenOffset, "-3"}, {F::kBlueOffset, "7"}}), source,
           target),
       [](const PreviewFilter& p) { return p.red == 0 && p.green == 0 && p.blue == 7; }},
      {"kernel cells follow the entered values, unreadable ones count as 0",
       PreviewFilterOf(Typed({{F::kKernel, "-999"},
                              {F::kKernel + 1, "1000"},
                              {F::kKernel + 2, "x"},
                              {F::kKernel + 24, "150"}}),
                       source, target),
       [](const PreviewFilter& p) {
         // -999 is kept but 1000 becomes 0, so the accepted range ends below 1000. The divisor is
         // the sum of the cells as read: the default 20, plus -999, plus 150.
         return p.kernel.k[0] == -999 && p.kernel.k[1] == 0 && p.kernel.k[2] == 0 &&
                p.kernel.k[24] == 150 && p.kernel.divisor == 20 - 999 + 150;
       }},
      {"the weight replaces the sum when switched on",
       PreviewFilterOf(Typed({{F::kOwnDivisor, "1"}, {F::kDivisor, "12"}}), source, target),
       [](const PreviewFilter& p) { return p.kernel.divisor == 12; }},
      {"an unreadable weight counts as 0",
       PreviewFilterOf(Typed({{F::kOwnDivisor, "1"}, {F::kDivisor, "-"}}), source, target),
       [](const PreviewFilter& p) { return p.kernel.divisor == 0; }},
      {"a weight is ignored when switched off",
       PreviewFilterOf(Typed({{F::kDivisor, "12"}}), source, target),
       [](const PreviewFilter& p) { return p.kernel.divisor == 20; }},
      {"direct application", PreviewFilterOf(Typed({{F::kMode, "0"}}), source, target),
       [](const PreviewFilter& p) { return p.mode == 0; }},
      {"no reduction: the correction weakens",  // b - b * q / 100
       PreviewFilterOf(Typed({}), QSize(50, 50), QSize(50, 50)),
       [](const PreviewFilter& p) { return p.strength == 150; }},
  };
  for (const auto& c : cases) EXPECT_TRUE(c.holds(c.got)) << c.what;
}

// The window cut out by hand, filtered by the library.
DibImage Expected(const DibImage& picture, QRect w, int32_t mode, const std::array<int32_t, 25>& k,
                  int32_t divisor, int32_t strength, int32_t threshold, int32_t inner3) {
  // The window is copied by hand from the picture, and the library filter is run on it with
  // offsets 3, 0 and 9 and the given inner-ring flag.
  const DibImage cut = MakePicture(
      w.width(), w.height(), [&](int x, int y) { return PixelAt(picture, w.x() + x, w.y() + y); });
  DibImage out;
  EXPECT_EQ(ApplyFilter(cut.header(), cut.pixels(), mode, k.data(), divisor, strength, threshold, 3,
                        0, 9, w.width(), w.height(), out.header_slot(), out.pixels_slot(), inner3,
                        nullptr, 0, 0),
            -1);
  return out;
}

TEST(RenderFilterPreview, EqualsTheLibraryFilterOnTheCutWindow) {
  const DibImage picture = RandomPicture(300, 210, 11);
  const std::array<int32_t, 25> outer = {1, 0,  -2, 0, 1, 0, 0, 3, 0, 0, -1, 2, 9,
                                         2, -1, 0,  0, 1, 0, 0, 2, 0, 0, 0,  1};
  const std::array<int32_t, 25> inner = {0,  0, 0, 0,  0,  0,  -1, -1, -1, 0, 0, -1, 14,
                                         -1, 0, 0, -1, -1, -1, 0,  0,  0,  0, 0, 0};
  // The windows cover the middle, the top-left corner, the right edge (140 + 160 = 300) and a 40 x
  // 20 strip that ends exactly at the bottom (190 + 20 = 210).
  const QRect windows[] = {QRect(70, 20, 160, 160), QRect(0, 0, 160, 160), QRect(140, 50, 160, 160),
                           QRect(5, 190, 40, 20)};
  for (const QRect& w : windows)
    for (const auto* k : {&outer, &inner}) {
      PreviewFilter f;
      // The kernel with a nonzero outer ring is run in mode 1 with divisor 15 and inner flag 0.
      // The 3 x 3 one is direct with divisor 6, its sum of -8 + 14, and inner flag 1.
      f.mode = k == &outer ? 1 : 0;
      f.kernel.k = *k;
      f.kernel.divisor = k == &outer ? 15 : 6;
      f.strength = 180;
      f.threshold = 4;
      f.red = 3, f.green = 0, f.blue = 9;
      DibImage got;
      ASSERT_TRUE(RenderFilterPreview(picture, w, f, got));
      const DibImage want =
          Expected(picture, w, f.mode, *k, f.kernel.divisor, 180, 4, k == &inner ? 1 : 0);
      EXPECT_EQ(ImageOf(got), ImageOf(want)) << w.x() << "," << w.y();
    }
  PreviewFilter f;
  f.kernel.k[12] = 1;
  DibImage none;
  // A window reaching past the 300 x 210 picture, up to 360 x 260, fails, as does an empty
  // picture.
  EXPECT_FALSE(RenderFilterPreview(picture, QRect(200, 100, 160, 160), f, none));
  EXPECT_FALSE(RenderFilterPreview(DibImage(), QRect(0, 0, 10, 10), f, none));
}

TEST(ResizeForFilterPreview, FamilyZeroRepeatsPixelsWhenGrowingFamilyOneInterpolates) {
  const QColor dark(10, 20, 30), light(240, 200, 160);
  // A 2 x 2 checker alternates dark and light, so any other colour in a grown copy can only come
  // from blending.
  const DibImage checker =
      MakePicture(2, 2, [&](int x, int y) { return (x + y) % 2 ? light : dark; });
  DibImage nearest, smooth;
  ASSERT_TRUE(ResizeForFilterPreview(checker, QSize(4, 4), 0, nearest));
  ASSERT_TRUE(ResizeForFilterPreview(checker, QSize(4, 4), 1, smooth));
  ASSERT_EQ(nearest.width(), 4);
  ASSERT_EQ(nearest.height(), 4);
  bool blended = false;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      // Growing with family 0 copies each source pixel into a 2 x 2 block, so pixel (x, y) equals
      // source pixel (x / 2, y / 2).
      EXPECT_EQ(PixelAt(nearest, x, y), PixelAt(checker, x / 2, y / 2)) << x << "," << y;
      const QColor c = PixelAt(smooth, x, y);
      blended |= c != dark && c != light;
    }
  // Family 1 must produce at least one colour that is neither of the two, which means it
  // interpolates.
  EXPECT_TRUE(blended);

  // Halving averages 2 x 2 blocks in both families (within the rounding).
  const DibImage picture = RandomPicture(40, 30, 5);
  for (int family : {0, 1}) {
    DibImage half;
    ASSERT_TRUE(ResizeForFilterPreview(picture, QSize(20, 15), family, half));
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 20; ++x) {
        int sum[3] = {};
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) {
            const QColor c = PixelAt(picture, 2 * x + dx, 2 * y + dy);
            sum[0] += c.red(), sum[1] += c.green(), sum[2] += c.blue();
          }
        const QColor got = PixelAt(half, x, y);
        // Each channel may differ from the exact 2 x 2 mean by at most 1, allowing for rounding.
        EXPECT_NEAR(got.red(), sum[0] / 4.0, 1.0) << family;
        EXPECT_NEAR(got.green(), sum[1] / 4.0, 1.0) << family;
        EXPECT_NEAR(got.blue(), sum[2] / 4.0, 1.0) << family;
      }
  }
  DibImage none;
  // A zero target side and an empty source both return false.
  EXPECT_FALSE(ResizeForFilterPreview(picture, QSize(0, 10), 1, none));
  EXPECT_FALSE(ResizeForFilterPreview(DibImage(), QSize(10, 10), 1, none));
}

}  // namespace
}  // namespace kelmarin
