/*
 * Checks NextFocusStop, which chooses the stop that gets focus next from the current stop, a
 * direction and a FocusShape. The shape says whether batch mode is on, whether the selector is a
 * list, and which stops are present. Shape builds that description, and Walk feeds each result
 * back in as the next start, so each case lists the stops visited in turn. Several cases start
 * from a stop that is not present, to show where focus goes from a window that is not part of the
 * current cycle.
 */
#include "editor/focus_order.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelmarin {
namespace {

using S = FocusStop;

FocusShape Shape(bool batch, bool list, std::initializer_list<S> present) {
  FocusShape shape;
  shape.batch = batch;
  shape.selector_list = list;
  // The array is indexed by the stop's enumerator value; only the listed stops are marked present.
  for (S s : present) shape.present[size_t(s)] = true;
  return shape;
}

// The stops visited from `from`, `steps` times in one direction.
std::vector<S> Walk(S from, bool forward, const FocusShape& shape, int steps) {
  std::vector<S> out;
  // From is reassigned to each result, so the walk continues from the stop just reached rather
  // than restarting.
  for (int i = 0; i < steps; ++i) out.push_back(from = NextFocusStop(from, forward, shape));
  return out;
}

TEST(FocusOrder, CyclesInEachMode) {
  const auto editing = {S::Toolbar, S::Selector, S::ToolWindow, S::Navigator, S::Picture};
  struct Case {
    const char* what;
    FocusShape shape;
    S from;
    bool forward;
    std::vector<S> want;
  };
  // Most walks are long enough to come back to the starting stop, which shows that the cycle
  // closes. The last three cases start outside the cycle and check only the first stop reached.
  const Case cases[] = {
      {"editing, forward",
       Shape(false, true, editing),
       S::Toolbar,
       true,
       {S::Selector, S::ToolWindow, S::Navigator, S::Picture, S::Toolbar}},
      {"editing, backward",
       Shape(false, true, editing),
       S::Toolbar,
       false,
       {S::Picture, S::Navigator, S::ToolWindow, S::Selector, S::Toolbar}},
      {"button selector: the toolbar leads to the tool window",
       Shape(false, false, editing),
       S::Toolbar,
       true,
       {S::ToolWindow, S::Navigator, S::Picture, S::Toolbar}},
      {"button selector, backward",
       Shape(false, false, editing),
       S::ToolWindow,
       false,
       {S::Toolbar, S::Picture}},
      {"batch: the batch form after the toolbar, the list before it",
       Shape(true, true, {S::Toolbar, S::BatchSettings, S::FileList}),
       S::Toolbar,
       true,
       {S::BatchSettings, S::FileList, S::Toolbar}},
      {"batch, backward",
       Shape(true, true, {S::Toolbar, S::BatchSettings, S::FileList}),
       S::Toolbar,
       false,
       {S::FileList, S::BatchSettings, S::Toolbar}},
      {"batch run: the list hidden, the form disabled",
       Shape(true, true, {S::Toolbar}),
       S::Toolbar,
       true,
       {S::Toolbar}},
      {"nothing open: the toolbar alone",
       Shape(false, true, {S::Toolbar}),
       S::Toolbar,
       false,
       {S::Toolbar}},
      {"a missing window is passed by",
       Shape(false, true, {S::Toolbar, S::Selector, S::Navigator}),
       S::Selector,
       true,
       {S::Navigator, S::Toolbar, S::Selector}},
      {"an editing window in batch mode goes on at the toolbar",
       Shape(true, true, {S::Toolbar, S::BatchSettings, S::FileList}),
       S::Picture,
       true,
       {S::Toolbar}},
      {"... or back at the file list",
       Shape(true, true, {S::Toolbar, S::BatchSettings, S::FileList}),
       S::Navigator,
       false,
       {S::FileList}},
      {"the window left need not be present",
       Shape(false, true, {S::Toolbar, S::Picture}),
       S::ToolWindow,
       true,
       {S::Picture, S::Toolbar}},
  };
  // The walk takes exactly as many steps as there are expected stops, and the case's description
  // is printed on failure.
  for (const Case& c : cases)
    EXPECT_EQ(Walk(c.from, c.forward, c.shape, int(c.want.size())), c.want) << c.what;
}

}  // namespace
}  // namespace kelmarin
