// Writing an operation record only when what it would say differs from the
// current one.
#pragma once

#include "tool_window.h"
#include "undo_store.h"

namespace kelmarin {

inline constexpr int kTextTool = 8;

// OpRecordDiffers: whether the current record no longer describes the
// picture on screen and the state of the active tool.
bool OpRecordDiffers(const UndoStore& store, int tool_no, const ToolWindow& tool);

// SaveOpRecord up to the toolbar: a new record when the history is on, no
// record is being restored and the state differs. True when one was written.
bool SaveOpRecord(UndoStore& store, int tool_no, const ToolWindow& tool, bool loading_record);

}  // namespace kelmarin
