/*
 * Checks the copying and mixing entry points of zanto against expectations rebuilt pixel by pixel:
 * border averaging, the inverted trim outline, drawing a turned picture onto a canvas, copying
 * canvas pixels into a picture with or without blending, and storing and re-adding the difference
 * of two pictures. Most tests draw random pictures from OddSizes with fixed seeds, so a failure
 * repeats. Calls are expected to answer -1 on success and 0 on refused input. Pictures returned
 * through header and pixel pointers are handed to TestImage::Adopt.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "adjust_testing.h"
#include "zanto.h"

namespace zanto::testing {
namespace {

// ---- GetBorderColor ----

TEST(GetBorderColor, AveragesTheEdgePixels) {
  std::mt19937 rng(2);
  for (auto [w, h] : OddSizes()) {
    TestImage in = TestImage::Random(w, h, rng());
    // Each border pixel is counted once: the top and bottom rows whole, then the side columns
    // without their corners; a 9 x 7 picture gives 18 + 10 = 28 pixels.
    int64_t sum[3] = {}, n = 0;
    auto add = [&](int32_t x, int32_t r) {
      const Bgr p = in.at(x, r);
      sum[0] += p.r, sum[1] += p.g, sum[2] += p.b, ++n;
    };
    for (int32_t x = 0; x < w; ++x) add(x, 0), add(x, h - 1);
    for (int32_t r = 1; r < h - 1; ++r) add(0, r), add(w - 1, r);
    int32_t red, green, blue;
    ASSERT_EQ(GetBorderColor(in.header(), in.pixels(), &red, &green, &blue), -1);
    // The expected channel is the integer mean, rounded down because the sums are never negative.
    EXPECT_EQ(red, sum[0] / n);
    EXPECT_EQ(green, sum[1] / n);
    EXPECT_EQ(blue, sum[2] / n);
  }
}

TEST(GetBorderColor, WhiteFrameGivesWhite) {
  TestImage in = TestImage::Random(9, 7, 4);
  // Only the frame turns white while the inside stays random, so an answer of 255 shows that
  // inside pixels play no part.
  for (int32_t x = 0; x < 9; ++x) in.set(x, 0, {255, 255, 255}), in.set(x, 6, {255, 255, 255});
  for (int32_t r = 0; r < 7; ++r) in.set(0, r, {255, 255, 255}), in.set(8, r, {255, 255, 255});
  int32_t red, green, blue;
  ASSERT_EQ(GetBorderColor(in.header(), in.pixels(), &red, &green, &blue), -1);
  EXPECT_EQ(red, 255);
  EXPECT_EQ(green, 255);
  EXPECT_EQ(blue, 255);
  // A null output pointer makes the call refuse with 0.
  EXPECT_EQ(GetBorderColor(in.header(), in.pixels(), nullptr, &green, &blue), 0);
}

// ---- DrawTrimBox ----

TEST(DrawTrimBox, InvertsTheOutlineAndCopiesTheRest) {
  std::mt19937 rng(5);
  for (int i = 0; i < 200; ++i) {
    const auto [w, h] = OddSizes()[rng() % OddSizes().size()];
    TestImage src = TestImage::Random(w, h, rng()), dst = TestImage::Random(w, h, rng());
    TestImage before = dst.Clone();
    const Area a = RandomArea(rng, w, h, true);
    // Frames may reach outside the picture.
    const int32_t fl = int32_t(rng() % (w + 4)) - 2, fr = int32_t(rng() % (h + 4)) - 2;
    // Left column and top row fall in -2..w+1 and -2..h+1, and width and height start at 0, so
    // frames can be empty, one pixel thick or partly outside.
    const int32_t fw = int32_t(rng() % (w + 3)), fh = int32_t(rng() % (h + 3));
    ASSERT_EQ(
        DrawTrimBox(src.header(), src.pixels(), fl, fr, fw, fh, a.x, a.y, a.w, a.h, dst.pixels()),
        -1);
    for (int32_t r = 0; r < h; ++r)
      for (int32_t x = 0; x < w; ++x) {
        // Pixels outside the target area must keep dst's earlier contents.
        if (!InArea(a, x, r)) {
          ASSERT_EQ(dst.at(x, r), before.at(x, r));
          continue;
        }
        // With fw or fh of 0 these ranges are empty and no outline appears; with 1 the two
        // opposite sides fall on the same line.
        const bool in_cols = x >= fl && x <= fl + fw - 1, in_rows = r >= fr && r <= fr + fh - 1;
        const bool outline = (in_cols && (r == fr || r == fr + fh - 1)) ||
                             (in_rows && (x == fl || x == fl + fw - 1));
        Bgr want = src.at(x, r);
        // Outline pixels become 255 minus each channel; the rest of the area is a plain copy of
        // src.
        if (outline) want = {uint8_t(255 - want.b), uint8_t(255 - want.g), uint8_t(255 - want.r)};
        ASSERT_EQ(dst.at(x, r), want) << x << "," << r;
      }
  }
}

// ---- SetRotateBits ----

TEST(SetRotateBits, DrawsWhatRotateBitsMakes) {
  TestImage in = TestImage::Random(7, 4, 8);
  for (int32_t code = 0; code < 4; ++code) {
    void *h, *p;
    // RotateBits builds the turned picture that SetRotateBits should draw for the same code 0..3.
    ASSERT_EQ(RotateBits(in.header(), in.pixels(), code, &h, &p), -1);
    TestImage turned = TestImage::Adopt(h, p);
    // The 7 x 7 canvas is filled with 0xABCDEF and holds either orientation of the 7 x 4 picture,
    // so uncovered pixels must keep the fill.
    MemoryCanvas canvas(7, 7, 0xABCDEF);
    ASSERT_EQ(SetRotateBits(canvas.canvas(), code, in.header(), in.pixels()), -1);
    for (int32_t y = 0; y < 7; ++y)
      for (int32_t x = 0; x < 7; ++x) {
        const bool covered = x < turned.width() && y < turned.height();
        // Canvas rows run top down and picture rows the other way, so canvas row 0 shows the
        // turned picture's last row.
        const uint32_t want = covered ? Colorref(turned.at(x, turned.height() - 1 - y)) : 0xABCDEFu;
        ASSERT_EQ(canvas.at(x, y), want) << "code " << code << " at " << x << "," << y;
      }
  }
}

TEST(SetRotateBits, UnknownCodeDrawsNothing) {
  TestImage in = TestImage::Random(3, 3, 8);
  MemoryCanvas canvas(3, 3, 7);
  // Code 4 lies outside 0..3: the call answers 0 and the canvas keeps its fill of 7.
  EXPECT_EQ(SetRotateBits(canvas.canvas(), 4, in.header(), in.pixels()), 0);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(canvas.at(x, y), 7u);
}

// ---- CopyPixels ----

TEST(CopyPixels, CopiesNonBlackPixelsThatLandInTheImage) {
  std::mt19937 rng(9);
  for (int i = 0; i < 100; ++i) {
    const auto [w, h] = OddSizes()[rng() % OddSizes().size()];
    TestImage img = TestImage::Random(w, h, rng());
    TestImage before = img.Clone();
    MemoryCanvas canvas(12, 10);
    for (int32_t y = 0; y < 10; ++y)
      for (int32_t x = 0; x < 12; ++x) canvas.at(x, y) = rng() % 3 == 0 ? 0 : rng() & 0xFFFFFF;
    // Target offsets -8..11 and canvas offsets -2..3 push parts of the copy off the picture and
    // off the canvas.
    const int32_t tl = int32_t(rng() % 20) - 8, tt = int32_t(rng() % 20) - 8;
    const int32_t wl = int32_t(rng() % 6) - 2, wt = int32_t(rng() % 6) - 2;
    const int32_t cw = 1 + rng() % 12, ch = 1 + rng() % 10;
    ASSERT_EQ(CopyPixels(canvas.canvas(), tl, tt, wl, wt, cw, ch, img.header(), img.pixels()), -1);
    TestImage want = before.Clone();
    for (int32_t i2 = 0; i2 < ch; ++i2)
      for (int32_t j = 0; j < cw; ++j) {
        const int32_t cx = wl + j, cy = wt + i2;
        // Cell (j, i2) is read from canvas (wl + j, wt + i2) and lands at (tl + j, tt + i2)
        // counted from the picture's top, hence the row h - 1 - top.
        if (cx < 0 || cy < 0 || cx >= 12 || cy >= 10) continue;  // not on the canvas
        const uint32_t c = canvas.at(cx, cy);
        const int32_t x = tl + j, top = tt + i2;
        if (c == 0 || x < 0 || x >= w || top < 0 || top >= h) continue;
        // Bits 16..23 of the canvas value go to blue, 8..15 to green and 0..7 to red.
        want.set(x, h - 1 - top, {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
      }
    ASSERT_EQ(Compare(img, want).over, 0);
  }
}

TEST(CopyPixels, ReadsOnlyWhatLandsInTheImage) {
  TestImage img(4, 4);
  MemoryCanvas canvas(1, 1);
  // A copy of 1 << 30 by 1 << 30 from (2, 2) of a 4 x 4 picture lands only 2 x 2 cells, so the
  // canvas must be read exactly 4 times.
  ASSERT_EQ(CopyPixels(canvas.canvas(), 2, 2, 0, 0, 1 << 30, 1 << 30, img.header(), img.pixels()),
            -1);
  EXPECT_EQ(canvas.reads, 4);
  // A width of 0 is refused with 0.
  EXPECT_EQ(CopyPixels(canvas.canvas(), 0, 0, 0, 0, 0, 1, img.header(), img.pixels()), 0);
}

// ---- CopyPixelsEX ----

TEST(CopyPixelsEX, BlendsTheTextColourByCoverage) {
  std::mt19937 rng(10);
  for (int i = 0; i < 100; ++i) {
    const auto [w, h] = OddSizes()[rng() % OddSizes().size()];
    TestImage src = TestImage::Random(w, h, rng()), dst = TestImage::Random(w, h, rng());
    TestImage before = dst.Clone();
    MemoryCanvas canvas(10, 10);
    for (int32_t y = 0; y < 10; ++y)
      for (int32_t x = 0; x < 10; ++x) canvas.at(x, y) = rng() % 3 == 0 ? 0 : rng() & 0xFFFFFF;
    // Target offsets run -6..9; the canvas is always read from its own (0, 0).
    const int32_t tl = int32_t(rng() % 16) - 6, tt = int32_t(rng() % 16) - 6;
    const int32_t cw = 1 + rng() % 10, ch = 1 + rng() % 10;
    const int32_t colour[3] = {int32_t(rng() % 256), int32_t(rng() % 256), int32_t(rng() % 256)};
    // The colour goes in red, green, blue order, so colour[0] is the blue share that meets sv[0]
    // below.
    ASSERT_EQ(CopyPixelsEX(src.header(), src.pixels(), canvas.canvas(), tl, tt, cw, ch, colour[2],
                           colour[1], colour[0], dst.header(), dst.pixels()),
              -1);
    TestImage want = before.Clone();
    for (int32_t y = 0; y < ch; ++y)
      for (int32_t x = 0; x < cw; ++x) {
        const uint32_t c = canvas.at(x, y);
        const int32_t tx = tl + x, top = tt + y;
        if (c == 0 || tx < 0 || tx >= w || top < 0 || top >= h) continue;
        // Coverage o is the mean of the canvas pixel's three bytes; 0x808080 gives 128.
        const int32_t o = int32_t((c & 255) + (c >> 8 & 255) + (c >> 16 & 255)) / 3;
        const Bgr s = src.at(tx, h - 1 - top);
        const uint8_t sv[3] = {s.b, s.g, s.r};
        uint8_t v[3];
        for (int k = 0; k < 3; ++k)
          v[k] = uint8_t(std::min(255, colour[k] * o / 256 + sv[k] * (255 - o) / 256));
        want.set(tx, h - 1 - top, {v[0], v[1], v[2]});
      }
    ASSERT_EQ(Compare(dst, want).over, 0);
  }
}

TEST(CopyPixelsEX, HalfCoverageMixesHalfAndHalfAndCopiesTheResolution) {
  // The source's third and fourth constructor arguments set its resolution; dst starts all zero.
  TestImage src(2, 1, 3780, 2835), dst(2, 1);
  src.set(0, 0, {200, 100, 0});
  src.set(1, 0, {200, 100, 0});
  MemoryCanvas canvas(2, 1);
  canvas.at(0, 0) = 0x808080;  // RGB(128, 128, 128)
  ASSERT_EQ(CopyPixelsEX(src.header(), src.pixels(), canvas.canvas(), 0, 0, 2, 1, 255, 0, 100,
                         dst.header(), dst.pixels()),
            -1);
  // blue 100 * 128 / 256 + 200 * 127 / 256, green 0 + 100 * 127 / 256, red 255 * 128 / 256.
  EXPECT_EQ(dst.at(0, 0), (Bgr{50 + 99, 49, 127}));
  EXPECT_EQ(dst.at(1, 0), (Bgr{0, 0, 0})) << "black canvas pixels leave the destination";
  int32_t ppm[2];
  // Bytes 24..31 of the 40-byte header hold the two resolution fields, which must reach dst from
  // src.
  std::memcpy(ppm, static_cast<uint8_t *>(dst.header()) + 24, 8);
  EXPECT_EQ(ppm[0], 3780);
  EXPECT_EQ(ppm[1], 2835);
  // A colour value of 256 is out of range and is refused with 0.
  EXPECT_EQ(CopyPixelsEX(src.header(), src.pixels(), canvas.canvas(), 0, 0, 2, 1, 256, 0, 0,
                         dst.header(), dst.pixels()),
            0);
}

// ---- CompSubBits and SynthBits ----

TEST(CompSubBits, StoresTheDifferenceAroundMidGreyAndItsMean) {
  std::mt19937 rng(12);
  for (auto [w, h] : OddSizes()) {
    TestImage a = TestImage::Random(w, h, rng()), b = TestImage::Random(w, h, rng());
    void *oh, *op;
    // Each output byte is a - b + 128 modulo 256, so equal bytes give 128; the answer is the
    // summed absolute difference / 256 / (w * h * 3) * 10000, rounded down, so bytes that all
    // differ by 128 give 5000.
    const int32_t mean = CompSubBits(a.header(), a.pixels(), b.header(), b.pixels(), &oh, &op);
    TestImage d = TestImage::Adopt(oh, op);
    int64_t sum = 0;
    for (size_t i = 0; i < a.bytes(); ++i) {
      const int diff = a.pixels()[i] - b.pixels()[i];
      ASSERT_EQ(d.pixels()[i], uint8_t((diff + 128 + 256) % 256));
      sum += std::abs(diff);
    }
    EXPECT_EQ(mean, int32_t(std::floor(double(sum) / 256 / (double(w) * h * 3) * 10000)));
  }
}

TEST(CompSubBits, EqualPicturesAnswerZeroWithAnImageAndFailuresWithout) {
  TestImage a = TestImage::Random(5, 5, 1);
  void *oh, *op;
  // Equal pictures answer 0 and still return an image, all mid-grey.
  ASSERT_EQ(CompSubBits(a.header(), a.pixels(), a.header(), a.pixels(), &oh, &op), 0);
  ASSERT_NE(oh, nullptr);
  TestImage d = TestImage::Adopt(oh, op);
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(d.at(x, y), (Bgr{128, 128, 128}));
  uint8_t bad[40] = {};
  // A header of zero bytes is refused with 0 as well, but both outputs come back null, which is
  // what tells a failure from equal pictures.
  EXPECT_EQ(CompSubBits(bad, a.pixels(), a.header(), a.pixels(), &oh, &op), 0);
  EXPECT_EQ(oh, nullptr);
  EXPECT_EQ(op, nullptr);
}

TEST(SynthBits, AddsTheShareOfTheDifferenceTruncatedAndClamped) {
  std::mt19937 rng(13);
  // Percents include 0, values past 100, a negative one and 1000000, where nearly every change
  // saturates.
  for (int32_t percent : {0, 1, 33, 50, 100, 150, -70, 1000000}) {
    TestImage a = TestImage::Random(7, 3, rng()), d = TestImage::Random(7, 3, rng());
    void *oh, *op;
    ASSERT_EQ(SynthBits(a.header(), a.pixels(), d.header(), d.pixels(), &oh, &op, percent), -1);
    TestImage out = TestImage::Adopt(oh, op);
    for (size_t i = 0; i < a.bytes(); ++i) {
      // The change is truncated toward zero: d = 100 at 33 percent gives -28 * 33 / 100 = -9; the
      // sum is then clamped to 0..255.
      const int64_t change = (int64_t(d.pixels()[i]) - 128) * percent / 100;
      ASSERT_EQ(out.pixels()[i], std::clamp<int64_t>(a.pixels()[i] + change, 0, 255));
    }
  }
}

TEST(SynthBits, FullDifferenceRebuildsTheFirstPicture) {
  TestImage a = TestImage::Random(9, 4, 20), b = TestImage::Random(9, 4, 21);
  // Narrows a to 64..191 so that more of the differences a - b fit in -128..127.
  for (size_t i = 0; i < a.bytes(); ++i) a.pixels()[i] = uint8_t(a.pixels()[i] / 2 + 64);
  void *dh, *dp, *oh, *op;
  // CompSubBits stores a - b; adding it back to b at 100 percent should rebuild a.
  CompSubBits(a.header(), a.pixels(), b.header(), b.pixels(), &dh, &dp);
  TestImage d = TestImage::Adopt(dh, dp);
  ASSERT_EQ(SynthBits(b.header(), b.pixels(), d.header(), d.pixels(), &oh, &op, 100), -1);
  TestImage out = TestImage::Adopt(oh, op);
  // Exact where the difference fitted in -128..127.
  for (size_t i = 0; i < a.bytes(); ++i) {
    const int diff = a.pixels()[i] - b.pixels()[i];
    // A difference outside -128..127 wrapped modulo 256 when stored, so those bytes cannot come
    // back and are skipped.
    if (diff >= -128 && diff <= 127) {
      ASSERT_EQ(out.pixels()[i], a.pixels()[i]);
    }
  }
}

}  // namespace
}  // namespace zanto::testing
