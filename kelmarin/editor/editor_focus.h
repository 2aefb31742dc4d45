// The editor's windows in the focus cycle: which window stands for each
// stop, and where each is entered.
#pragma once

#include <memory>

#include "focus_cycle.h"

namespace kelmarin {

class Editor;

// The cycle over the editor's windows; the windows that come later (tool
// panels, the batch windows, a new selector) get their traps as they
// arrive in the main window's area.
std::unique_ptr<FocusCycle> MakeEditorFocusCycle(Editor& editor);

}  // namespace kelmarin
