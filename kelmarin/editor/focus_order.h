// The order in which Tab and Shift+Tab go round the main window's child
// windows, each entered and left through its two hidden focus traps.
#pragma once

#include <array>
#include <cstddef>

namespace kelmarin {

enum class FocusStop {
  Toolbar,
  Selector,    // the tool selector's list (its button style takes no focus)
  ToolWindow,  // the current tool window
  Navigator,
  Picture,
  BatchSettings,  // batch mode: the batch form in place of the tool window
  FileList,
};
inline constexpr int kFocusStopCount = 7;

struct FocusShape {
  bool batch = false;         // batch mode: toolbar, batch form, file list
  bool selector_list = true;  // the selector shows its list
  // Which windows can take the focus just now (shown and enabled).
  std::array<bool, kFocusStopCount> present{};

  bool Has(FocusStop s) const { return present[static_cast<std::size_t>(s)]; }
};

// The stop after (forward) or before `from` that is present; `from` itself
// when no other stop is. A stop outside the mode's cycle counts as standing
// just before the toolbar.
FocusStop NextFocusStop(FocusStop from, bool forward, const FocusShape& shape);

}  // namespace kelmarin
