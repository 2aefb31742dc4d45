/*
 * Decides, tick by tick, what the toolbar tip does. TipSchedule is handed the item under the mouse
 * (an id and its tip text) and answers Show, Keep or Hide. Hidden tells it the tip was hidden
 * between ticks. TipGeometry places the tip below the mouse, wider than its label.
 */
#include "editor/tip_schedule.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelmarin {
namespace {

// Ticks with the items under the mouse (0: none; kGone: the mouse went onto
// the tip, which hid it, between ticks) and the acts they must give.
constexpr int kGone = -1;

// Each case runs a fresh schedule. A kGone entry calls Hidden and yields no act, so a case may
// have fewer acts than items.
TEST(TipSchedule, TickSequences) {
  using T = TipAct;
  struct Case {
    const char* what;
    std::vector<int> items;
    std::vector<TipAct> acts;
  };
  const std::vector<TipAct> ten_then_gone = {T::Show, T::Keep, T::Keep, T::Keep, T::Keep,
                                             T::Keep, T::Keep, T::Keep, T::Keep, T::Keep,
                                             T::Hide, T::Hide, T::Hide};
  // Once ten ticks have passed, or the tip has been hidden, it stays hidden for as long as the
  // mouse stays on the same item. Leaving the item and coming back shows it again.
  const Case cases[] = {
      {"kept for ten ticks, then gone for good", std::vector<int>(13, 1), ten_then_gone},
      {"nothing under the mouse", {0, 0}, {T::Hide, T::Hide}},
      {"another item shows at once",
       {1, 1, 2, 2, 1},
       {T::Show, T::Keep, T::Show, T::Keep, T::Show}},
      {"leaving and coming back shows it again", {1, 0, 1}, {T::Show, T::Hide, T::Show}},
      {"after its time, leaving brings it back",
       {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1},
       {T::Show, T::Keep, T::Keep, T::Keep, T::Keep, T::Keep, T::Keep, T::Keep, T::Keep, T::Keep,
        T::Hide, T::Hide, T::Show}},
      {"hidden by the mouse on it: not back while on the item",
       {1, kGone, 1, 1, 0, 1},
       {T::Show, T::Hide, T::Hide, T::Hide, T::Show}},
  };
  for (const Case& c : cases) {
    TipSchedule schedule;
    std::vector<TipAct> got;
    for (int item : c.items) {
      if (item == kGone) {
        schedule.Hidden();
        continue;
      }
      // Item 0 stands for nothing under the mouse and goes with an empty tip text.
      got.push_back(
          schedule.Tick({std::uintptr_t(item), item ? QStringLiteral("tip") : QString()}));
    }
    EXPECT_EQ(got, c.acts) << c.what;
  }
}

// At 15 twips a pixel, 325 twips is about 21.7, which gives the 22 added to y. 240 twips is 16, so
// a 50 by 14 label gives a tip 66 wide and 4 higher than the label.
TEST(TipSchedule, PlacedBelowTheMouseWiderThanItsLabel) {
  // 325 twips lower (21.7 pixels), 240 twips (16 pixels) wider.
  EXPECT_EQ(TipGeometry({100, 200}, {50, 14}), QRect(100, 222, 66, 18));
  // The mouse position is not held to the screen: a negative x stays as it is.
  EXPECT_EQ(TipGeometry({-30, 0}, {0, 0}).topLeft(), QPoint(-30, 22));
}

}  // namespace
}  // namespace kelmarin
