/*
 * Tests three placement functions against hand-worked numbers. PlaceMainWindow turns stored keys,
 * with sizes and positions in twips, into a normal rectangle and a maximised flag; a parameterised
 * suite runs one case per edge. ArrangeEditorWindows and ArrangeBatchWindows lay out child windows
 * inside a client area. Table-driven loops compare each rectangle they return with a worked one
 * and name the failing case by its label.
 */
#include "editor/window_placement.h"

#include <gtest/gtest.h>

namespace kelmarin {
namespace {

// At 15 twips a pixel, so 9000 x 6000 twips is 600 x 400 pixels.
const QRect kScreen(0, 0, 1000, 800);  // 15000 x 12000 twips

struct PlacementCase {
  const char* what;
  // In the cases below the last four keys act as width, height, left and top in twips; a first key
  // of 1 gives the default size unmaximised even with a second key of 2, and a second key of 2
  // alone marks maximised.
  StoredPlacement stored;
  QRect expected;
  bool maximised;
};

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, FromStoredKeys) {
  const PlacementCase& c = GetParam();
  const StartPlacement got = PlaceMainWindow(c.stored, kScreen);
  EXPECT_EQ(got.normal, c.expected) << c.what;
  EXPECT_EQ(got.maximised, c.maximised) << c.what;
}

// A size of -1, or a side of 99 twips, gives the default of 80 % centred, 800 x 640 at (100, 80),
// as does maximised. A left past 13500 or a top past 10800 twips, which is 90 % of the screen,
// centres the window on both axes; exactly 90 % stays. Sizes beyond the screen, even the int
// maximum, are held to 1000 x 800, and negative positions are pulled to 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, PlacementTest,
    ::testing::Values(
        PlacementCase{"first start", {0, 0, -1, -1, 15001, 12001}, {100, 80, 800, 640}, false},
        PlacementCase{"fixed size wins", {1, 2, 9000, 6000, 150, 150}, {100, 80, 800, 640}, false},
        PlacementCase{"maximised", {0, 2, 9000, 6000, 150, 150}, {100, 80, 800, 640}, true},
        PlacementCase{"stored", {0, 0, 9000, 6000, 1500, 3000}, {100, 200, 600, 400}, false},
        PlacementCase{
            "at 90 % stays", {0, 0, 9000, 6000, 13500, 10800}, {900, 720, 600, 400}, false},
        PlacementCase{
            "beyond 90 % centres", {0, 0, 9000, 6000, 13501, 0}, {200, 200, 600, 400}, false},
        PlacementCase{
            "beyond 90 % down", {0, 0, 9000, 6000, 0, 10801}, {200, 200, 600, 400}, false},
        PlacementCase{"narrow restores 80 %", {0, 0, 99, 6000, 0, 0}, {100, 80, 800, 640}, false},
        PlacementCase{"low restores 80 %", {0, 0, 9000, 99, 0, 0}, {100, 80, 800, 640}, false},
        PlacementCase{"absurd size held to the screen",
                      {0, 0, 2147483647, 2147483647, 0, 0},
                      {0, 0, 1000, 800},
                      false},
        PlacementCase{"screen size exactly", {0, 0, 15000, 12000, 0, 0}, {0, 0, 1000, 800}, false},
        PlacementCase{"one pixel wider", {0, 0, 15015, 6000, 150, 150}, {10, 10, 1000, 400}, false},
        PlacementCase{
            "wide and centred", {0, 0, 30000, 6000, 15001, 0}, {0, 200, 1000, 400}, false},
        PlacementCase{"left of and above the screen",
                      {0, 0, 9000, 6000, -480000, -150},
                      {0, 0, 600, 400},
                      false}));

// The editor's column, worked out by hand from the twips rules: at least
// 4700 x 1024 twips (313 x 68 pixels) or nothing moves; the column at least
// 300 wide; the navigator 100 twips (6 pixels) below the panel, taking the
// rest when more than 2000 twips (133 pixels) are left, else its own height
// of at least 220.
struct EditorCase {
  const char* what;
  EditorWindowSizes sizes;
  // Empty when the area is below 313 x 68 and nothing is placed.
  std::optional<EditorWindowPlaces> expected;
};

