#include "focus_order.h"

#include <algorithm>
#include <vector>

namespace kelmarin {
namespace {

std::vector<FocusStop> Cycle(const FocusShape& shape) {
  using S = FocusStop;
  if (shape.batch) return {S::Toolbar, S::BatchSettings, S::FileList};
  // The button-style selector is passed by: the toolbar leads straight to
  // the tool window.
  if (!shape.selector_list) return {S::Toolbar, S::ToolWindow, S::Navigator, S::Picture};
  return {S::Toolbar, S::Selector, S::ToolWindow, S::Navigator, S::Picture};
}

}  // namespace

FocusStop NextFocusStop(FocusStop from, bool forward, const FocusShape& shape) {
  const std::vector<FocusStop> cycle = Cycle(shape);
  const int n = int(cycle.size());
  const auto found = std::find(cycle.begin(), cycle.end(), from);
  // A stray stop sits between the last stop and the toolbar.
  int at = found != cycle.end() ? int(found - cycle.begin()) : forward ? n - 1 : 0;
  for (int step = 0; step < n; ++step) {
    at = (at + (forward ? 1 : n - 1)) % n;
    if (cycle[size_t(at)] == from) break;
    if (shape.Has(cycle[size_t(at)])) return cycle[size_t(at)];
  }
  return from;
}

}  // namespace kelmarin
