/*
 * Checks AutoColorAdjBits against a reference rebuilt from the correction's definition. The
 * reference estimates a white from a luma histogram and measures its cast with Quotient. It walks
 * each channel's histogram for its end and middle levels, then calls CreateLevelChangeBMP once, or
 * twice when the first result still shows a cast. Paths counts the branches taken so the main test
 * can require every one. Smaller tests pin the middle-level rule, flat pictures, a clip fraction
 * of zero and refused clip fractions.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "adjust/histogram.h"
#include "adjust_testing.h"
#include "zanto.h"

namespace zanto::testing {
namespace {

// ---- The automatic correction, straight from its definition ----

struct Walk {
  // targets -> first level whose running count reaches each of them
  std::vector<int> levels;
  // Level for the middle target, which can be one below the first level that reaches it.
  int middle = 0;
};

// One walk upwards noting the first level reaching each target, and the
// middle target with its closer-level rule.
Walk WalkUp(const int64_t (&hist)[256], const std::vector<int64_t>& targets, int64_t middle) {
  Walk w;
  // A target never reached, such as one above N, leaves its level at 255.
  w.levels.assign(targets.size(), 255);
  std::vector<bool> found(targets.size(), false);
  bool middle_found = false;
  int64_t cum = 0;
  for (int v = 0; v < 256; ++v) {
    // The count strictly below v, used to measure how far the level below lies from the middle
    // target.
    const int64_t before = cum;
    cum += hist[v];
    for (size_t t = 0; t < targets.size(); ++t)
      if (!found[t] && cum >= targets[t]) found[t] = true, w.levels[t] = v;
    if (!middle_found && cum >= middle) {
      middle_found = true;
      // Example: bins 10:3 and 20:3 with target 4; at v=20 before=3 and cum=6, and |4-3|=1 <
      // |6-4|=2, so the middle is 19. A tie keeps v, even when the level below is empty.
      w.middle = (v > 0 && std::abs(middle - before) < std::abs(cum - middle)) ? v - 1 : v;
    }
  }
  return w;
}

// Weighted sum floored, then clamped to 0..255.
int Luma(const Bgr& p) {
  return std::clamp(int(std::floor(0.299 * p.r + 0.587 * p.g + 0.114 * p.b)), 0, 255);
}

struct White {
  int64_t r = 0, g = 0, b = 0;
};

// Which branches the references took, so that the test can show it reached
// every one.
struct Paths {
  int neutral = 0, balanced = 0, kept = 0, lowered = 0;
};

// Targets E+1, N-8E, N-4E and N-E give the lowest level A and three upper levels, and the middle
// target sets v.
White ReferenceWhite(const TestImage& img, int64_t E, Paths& paths) {
  const int64_t N = int64_t(img.width()) * img.height();
  int64_t hist[256] = {};
  for (int32_t y = 0; y < img.height(); ++y)
    for (int32_t x = 0; x < img.width(); ++x) ++hist[Luma(img.at(x, y))];
  const Walk w = WalkUp(hist, {E + 1, N - 8 * E, N - 4 * E, N - E}, (N - 2 * E) / 2);
  const int A = w.levels[0], P8 = w.levels[1], P4 = w.levels[2];
  int W = w.levels[3];
  const int v = w.middle;
  // A range wider than 200 levels is lowered according to where the middle sits. Example: A=0,
  // W=255 gives B=floor(256*0.15)=38, and d<38 picks W=P8. When d is at least 3B, W stays.
  if (W - A + 1 > 200) {
    ++paths.lowered;
    const int B = int(std::floor((W - A + 1) * 0.15)), d = v - A;
    if (d < B)
      W = P8;
    else if (d < 2 * B)
      W = P8 + int(std::floor((1 - double(d - B) / B) * (P4 - P8)));
    else if (d < 3 * B)
      W = P4 + int(std::floor((1 - double(d - 2 * B) / B) * (W - P4)));
  }
  // For N=10000, T=2.
  const int64_t T = int64_t(std::floor(N * 0.0002));
  int Lo = -1;
  int64_t run = 0;
  // Walks down from W. At 250 and above, a run over T is reset, so a near-white band cannot set
  // Lo. The first lower level whose run exceeds T becomes Lo. If none does, the white stays zero.
  for (int level = W; level >= 1; --level) {
    run += hist[level];
    if (level >= 250) {
      if (run > T) run = 0;
    } else if (run > T) {
      Lo = level;
      break;
    }
  }
  White out;
  if (Lo < 0) return out;
  int64_t n = 0;
  for (int32_t y = 0; y < img.height(); ++y)
    for (int32_t x = 0; x < img.width(); ++x) {
      const Bgr p = img.at(x, y);
      const int l = Luma(p);
      // Averages, with integer division, the pixels whose luma lies in [Lo, W].
      if (l >= Lo && l <= W) out.r += p.r, out.g += p.g, out.b += p.b, ++n;
    }
  if (n == 0) return {};
  return {out.r / n, out.g / n, out.b / n};
}

// q of a white estimate after red is brought down to green; -1 for "0 over 0".
double Quotient(White& w) {
  // Red is capped at green in the caller's estimate itself, so the balanced biases later use the
  // capped red.
  if (w.r > w.g) w.r = w.g;
  const int64_t m = std::min({w.r, w.g, w.b});
  // Example: 200,180,150 gives r=180, m=150, sum=30+30+0=60, q=0.4.
  const int64_t sum = (w.r - m) + (w.g - m) + (w.b - m);
  if (m == 0) return sum == 0 ? -1 : INFINITY;
  return double(sum) / m;
}

TestImage ReferenceAuto(const TestImage& in, int32_t strength, int32_t separate, int32_t cf,
                        Paths& paths) {
  const int64_t N = int64_t(in.width()) * in.height();
  // E is cf ten-thousandths of the pixel count; cf 100 on 10000 pixels gives E=100.
  const int64_t E = N * cf / 10000;
  White white = ReferenceWhite(in, E, paths);
  const double q = Quotient(white);
  // An infinite q, from a zero minimum with an excess elsewhere, is not neutral.
  const bool neutral = q < 1;  // includes 0 over 0
  int64_t hist[3][256] = {};   // red, green, blue
  for (int32_t y = 0; y < in.height(); ++y)
    for (int32_t x = 0; x < in.width(); ++x) {
      const Bgr p = in.at(x, y);
      ++hist[0][p.r], ++hist[1][p.g], ++hist[2][p.b];
    }
  struct Levels {
    int L1, L3, L6, Mid, H6, H3, H1;
  } lv[3];
  for (int c = 0; c < 3; ++c) {
    // The low ends at E, 3E and 6E pixels in, the high ends as far from the top, and the middle at
    // (N-2E)/2.
    const Walk w = WalkUp(hist[c], {E + 1, 3 * E + 1, 6 * E + 1, N - 6 * E, N - 3 * E, N - E},
                          (N - 2 * E) / 2);
    lv[c] = {w.levels[0], w.levels[1], w.levels[2], w.middle,
             w.levels[3], w.levels[4], w.levels[5]};
  }
  int ws = 0, bs = 0;
  for (auto& l : lv) {
    // Any channel whose high end sits below 155 moves every channel's high end further out, and 2
    // wins over 1. Dark-free bottoms above 100 do the same for the low ends.
    ws = std::max(ws, l.H6 < 155 ? (l.H3 < 155 ? 2 : 1) : 0);
    bs = std::max(bs, l.L6 > 100 ? (l.L3 > 100 ? 2 : 1) : 0);
  }
  int low[3], high[3];
  double bias[3];
  for (int c = 0; c < 3; ++c) {
    high[c] = ws == 0 ? lv[c].H6 : ws == 1 ? lv[c].H3 : lv[c].H1;
    low[c] = bs == 0 ? lv[c].L6 : bs == 1 ? lv[c].L3 : lv[c].L1;
    // A spike at 255 holding more than 2E pixels, and more than level 254, pulls the high end back
    // to 254. The low end at 0 is treated alike.
    if (high[c] == 255 && hist[c][255] > 2 * E && hist[c][255] > hist[c][254]) high[c] = 254;
    if (low[c] == 0 && hist[c][0] > 2 * E && hist[c][0] > hist[c][1]) low[c] = 1;
    bias[c] = high[c] / 255.0;
  }
  // Each channel's low, middle and high level with its bias, plus the caller's strength and
  // separate, go to CreateLevelChangeBMP, which must report -1.
  auto make = [&](const double(&b)[3]) {
    void *oh, *op;
    EXPECT_EQ(CreateLevelChangeBMP(in.header(), in.pixels(), low[0], lv[0].Mid, high[0], b[0],
                                   low[1], lv[1].Mid, high[1], b[1], low[2], lv[2].Mid, high[2],
                                   b[2], strength, separate, &oh, &op),
              -1);
    return TestImage::Adopt(oh, op);
  };
  TestImage first = make(bias);
  if (neutral) {
    ++paths.neutral;
    return first;
  }
  // The white is measured again on the first result.
  White again = ReferenceWhite(first, E, paths);
  const double q2 = Quotient(again);
  // A second quotient of -1 or up to 0.03 counts as balanced enough and keeps the first result.
  if (!(q2 > 0.03)) {
    ++paths.kept;
    return first;
  }
  ++paths.balanced;
  // Example: whites of 250 and 255 give a bias of 505/511.
  const double balanced[3] = {(white.r + again.r) / 511.0, (white.g + again.g) / 511.0,
                              (white.b + again.b) / 511.0};
  return make(balanced);
}

// Pictures that take the different paths: flat, dull, casts, clipped ends,
// a wide histogram with a low middle.
TestImage Picture(int kind, int32_t w, int32_t h, std::mt19937& rng) {
  // Kind 0 is uniform noise, 1 to 4 follow the notes in the switch, and any other kind is the
  // default case.
  TestImage img(w, h);
  std::uniform_real_distribution<double> u(0, 1);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      auto level = [&](double lo, double hi, double power) {
        // A power above 1 crowds values toward lo, and 0.5 crowds them toward hi.
        return uint8_t(std::clamp(lo + (hi - lo) * std::pow(u(rng), power), 0.0, 255.0));
      };
      Bgr p;
      switch (kind) {
        case 0:
          p = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
          break;
        case 1:
          p.r = p.g = p.b = level(60, 140, 1);
          break;  // dull grey
        case 2:
          p = {level(0, 120, 1), level(20, 200, 1), level(40, 255, 1)};
          break;  // warm cast
        case 3:
          p = {level(0, 255, 3), level(0, 255, 3), level(0, 255, 3)};
          break;   // dark
        case 4: {  // blown highlights and crushed shadows
          // A quarter of pixels are 255, a quarter of the rest 0, and the remainder uniform; the
          // middle channel is always v/2+60, so it never clips.
          const uint8_t v = rng() % 4 == 0 ? 255 : rng() % 4 == 0 ? 0 : level(0, 255, 1);
          p = {v, uint8_t(v / 2 + 60), v};
          break;
        }
        default:
          p = {level(150, 255, 0.5), level(120, 230, 0.5), level(110, 200, 0.5)};  // bright, cool
      }
      img.set(x, y, p);
    }
  return img;
}

TEST(AutoColorAdjBits, MatchesTheReferenceOnManyKindsOfPicture) {
  // A fixed seed keeps the pictures, and so the branches reached, the same on every run.
  std::mt19937 rng(51);
  const std::pair<int32_t, int32_t> sizes[] = {{1, 1}, {3, 5}, {17, 13}, {64, 48}, {101, 77}};
  int cases = 0;
  Paths paths;
  for (int kind = 0; kind < 6; ++kind)
    for (auto [w, h] : sizes)
      for (int32_t cf : {0, 10, 100, 700}) {
        TestImage in = Picture(kind, w, h, rng);
        // Strength cycles through 33, 66 and 100, and separate alternates.
        const int32_t strength = (cases % 3 + 1) * 33 + (cases % 3 == 2);
        const int32_t separate = cases % 2;
        void *oh, *op;
        ASSERT_EQ(AutoColorAdjBits(in.header(), in.pixels(), strength, separate, cf, &oh, &op), -1);
        TestImage out = TestImage::Adopt(oh, op);
        TestImage want = ReferenceAuto(in, strength, separate, cf, paths);
        ASSERT_EQ(Compare(out, want).over, 0)
            << "kind " << kind << " " << w << "x" << h << " cf " << cf;
        ++cases;
      }
  // Across the 120 cases (6 kinds, 5 sizes, 4 clip fractions), each branch must be reached at
  // least once.
  EXPECT_GT(paths.neutral, 0);
  EXPECT_GT(paths.balanced, 0);
  EXPECT_GT(paths.kept, 0);
  EXPECT_GT(paths.lowered, 0);
}

struct MiddleCase {
  std::vector<std::pair<int, int64_t>> bins;  // level, count
  int64_t target;
  int32_t middle;
};

TEST(HistogramWalk, MiddleTakesTheLevelBelowOnlyWhenStrictlyCloser) {
  const MiddleCase cases[] = {
      {{{10, 1}, {20, 2}, {30, 1}}, 2, 20},  // 1 below, 1 above: a tie stays
      {{{10, 3}, {20, 3}}, 4, 19},           // 3 is closer to 4 than 6 is
      {{{10, 1}, {20, 3}}, 3, 20},           // 4 is closer to 3 than 1 is
      {{{0, 5}}, 2, 0},                      // nothing below level 0
      {{{7, 4}}, 0, 0},                      // a target of 0 is reached at once
  };
  for (const MiddleCase& c : cases) {
    adjust::Histogram h;
    for (auto [level, n] : c.bins) h.count[size_t(level)] = n;
    // Each case checks Middle against the walk's closer-level rule.
    EXPECT_EQ(h.Middle(c.target), c.middle) << c.target;
  }
  adjust::Histogram h;
  h.count[40] = 3;
  // Reach is expected to give the first level whose running count reaches the target, and 255 when
  // the total, here 3, falls short.
  EXPECT_EQ(h.Reach(1), 40);
  EXPECT_EQ(h.Reach(3), 40);
  EXPECT_EQ(h.Reach(4), 255);
}

TEST(AutoColorAdjBits, FlatGreyTakesTheNeutralPath) {
  TestImage in(20, 10);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 20; ++x) in.set(x, y, {90, 90, 90});
  void *oh, *op;
  // 200 pixels at cf 10 give E=0; one neutral pass is expected.
  ASSERT_EQ(AutoColorAdjBits(in.header(), in.pixels(), 100, 0, 10, &oh, &op), -1);
  TestImage out = TestImage::Adopt(oh, op);
  Paths paths;
  EXPECT_EQ(Compare(out, ReferenceAuto(in, 100, 0, 10, paths)).over, 0);
  EXPECT_EQ(paths.neutral, 1);
}

// A flat picture has one level per channel, so no range to stretch: it keeps
// its colour whatever the strength, rather than turning cyan.
TEST(AutoColorAdjBits, FlatPicturesKeepTheirColour) {
  struct {
    Bgr colour;
    int32_t strength, separate;
  } cases[] = {{{131, 131, 131}, 33, 0}, {{131, 131, 131}, 100, 0}, {{0, 0, 0}, 100, 0},
               {{1, 1, 1}, 100, 1},      {{254, 254, 254}, 100, 0}, {{255, 255, 255}, 100, 0},
               {{90, 90, 90}, 60, 1},    {{50, 100, 200}, 100, 1},  {{200, 30, 120}, 100, 1}};
  // Each colour must come back unchanged at both clip fractions.
  for (const auto& c : cases) {
    TestImage in(16, 9);
    for (int32_t y = 0; y < 9; ++y)
      for (int32_t x = 0; x < 16; ++x) in.set(x, y, c.colour);
    for (const int32_t cf : {0, 10}) {
      void *oh, *op;
      ASSERT_EQ(AutoColorAdjBits(in.header(), in.pixels(), c.strength, c.separate, cf, &oh, &op),
                -1);
      TestImage out = TestImage::Adopt(oh, op);
      EXPECT_EQ(Compare(out, in).over, 0)
          << int(c.colour.r) << "," << int(c.colour.g) << "," << int(c.colour.b) << " strength "
          << c.strength << " clip " << cf << ": " << int(out.at(0, 0).r) << ","
          << int(out.at(0, 0).g) << "," << int(out.at(0, 0).b);
    }
  }
}

TEST(AutoColorAdjBits, ClipFractionZeroStretchesTheOccupiedRange) {
  // Levels 50..200 in every channel, spread evenly: the ends become 0 and 255.
  TestImage in(151, 3);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 151; ++x)
      in.set(x, y, {uint8_t(50 + x), uint8_t(50 + x), uint8_t(50 + x)});
  void *oh, *op;
  // With E=0 the lowest level is 50 and the highest 200, neither end is moved for dullness or
  // spikes, and the range is stretched fully.
  ASSERT_EQ(AutoColorAdjBits(in.header(), in.pixels(), 100, 1, 0, &oh, &op), -1);
  TestImage out = TestImage::Adopt(oh, op);
  EXPECT_EQ(out.at(0, 0), (Bgr{0, 0, 0}));
  EXPECT_EQ(out.at(150, 0).g, 255);
  EXPECT_EQ(out.at(150, 0).b, 255);
}

// Clip fractions outside 0..10000 are refused with 0.
TEST(AutoColorAdjBits, RefusesBadClipFractions) {
  TestImage in = TestImage::Random(4, 4, 1);
  void *oh, *op;
  EXPECT_EQ(AutoColorAdjBits(in.header(), in.pixels(), 100, 0, -1, &oh, &op), 0);
  EXPECT_EQ(AutoColorAdjBits(in.header(), in.pixels(), 100, 0, 10001, &oh, &op), 0);
}

}  // namespace
}  // namespace zanto::testing
