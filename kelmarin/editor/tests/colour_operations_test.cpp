/*
 * Checks AdjustColours, ChangeLevels and ReadColour on small made-up pictures. Gradient gives
 * every byte a different value and Filled gives every byte the same one, both 7x5 full-colour
 * bitmaps, and At reads their bottom-up rows in top-down order. ExpectPartsMatchTheWhole runs an
 * operation once on the whole picture as a reference. It then runs it on several parts and
 * requires matching bytes inside each part and the untouched fill outside it. Other tests check
 * the direction brightness moves bytes, the clipping done by levels, and which stored texts
 * ReadColour accepts or replaces with its fallback.
 */
#include "editor/colour_operations.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>

#include "batch/settings.h"
#include "batch/settings_store.h"
#include "editor/colour_ref.h"
#include "zanto.h"

namespace kelmarin {
namespace {

// An odd width makes a row 21 colour bytes long, so code that confuses the stride with width * 3
// would show.
constexpr int kWidth = 7, kHeight = 5;

// A picture whose every byte tells its place: a row or column mix-up shows.
DibImage Gradient() {
  DibImage image;
  int32_t stride = 0;
  // The library call is expected to report success as -1, and it writes the distance in bytes
  // between rows into stride.
  EXPECT_EQ(CreateFullColorBitmap(image.header_slot(), image.pixels_slot(), kWidth, kHeight,
                                  &stride, nullptr),
            -1);
  // Only the kWidth * 3 colour bytes of each row are set. Byte (x 2, y 1) gets 20 + 40 + 6 = 66,
  // and the largest, (x 20, y 4), gets 20 + 160 + 60 = 240, so no value wraps past 255.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth * 3; ++x)
      image.pixels()[y * stride + x] = uint8_t(20 + y * 40 + x * 3);
  return image;
}

DibImage Filled(uint8_t value) {
  DibImage image;
  int32_t stride = 0;
  EXPECT_EQ(CreateFullColorBitmap(image.header_slot(), image.pixels_slot(), kWidth, kHeight,
                                  &stride, nullptr),
            -1);
  // stride * height also covers any bytes past the colours at the end of each row.
  std::memset(image.pixels(), value, size_t(stride) * kHeight);
  return image;
}

// The pixel at (x, y) counted from the top, as the windows count.
const uint8_t* At(const DibImage& image, int x, int y) {
  // Rows are stored from the bottom up. For example, y 0 in a 5-row picture is stored row 4.
  return image.pixels() + size_t(image.height() - 1 - y) * image.stride() + size_t(x) * 3;
}

using PartOperation = std::function<bool(const DibImage&, QRect, DibImage&)>;

// A part's result is the whole picture's result inside the part, and the
// target outside it stays as it was.
void ExpectPartsMatchTheWhole(const PartOperation& op) {
  const DibImage source = Gradient();
  DibImage whole = Filled(0);
  // The reference result is written over zeros, covering every pixel.
  ASSERT_TRUE(op(source, QRect(0, 0, kWidth, kHeight), whole));
  // The parts are the whole picture, the top row, the bottom row, an inner block, the rightmost
  // column and one pixel. These catch mistakes at every edge and in row or column order.
  const QRect parts[] = {{0, 0, kWidth, kHeight},     {0, 0, kWidth, 1},
                         {0, kHeight - 1, kWidth, 1}, {2, 1, 3, 2},
                         {kWidth - 1, 0, 1, kHeight}, {3, 3, 1, 1}};
  for (const QRect& part : parts) {
    // The fill value 7 marks bytes the operation must not touch.
    DibImage target = Filled(7);
    ASSERT_TRUE(op(source, part, target));
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        for (int c = 0; c < 3; ++c) {
          const int expected = part.contains(x, y) ? At(whole, x, y)[c] : 7;
          ASSERT_EQ(At(target, x, y)[c], expected)
              << "part " << part.x() << "," << part.y() << " " << part.width() << "x"
              << part.height() << " at " << x << "," << y;
        }
  }
}

TEST(AdjustColours, APartIsTheWholeResultThere) {
  ColourAdjustState state;
  // One shared value and one single-channel value, so each part must keep the per-channel
  // handling.
  state.Set(ColourAdjustState::kBrightAll, 40);
  state.Set(ColourAdjustState::kContrastRed, -30);
  ExpectPartsMatchTheWhole(
      [&](const DibImage& s, QRect part, DibImage& t) { return AdjustColours(s, state, part, t); });
}

TEST(AdjustColours, NeutralValuesKeepThePixelsAndBrightnessOrdersThem) {
  const DibImage source = Gradient();
  struct Case {
    int brightness;
    int direction;  // against the source: 0 the same, 1 lighter or equal, -1 darker or equal
  };
  // Brightness 0 is the neutral case, while 50 and -50 must move every byte one way only.
  for (const Case c : {Case{0, 0}, Case{50, 1}, Case{-50, -1}}) {
    ColourAdjustState state;
    state.Set(ColourAdjustState::kBrightAll, c.brightness);
    DibImage out = Filled(0);
    ASSERT_TRUE(AdjustColours(source, state, QRect(0, 0, kWidth, kHeight), out));
    bool changed = false;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        for (int ch = 0; ch < 3; ++ch) {
          const int before = At(source, x, y)[ch], after = At(out, x, y)[ch];
          if (c.direction == 0) EXPECT_EQ(after, before);
          if (c.direction > 0) EXPECT_GE(after, before);
          if (c.direction < 0) EXPECT_LE(after, before);
          changed |= after != before;
        }
    // A non-zero brightness must also change at least one byte, not only keep the order.
    EXPECT_EQ(changed, c.direction != 0) << c.brightness;
  }
}

TEST(ChangeLevels, APartIsTheWholeResultThere) {
  LevelsState state;
  state.all_channels = false;
  // Red and blue get different triples, and all_channels is false, so each channel is handled on
  // its own.
  state.channel[0] = {30, 100, 220};
  state.channel[2] = {0, 60, 180};
  ExpectPartsMatchTheWhole(
      [&](const DibImage& s, QRect part, DibImage& t) { return ChangeLevels(s, state, part, t); });
}

TEST(ChangeLevels, LowAndHighClipAndTheNeutralTriplesKeepThePixelsWithinOne) {
  const DibImage source = Gradient();
  struct Case {
    LevelTriple triple;
    bool neutral;
  };
  // The neutral triple, then a clipping triple whose low (60) and high (200) both fall inside the
  // gradient's 20..240.
  for (const Case c : {Case{{0, 128, 255}, true}, Case{{60, 128, 200}, false}}) {
    LevelsState state;
    state.channel[0] = c.triple;  // all channels take the first
    DibImage out = Filled(0);
    ASSERT_TRUE(ChangeLevels(source, state, QRect(0, 0, kWidth, kHeight), out));
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        for (int ch = 0; ch < 3; ++ch) {
          const int before = At(source, x, y)[ch], after = At(out, x, y)[ch];
          // For the clipping case only bytes outside 60..200 are checked, for example 20 -> 0 and
          // 240 -> 255. Bytes between them are left unchecked.
          if (c.neutral) {
            // The middle marker sits at 128 of 0..255, not quite halfway.
            EXPECT_LE(std::abs(after - before), 1) << x << "," << y;
          } else if (before < c.triple.low) {
            EXPECT_EQ(after, 0) << before;
          } else if (before > c.triple.high) {
            EXPECT_EQ(after, 255) << before;
          }
        }
  }
}

TEST(ReadColour, StoredInEitherNotationOrTheFallback) {
  QTemporaryDir dir;
  // Each run uses a fresh settings file in a temporary folder.
  SettingsStore store(dir.path() + QStringLiteral("/s.ini"));
  struct Case {
    const char* stored;  // null: no key
    uint32_t expected;
  };
  // Both plain decimal and &h forms are read, including &h with a trailing &. Names, negatives and
  // anything above 0xFFFFFF give the fallback.
  const Case cases[] = {
      {nullptr, 0x808080}, {"255", 0xFF},          {"&hFF00", 0xFF00}, {"&h10&", 0x10},
      {"red", 0x808080},   {"16777216", 0x808080},  // beyond the three colour bytes
      {"-1", 0x808080},
  };
  for (const Case& c : cases) {
    // Removing the key first stops a value from the previous case from reaching the next one, so
    // the null case really reads the fallback.
    store.Remove(kMainSection, QStringLiteral("Col"));
    if (c.stored) WriteText(store, QStringLiteral("Col"), QString::fromLatin1(c.stored));
    // The fallback is itself given in &h notation and must come out as 0x808080.
    EXPECT_EQ(ReadColour(store, QStringLiteral("Col"), QStringLiteral("&h808080")), c.expected)
        << (c.stored ? c.stored : "(none)");
  }
}

}  // namespace
}  // namespace kelmarin
