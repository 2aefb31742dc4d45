/*
 * Tests the number rules behind the editor's entry boxes. RoundedNumber turns text into a whole
 * number. NumericRule checks a standalone box and settles its text when the box loses the focus.
 * ScrollPairRule links a box to a scroll bar, either moving the bar or replacing the text.
 */
#include "common/entry_rules.h"

#include <gtest/gtest.h>

namespace kelmarin {
namespace {

// Spaces around the number and exponent notation are accepted, and halves round to the even
// neighbour. Empty text, a lone minus, trailing letters, values beyond int such as 1e300, and nan
// all give no value.
TEST(RoundedNumber, RoundsHalvesToEven) {
  EXPECT_EQ(RoundedNumber(QStringLiteral("2.5")), 2);
  EXPECT_EQ(RoundedNumber(QStringLiteral("3.5")), 4);
  EXPECT_EQ(RoundedNumber(QStringLiteral("-0.5")), 0);
  EXPECT_EQ(RoundedNumber(QStringLiteral(" 12 ")), 12);
  EXPECT_EQ(RoundedNumber(QStringLiteral("1e3")), 1000);
  EXPECT_FALSE(RoundedNumber(QStringLiteral("")));
  EXPECT_FALSE(RoundedNumber(QStringLiteral("-")));
  EXPECT_FALSE(RoundedNumber(QStringLiteral("12px")));
  EXPECT_FALSE(RoundedNumber(QStringLiteral("1e300")));
  EXPECT_FALSE(RoundedNumber(QStringLiteral("nan")));
}

// valid is what Valid should return for the text, and after_focus is the box's text once the focus
// has left.
struct NumericCase {
  const char* text;
  std::optional<int> valid;
  const char* after_focus;
};

class NumericRuleTest : public ::testing::TestWithParam<NumericCase> {};

TEST_P(NumericRuleTest, ChangeAndFocusLoss) {
  // The range is -10..100. The third value, 50, is the text an invalid entry is replaced with on
  // focus loss.
  const NumericRule rule{-10, 100, 50};
  const NumericCase& c = GetParam();
  const QString text = QString::fromUtf8(c.text);
  EXPECT_EQ(rule.Valid(text), c.valid) << c.text;
  EXPECT_EQ(rule.OnFocusLost(text), QString::fromUtf8(c.after_focus)) << c.text;
}

// Valid text stays exactly as typed on focus loss, for example "100.4", while Valid reports the
// rounded value. "100.5" rounds to 100, which is in range, but "101.5" rounds to 102, which is out
// of range and falls back to 50.
INSTANTIATE_TEST_SUITE_P(
    Texts, NumericRuleTest,
    ::testing::Values(NumericCase{"42", 42, "42"}, NumericCase{"100.4", 100, "100.4"},
                      NumericCase{"100.5", 100, "100.5"},  // rounds to even: 100
                      NumericCase{"101.5", std::nullopt, "50"}, NumericCase{"-10", -10, "-10"},
                      NumericCase{"-11", std::nullopt, "50"}, NumericCase{"-", std::nullopt, "50"},
                      NumericCase{"", std::nullopt, "50"}, NumericCase{"abc", std::nullopt, "50"}));

TEST(ScrollPairRule, TextChangesMoveTheBarOrAreReplaced) {
  // The range is 0..200 and the bar stands at 30 in every step below. "120.6" rounds to 121 before
  // the bar moves.
  const ScrollPairRule rule{0, 200};
  // Empty: left alone.
  ScrollPairStep s = rule.OnTextChanged(QStringLiteral(""), 30);
  EXPECT_FALSE(s.replace_text);
  EXPECT_FALSE(s.move_bar);
  // Not a number: the bar's value at once.
  s = rule.OnTextChanged(QStringLiteral("x"), 30);
  EXPECT_EQ(s.replace_text, QStringLiteral("30"));
  // In range: moves the bar.
  s = rule.OnTextChanged(QStringLiteral("120.6"), 30);
  EXPECT_EQ(s.move_bar, 121);
  EXPECT_FALSE(s.replace_text);
  // Out of range: stays in the box without effect while typing...
  s = rule.OnTextChanged(QStringLiteral("250"), 30);
  EXPECT_FALSE(s.replace_text);
  EXPECT_FALSE(s.move_bar);
  // ...and is replaced by the bar's value when the box loses the focus, as an
  // empty text is.
  EXPECT_EQ(rule.OnFocusLost(QStringLiteral("250"), 30).replace_text, QStringLiteral("30"));
  EXPECT_EQ(rule.OnFocusLost(QStringLiteral(""), 30).replace_text, QStringLiteral("30"));
  EXPECT_EQ(rule.OnFocusLost(QStringLiteral("7"), 30).move_bar, 7);
}

TEST(ScrollPairRule, LoneMinusIsLetThroughOnlyWithNegativeRange) {
  // A lone minus could be the start of a valid number only when the range reaches below zero. With
  // a range from 0 it is replaced at once by the bar's value.
  const ScrollPairRule negative{-360, 359}, positive{0, 359};
  EXPECT_FALSE(negative.OnTextChanged(QStringLiteral("-"), 5).replace_text);
  EXPECT_EQ(positive.OnTextChanged(QStringLiteral("-"), 5).replace_text, QStringLiteral("5"));
}

}  // namespace
}  // namespace kelmarin
