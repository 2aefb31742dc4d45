/*
 * Checks GetAtoSize against hand-computed sizes for each sizing rule, for quarter and half turns,
 * and for every small-picture choice, and checks that SetUpValueControls keeps stored values
 * within the sliders. Each parameterised case carries the rule's inputs, the expected outcome and
 * Sizes, and whether the small-picture policy must be asked. The test records whether the callback
 * ran and compares sizes only when the outcome is Go. Separate tests show that rule 12 and an
 * empty picture return without asking the policy.
 */
#include "batch/size_rules.h"

#include <gtest/gtest.h>

#include "batch/settings.h"
#include "temp_folder.h"

namespace kelmarin {
namespace {

struct RuleCase {
  const char* name;
  // The rule number picks the sizing rule. v1 and v2 are the entered values, mx and my are the
  // picture's size, and rotation counts quarter turns: in the cases, 1 and 3 swap the sides the
  // rule sees and 2 does not.
  int rule;
  int32_t v1, v2, mx, my;
  int rotation;
  SmallChoice choice;  // used only when the picture is small
  SizeOutcome outcome;
  Sizes expected;     // Moto, Ato, canvas, offset
  bool asks = false;  // whether the small-picture policy must be asked
};

// The values are positional in Sizes' member order: the picture's own size, the scaled size, the
// canvas size, then the offset of the scaled picture on the canvas.
Sizes S(int32_t mx, int32_t my, int32_t ax, int32_t ay, int32_t xf, int32_t yf, int32_t xo,
        int32_t yo) {
  return {mx, my, ax, ay, xf, yf, xo, yo};
}

class SizeRule : public ::testing::TestWithParam<RuleCase> {};

// The lambda stands in for the small-picture policy. It notes that it was called and returns the
// case's choice, so cases with asks false also prove that the policy was never consulted.
TEST_P(SizeRule, GivesHandComputedSizes) {
  const RuleCase& c = GetParam();
  bool asked = false;
  Sizes got;
  SizeOutcome outcome = GetAtoSize(
      c.rule, c.v1, c.v2, c.mx, c.my, c.rotation,
      [&](const Sizes&) {
        asked = true;
        return c.choice;
      },
      got);
  EXPECT_EQ(asked, c.asks);
  ASSERT_EQ(outcome, c.outcome);
  // Skip and Stop cases carry an empty expected Sizes, so sizes are compared only for Go.
  if (outcome != SizeOutcome::Go) return;
  const Sizes& e = c.expected;
  EXPECT_EQ(got, e) << "got " << got.scaled_w << "x" << got.scaled_h << " on " << got.canvas_w
                    << "x" << got.canvas_h << " at " << got.offset_x << "," << got.offset_y;
}

constexpr auto kGo = SizeOutcome::Go;
// For cases where the policy is never asked, the choice given has no effect.
constexpr auto kAny = SmallChoice::Enlarge;

// Worked numbers for the cases. For height 100 of 640 x 480, 640 * 100 / 480 = 133.3, which gives
// 133. In fit_with_margins, 300 x 300 scales to 200 x 200 in a 400 x 200 canvas at x (400 - 200) /
// 2 = 100. In small_margins, width 800 for a 640-wide picture gives a 1.25 factor and an 800 x 600
// canvas, with the picture kept at offset 80, 60.
INSTANTIATE_TEST_SUITE_P(
    Rules, SizeRule,
    ::testing::Values(
        // Halves round to even: 50.5 -> 50, 37.5 -> 38.
        RuleCase{"percent_halves", 0, 50, 0, 101, 75, 0, kAny, kGo,
                 S(101, 75, 50, 38, 50, 38, 0, 0)},
        RuleCase{"width", 1, 320, 0, 640, 480, 0, kAny, kGo, S(640, 480, 320, 240, 320, 240, 0, 0)},
        RuleCase{"height", 2, 100, 0, 640, 480, 0, kAny, kGo,
                 S(640, 480, 133, 100, 133, 100, 0, 0)},
        RuleCase{"longer_square_uses_height", 3, 200, 0, 300, 300, 0, kAny, kGo,
                 S(300, 300, 200, 200, 200, 200, 0, 0)},
        RuleCase{"longer_landscape", 3, 200, 0, 400, 300, 0, kAny, kGo,
                 S(400, 300, 200, 150, 200, 150, 0, 0)},
        RuleCase{"shorter", 4, 150, 0, 400, 300, 0, kAny, kGo,
                 S(400, 300, 200, 150, 200, 150, 0, 0)},
        RuleCase{"fit", 5, 200, 200, 400, 300, 0, kAny, kGo, S(400, 300, 200, 150, 200, 150, 0, 0)},
        RuleCase{"fit_tall", 5, 200, 200, 300, 400, 0, kAny, kGo,
                 S(300, 400, 150, 200, 150, 200, 0, 0)},
        RuleCase{"fit_with_margins", 6, 400, 200, 300, 300, 0, kAny, kGo,
                 S(300, 300, 200, 200, 400, 200, 100, 0)},
        RuleCase{"forced", 7, 123, 45, 400, 300, 0, kAny, kGo, S(400, 300, 123, 45, 123, 45, 0, 0)},
        RuleCase{"area", 8, 100, 0, 400, 100, 0, kAny, kGo, S(400, 100, 200, 50, 200, 50, 0, 0)},
        // The shorter side becomes V; round(-16.5) = -16.
        RuleCase{"square_cut", 9, 100, 0, 400, 300, 0, kAny, kGo,
                 S(400, 300, 133, 100, 100, 100, -16, 0)},
        RuleCase{"square_cut_tall", 9, 100, 0, 300, 400, 0, kAny, kGo,
                 S(300, 400, 100, 133, 100, 100, 0, -16)},
        // u = 2/3: 266.67 -> 267; round(-33.5) = -34.
        RuleCase{"cut", 10, 200, 200, 400, 300, 0, kAny, kGo,
                 S(400, 300, 267, 200, 200, 200, -34, 0)},
        RuleCase{"cover", 11, 200, 200, 400, 300, 0, kAny, kGo,
                 S(400, 300, 267, 200, 267, 200, 0, 0)},
        // The rule sees 300 x 400; the resize makes 200 x 150 before the turn.
        RuleCase{"quarter_turn", 1, 150, 0, 400, 300, 1, kAny, kGo,
                 S(400, 300, 200, 150, 200, 150, 0, 0)},
        RuleCase{"quarter_turn_left_cut", 9, 100, 0, 400, 300, 3, kAny, kGo,
                 S(400, 300, 133, 100, 100, 100, -16, 0)},
        RuleCase{"half_turn_is_not_swapped", 1, 150, 0, 400, 300, 2, kAny, kGo,
                 S(400, 300, 150, 112, 150, 112, 0, 0)},
        // Small pictures: the policy decides.
        RuleCase{"small_margins", 1, 800, 0, 640, 480, 0, SmallChoice::AddMargins, kGo,
                 S(640, 480, 640, 480, 800, 600, 80, 60), true},
        RuleCase{"small_keep", 1, 800, 0, 640, 480, 0, SmallChoice::KeepSize, kGo,
                 S(640, 480, 640, 480, 640, 480, 0, 0), true},
        RuleCase{"small_enlarge", 1, 800, 0, 640, 480, 0, SmallChoice::Enlarge, kGo,
                 S(640, 480, 800, 600, 800, 600, 0, 0), true},
        RuleCase{
            "small_skip", 1, 800, 0, 640, 480, 0, SmallChoice::Skip, SizeOutcome::Skip, {}, true},
        RuleCase{
            "small_stop", 7, 641, 10, 640, 480, 0, SmallChoice::Stop, SizeOutcome::Stop, {}, true},
        RuleCase{"small_margins_turned", 2, 500, 0, 400, 300, 1, SmallChoice::AddMargins, kGo,
                 S(400, 300, 400, 300, 500, 375, 50, 38), true},
        RuleCase{"equal_is_not_small", 1, 640, 0, 640, 480, 0, SmallChoice::Stop, kGo,
                 S(640, 480, 640, 480, 640, 480, 0, 0)},
        // A picture never shrinks to nothing.
        RuleCase{"tiny_percent", 0, 10, 0, 3, 2, 0, kAny, kGo, S(3, 2, 1, 1, 1, 1, 0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

// The never lambda fails the test if called: neither rule 12 nor a zero-width picture may reach
// the small-picture policy.
TEST(GetAtoSize, MultiSizeRuleAndEmptyPicturesGiveNoSizes) {
  Sizes s;
  auto never = [](const Sizes&) -> SmallChoice {
    ADD_FAILURE() << "asked";
    return SmallChoice::Stop;
  };
  EXPECT_EQ(GetAtoSize(12, 100, 0, 400, 300, 0, never, s), SizeOutcome::Stop);
  EXPECT_EQ(GetAtoSize(0, 100, 0, 0, 300, 0, never, s), SizeOutcome::Skip);
}

// Stored slider values outside the range are brought back into it: 2000 becomes rule 1's maximum
// of 1600, and -5 becomes 1 for rule 0. Rule 12 hides the first control and disables naming.
TEST(ValueControls, ClampToTheSliders) {
  testing::TempFolder dir;
  SettingsStore store(dir.file("s.ini"));
  store.Set(kMainSection, "CV1", "2000");
  store.Set(kMainSection, "CV0", "-5");
  store.Set(kMainSection, "CV52", "0");
  ValueControls one = SetUpValueControls(1, store);
  EXPECT_EQ(one.first_max, 1600);
  EXPECT_EQ(one.first_value, 1600);
  EXPECT_EQ(one.first_label, "ドット数(&V)");
  EXPECT_FALSE(one.second_shown);
  ValueControls pct = SetUpValueControls(0, store);
  EXPECT_EQ(pct.first_max, 200);
  EXPECT_EQ(pct.first_value, 1);
  ValueControls two = SetUpValueControls(10, store);
  EXPECT_TRUE(two.second_shown);
  EXPECT_EQ(two.first_value, 100);
  EXPECT_EQ(two.second_value, 1);
  EXPECT_EQ(two.second_label, "高さ(&Y)");
  ValueControls multi = SetUpValueControls(12, store);
  EXPECT_FALSE(multi.first_shown);
  EXPECT_FALSE(multi.naming_enabled);
}

}  // namespace
}  // namespace kelmarin
