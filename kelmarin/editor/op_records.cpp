/*
 * Decides whether the undo history needs a new operation record and writes it. A record holds the
 * current snapshot, the tool number, whether the tool's result was pending and the tool's StOpUndo
 * state. A record is written only when the current one is missing, cannot be read or no longer
 * matches.
 */
#include "op_records.h"

namespace kelmarin {
namespace {

// Tools whose pending result is compared field by field with the record.
bool ComparesItsState(int tool_no) {
  return tool_no == 0 || tool_no == 5 || tool_no == 6 || tool_no == 7 || tool_no == 10;
}

}  // namespace

bool OpRecordDiffers(const UndoStore& store, int tool_no, const ToolWindow& tool) {
  if (store.current_record() == kNoUndoName) return true;
  const std::optional<OpRecord> r = store.ReadRecord(store.current_record());
  if (!r) return true;
  if (r->snapshot != store.current_snapshot() || r->tool != tool_no) return true;
  if (r->pending) return ComparesItsState(tool_no) ? tool.ChkOpUndo(r->state) : true;
  // Against a record with nothing pending, the text tool always differs; other tools differ only
  // when their make button is enabled.
  return tool_no == kTextTool || tool.MakeButtonEnabled();
}

bool SaveOpRecord(UndoStore& store, int tool_no, const ToolWindow& tool, bool loading_record) {
  if (loading_record || !store.enabled() || !OpRecordDiffers(store, tool_no, tool)) return false;
  OpRecord record;
  record.snapshot = store.current_snapshot();
  record.tool = tool_no;
  record.pending = tool_no == kTextTool ? tool.TextPending() : tool.MakeButtonEnabled();
  record.state = tool.StOpUndo();
  return store.WriteRecord(record);
}

}  // namespace kelmarin
