/*
 * Runs the editing session: the open picture and its origin, the edited mark, an on-disk history
 * of snapshots and tool records, and the tool window in charge. Apply changes the pixels through
 * the caller's op and then stores a snapshot and a record. Undo and Redo restore a record, loading
 * its snapshot only when it names another picture, and hand the record's state to the tool.
 * restoring_ is set for the length of a restore, and SessionView hears of every change.
 */
#include "edit_session.h"

#include <algorithm>

#include "op_records.h"
#include "questions.h"
#include "tool_table.h"
#include "view_layout.h"

namespace kelmarin {
namespace {

// Until a tool window takes charge, nothing is pending.
class NoTool : public ToolWindow {
 public:
  // Reports nothing pending and does nothing, so the session always has a tool it can call.
  bool MakeButtonEnabled() const override { return false; }
  void SetMakeButtonEnabled(bool) override {}
  void SetCancelButtonEnabled(bool) override {}
  void MakeButton_Click() override {}
  void CancelButton_Click() override {}
  QStringList StOpUndo() const override { return {}; }
  void LdOpUndo(const QStringList&) override {}
  bool ChkOpUndo(const QStringList&) const override { return false; }
};

constexpr int kRotateTool = 5;

}  // namespace

std::optional<QuickResizeTarget> QuickResizeSize(int picture_width, int picture_height, int percent,
                                                 int width, int height) {
  QuickResizeTarget t;
  // A positive percent scales both sides, each at least 1: 50 on 640x480 gives 320x240. Otherwise
  // width and height are taken as given, and a side of zero or less gives nothing.
  t.width = percent > 0 ? std::max(1, Round(percent / 100.0 * picture_width)) : width;
  t.height = percent > 0 ? std::max(1, Round(percent / 100.0 * picture_height)) : height;
  if (t.width <= 0 || t.height <= 0) return std::nullopt;
  // The resize counts as an enlargement when either side grows, even if the other side shrinks.
  t.enlarge = t.width > picture_width || t.height > picture_height;
  return t;
}

EditSession::EditSession(SessionView& view, Dialogs& dialogs, QWidget* dialog_parent)
    : view_(view),
      dialogs_(dialogs),
      dialog_parent_(dialog_parent),
      no_tool_(std::make_unique<NoTool>()) {
  tool_ = no_tool_.get();
}

EditSession::~EditSession() = default;

void EditSession::ClearHistory(const QString& folder, bool enabled) {
  // The store is kept only while its folder and its enabled setting both match; otherwise a new
  // one is made with the current drive-space query.
  if (!history_ || history_->enabled() != enabled || history_->folder() != folder)
    history_ = std::make_unique<UndoStore>(folder, enabled, drive_space_);
  history_->Clear();
}

void EditSession::set_drive_space_query(DriveSpaceQuery query, const QString& folder,
                                        bool enabled) {
  drive_space_ = std::move(query);
  // The store is dropped first, so ClearHistory always makes a new store that uses the new query.
  history_.reset();
  ClearHistory(folder, enabled);
}

void EditSession::Begin(DibImage picture, PictureOrigin origin, const QString& shown_path) {
  picture_ = std::move(picture);
  origin_ = std::move(origin);
  path_ = shown_path;
  SaveSnapshot();
  edited_ = false;
}

void EditSession::RecordOpening() {
  if (history_) SaveOpRecord(*history_, tool_no_, *tool_, false);
}

void EditSession::Close() {
  picture_.Reset();
  path_.clear();
}

void EditSession::SaveSnapshot() {
  if (!history_) return;
  // After steps whose pictures could not be written (no room), the history
  // starts again at the first one that could: no undo leads to a step
  // without its picture.
  const bool had_snapshot = history_->current_snapshot() != kNoUndoName;
  if (history_->SaveSnapshot(picture_) && !had_snapshot) history_->ClearRecords();
}

bool EditSession::Apply(const std::function<bool(DibImage&)>& op, bool whole_picture) {
  // With no picture, or when op fails, nothing is marked, stored or announced.
  if (!picture_ || !op(picture_)) return false;
  // Rotate-tool operations mark the origin as turned, and any operation that is not whole_picture
  // marks it as reshaped.
  if (tool_no_ == kRotateTool) origin_.turned = true;
  if (!whole_picture) origin_.reshaped = true;
  if (history_) {
    // The snapshot is stored first and then the tool's record; restoring_ is passed on so that
    // nothing new is recorded during a restore.
    SaveSnapshot();
    SaveOpRecord(*history_, tool_no_, *tool_, restoring_);
  }
  edited_ = true;
  view_.HistoryChanged();
  view_.PictureChanged();
  return true;
}

void EditSession::LoadSnapshot(const QString& name) {
  // The name on screen is kept so that a failed load can put it back.
  const QString shown = history_->current_snapshot();
  history_->set_current_snapshot(name);
  std::optional<DibImage> loaded = history_->LoadSnapshot();
  // A snapshot that cannot be read keeps the picture shown.
  if (!loaded || !*loaded) {
    history_->set_current_snapshot(shown);
    return;
  }
  // The old pixels live until the view has let go of them.
  DibImage old = std::exchange(picture_, std::move(*loaded));
  view_.PictureChanged();
  view_.PictureSizeChanged();
  // The tool sets its scroll bars again, since the loaded picture may have another size.
  tool_->IniScrollBar(picture_.width(), picture_.height());
}

void EditSession::Restore(const std::optional<OpRecord>& record) {
  // LoadOpRecord: no new record while one is restored.
  restoring_ = true;
  // This is computed before any tool switch or load, against the snapshot currently on screen.
  const bool other_picture = record && record->snapshot != history_->current_snapshot();
  // A record of another tool brings that tool back first.
  if (record && record->tool != tool_no_ && !IsInstantTool(record->tool) &&
      record->tool != kDensityTool)
    view_.SelectTool(record->tool);
  // A record that is not pending cancels the tool's pending result, switches both buttons off,
  // runs the tool's check and then loads the picture. A pending record loads the picture first and
  // then gives the state to the tool.
  if (record && !record->pending) {
    tool_->SetCancelButtonEnabled(true);
    tool_->CancelButton_Click();
    tool_->SetMakeButtonEnabled(false);
    tool_->SetCancelButtonEnabled(false);
    tool_->LdOpUndoCheck();
    if (other_picture) LoadSnapshot(record->snapshot);
  } else if (record) {
    if (other_picture) LoadSnapshot(record->snapshot);
    tool_->LdOpUndo(record->state);
  }
  restoring_ = false;
  view_.HistoryChanged();
}

bool EditSession::Undo(bool to_previous_picture) {
  if (!history_ || !history_->can_undo()) return false;
  Restore(to_previous_picture ? history_->BackToPreviousPicture() : history_->StepBack());
  return true;
}

bool EditSession::Redo(bool to_next_picture) {
  if (!history_ || !history_->can_redo()) return false;
  Restore(to_next_picture ? history_->ForwardToNextPicture() : history_->StepForward());
  return true;
}

void EditSession::SetCurrentTool(int tool_no, ToolWindow* tool) {
  tool_no_ = tool_no;
  // A null tool falls back to NoTool, so tool_ is never null.
  tool_ = tool ? tool : no_tool_.get();
}

void EditSession::RecordToolState() {
  if (!history_ || !picture_) return;
  SaveOpRecord(*history_, tool_no_, *tool_, restoring_);
  view_.HistoryChanged();
}

PendingOutcome EditSession::AskApplyPending(bool ask) {
  // While a record is restored, or when the tool has neither an enabled Make button nor pending
  // text, no question is asked.
  if (restoring_ || (!tool_->MakeButtonEnabled() && !tool_->TextPending()))
    return PendingOutcome::NothingPending;
  // Without ask, the answer is taken as No, so the pending result is dropped through Cancel.
  const Answer a =
      ask ? dialogs_.Message(dialog_parent_, {ApplyPendingQuestion(), MessageIcon::Question,
                                              MessageButtons::YesNoCancel})
          : Answer::No;
  if (a == Answer::Cancel) return PendingOutcome::Cancelled;
  if (a == Answer::Yes) {
    tool_->MakeButton_Click();
    return PendingOutcome::Applied;
  }
  tool_->CancelButton_Click();
  return PendingOutcome::Dropped;
}

bool EditSession::AskSaveEdited(SaveQuestion wording, bool ask) {
  // Without ask, edits or a picture, there is nothing to ask, and the caller goes on.
  if (!ask || !edited_ || !picture_) return false;
  const Answer a = dialogs_.Message(
      dialog_parent_,
      {SaveEditedQuestion(wording), MessageIcon::Question, MessageButtons::YesNoCancel});
  if (a == Answer::Cancel) return true;
  // Yes saves first; a save that did not happen (cancelled or failed) stops
  // the caller, or the edits would be dropped unsaved.
  if (a == Answer::Yes) return !view_.Save();
  return false;
}

}  // namespace kelmarin