TEST(ArrangeEditorWindows, TwipsRules) {
  // Sizes read as the inner area, the resize panel's size, the selector's height, the tool panel's
  // height when it is in charge, and the navigator's own height. The rest is measured from the
  // bottom of the panel in charge: 374 - 240 = 134 is above 133, so the navigator gets 374 - 246 =
  // 128. At 373 the rest is 133, and the navigator gets its own height raised to 220, less the
  // 6-pixel gap: 214, or 244 from 250.
  const EditorCase cases[] = {
      {"too narrow", {{312, 600}, {280, 200}, 40, std::nullopt, 100}, std::nullopt},
      {"too low", {{800, 67}, {280, 200}, 40, std::nullopt, 100}, std::nullopt},
      {"smallest",
       {{313, 68}, {280, 20}, 10, std::nullopt, 100},
       EditorWindowPlaces{{13, 0, 300, 10},
                          {13, 10, 300, 20},
                          {13, 10, 300, 20},
                          {13, 36, 300, 214},
                          {0, 0, 13, 68}}},
      {"navigator takes the rest",
       {{1000, 600}, {280, 200}, 40, std::nullopt, 100},
       EditorWindowPlaces{{700, 0, 300, 40},
                          {700, 40, 300, 200},
                          {700, 40, 300, 200},
                          {700, 246, 300, 354},
                          {0, 0, 700, 600}}},
      {"rest of 134 is taken",
       {{1000, 374}, {280, 200}, 40, std::nullopt, 100},
       EditorWindowPlaces{{700, 0, 300, 40},
                          {700, 40, 300, 200},
                          {700, 40, 300, 200},
                          {700, 246, 300, 128},
                          {0, 0, 700, 374}}},
      {"rest of 133 is not",
       {{1000, 373}, {280, 200}, 40, std::nullopt, 100},
       EditorWindowPlaces{{700, 0, 300, 40},
                          {700, 40, 300, 200},
                          {700, 40, 300, 200},
                          {700, 246, 300, 214},
                          {0, 0, 700, 373}}},
      {"a tall navigator keeps its height",
       {{1000, 373}, {280, 200}, 40, std::nullopt, 250},
       EditorWindowPlaces{{700, 0, 300, 40},
                          {700, 40, 300, 200},
                          {700, 40, 300, 200},
                          {700, 246, 300, 244},
                          {0, 0, 700, 373}}},
      {"a wide panel widens the column",
       {{1000, 600}, {340, 200}, 40, std::nullopt, 100},
       EditorWindowPlaces{{660, 0, 340, 40},
                          {660, 40, 340, 200},
                          {660, 40, 340, 200},
                          {660, 246, 340, 354},
                          {0, 0, 660, 600}}},
      {"the tool panel in charge sets the navigator's top",
       {{1000, 600}, {280, 200}, 40, 300, 100},
       EditorWindowPlaces{{700, 0, 300, 40},
                          {700, 40, 300, 200},
                          {700, 40, 300, 300},
                          {700, 346, 300, 254},
                          {0, 0, 700, 600}}},
      {"a column wider than the area",
       {{320, 600}, {400, 200}, 40, std::nullopt, 100},
       EditorWindowPlaces{{0, 0, 400, 40},
                          {0, 40, 400, 200},
                          {0, 40, 400, 200},
                          {0, 246, 400, 354},
                          {0, 0, 1, 600}}},
  };
  // Each window is compared on its own, so a failure names the one that is off.
  for (const EditorCase& c : cases) {
    const std::optional<EditorWindowPlaces> got = ArrangeEditorWindows(c.sizes);
    // ASSERT ends the test when only one side has a value, so the dereferences below run only when
    // both do.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
    if (!got) continue;
    EXPECT_EQ(got->selector, c.expected->selector) << c.what;
    EXPECT_EQ(got->resize_panel, c.expected->resize_panel) << c.what;
    EXPECT_EQ(got->tool_panel, c.expected->tool_panel) << c.what;
    EXPECT_EQ(got->navigator, c.expected->navigator) << c.what;
    EXPECT_EQ(got->picture, c.expected->picture) << c.what;
  }
}

// The batch form at the right, whole height once the area is above 5805
// twips (387 pixels); the list 64 twips (4 pixels) from it, never narrower
// than its minimum.
TEST(ArrangeBatchWindows, TwipsRules) {
  struct Case {
    const char* what;
    QSize inner;
    std::optional<QSize> form;
    QRect expected_form, expected_list;
  };
  // A 300-wide form in 900 leaves 600 - 4 = 596 for the list. At 388 high the form takes the whole
  // height; at 387 it keeps its 350. At 400 wide the form stays at the right edge, starting at
  // 100, and the list keeps its minimum of 120.
  const Case cases[] = {
      {"no form", {900, 500}, std::nullopt, {}, {0, 0, 900, 500}},
      {"tall area", {900, 388}, QSize(300, 350), {600, 0, 300, 388}, {0, 0, 596, 388}},
      {"387 keeps the form's height",
       {900, 387},
       QSize(300, 350),
       {600, 0, 300, 350},
       {0, 0, 596, 387}},
      {"the list's minimum", {400, 500}, QSize(300, 350), {100, 0, 300, 500}, {0, 0, 120, 500}},
  };
  for (const Case& c : cases) {
    // 120 is the list's minimum width.
    const BatchWindowPlaces got = ArrangeBatchWindows(c.inner, c.form, 120);
    // Without a form only the list is checked, and it fills the area.
    if (c.form) EXPECT_EQ(got.form, c.expected_form) << c.what;
    EXPECT_EQ(got.list, c.expected_list) << c.what;
  }
}

}  // namespace
}  // namespace kelmarin
