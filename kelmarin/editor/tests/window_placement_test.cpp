#include "editor/window_placement.h"

#include <gtest/gtest.h>

namespace kelmarin {
namespace {

const QRect kScreen(0, 0, 1000, 800);  // 15000 x 12000 twips

struct PlacementCase {
  const char* what;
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

INSTANTIATE_TEST_SUITE_P(
    Keys, PlacementTest,
    ::testing::Values(
        PlacementCase{"first start", {0, 0, -1, -1, 15001, 12001}, {100, 80, 800, 640}, false},
        PlacementCase{"fixed size wins", {1, 2, 9000, 6000, 150, 150}, {100, 80, 800, 640}, false},
        PlacementCase{"maximised", {0, 2, 9000, 6000, 150, 150}, {100, 80, 800, 640}, true},
        PlacementCase{"stored", {0, 0, 9000, 6000, 1500, 3000}, {100, 200, 600, 400}, false},
        PlacementCase{"at 90 % stays", {0, 0, 9000, 6000, 13500, 10800}, {900, 720, 600, 400}, false},
        PlacementCase{"beyond 90 % centres", {0, 0, 9000, 6000, 13501, 0}, {200, 200, 600, 400}, false},
        PlacementCase{"beyond 90 % down", {0, 0, 9000, 6000, 0, 10801}, {200, 200, 600, 400}, false},
        PlacementCase{"narrow restores 80 %", {0, 0, 99, 6000, 0, 0}, {100, 80, 800, 640}, false},
        PlacementCase{"low restores 80 %", {0, 0, 9000, 99, 0, 0}, {100, 80, 800, 640}, false},
        PlacementCase{"absurd size held to the screen", {0, 0, 2147483647, 2147483647, 0, 0}, {0, 0, 1000, 800}, false},
        PlacementCase{"screen size exactly", {0, 0, 15000, 12000, 0, 0}, {0, 0, 1000, 800}, false},
        PlacementCase{"one pixel wider", {0, 0, 15015, 6000, 150, 150}, {10, 10, 1000, 400}, false},
        PlacementCase{"wide and centred", {0, 0, 30000, 6000, 15001, 0}, {0, 200, 1000, 400}, false},
        PlacementCase{"left of and above the screen", {0, 0, 9000, 6000, -480000, -150}, {0, 0, 600, 400}, false}));

}  // namespace
}  // namespace kelmarin
