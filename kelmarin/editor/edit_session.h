// The editing session behind the editor's windows: the open picture and
// where it came from, its edited mark, its history on disk, the tool in
// charge, and the decisions that span windows (applying an operation, undo
// and redo, the pending-tool and save questions). No widgets: the windows
// show what it holds and hear of its changes through SessionView.
#pragma once

#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "batch/dib_image.h"
#include "editor_seams.h"
#include "picture_origin.h"
#include "tool_window.h"
#include "undo_store.h"
#include "widgets/dialogs.h"

class QWidget;

namespace kelmarin {

// What the session tells the windows that show it.
class SessionView {
 public:
  virtual ~SessionView() = default;
  // New pixels: the views shown again, keeping their zoom.
  virtual void PictureChanged() {}
  // The history moved: the undo and redo buttons.
  virtual void HistoryChanged() {}
  // A restored record brought another picture size: the caption.
  virtual void PictureSizeChanged() {}
  // A restored record of another tool brings that tool back first.
  virtual void SelectTool(int tool_no) { (void)tool_no; }
  // The save flow (dialogs, files); false when nothing was saved.
  virtual bool Save() { return false; }
};

// How the pending-tool question ended.
enum class PendingOutcome { NothingPending, Applied, Dropped, Cancelled };

// The size a quick resize makes: a percentage of the picture, or a fixed
// size; whether it enlarges (bilinear) or shrinks (area average). Nothing
// when the size is empty.
struct QuickResizeTarget {
  int width = 0, height = 0;
  bool enlarge = false;
};
std::optional<QuickResizeTarget> QuickResizeSize(int picture_width, int picture_height, int percent,
                                                 int width, int height);

class EditSession {
 public:
  // dialogs and dialog_parent: where the questions are asked.
  EditSession(SessionView& view, Dialogs& dialogs, QWidget* dialog_parent);
  ~EditSession();

  const DibImage& picture() const { return picture_; }
  bool picture_open() const { return static_cast<bool>(picture_); }
  // The path the picture is shown under (a pasted picture names itself).
  const QString& path() const { return path_; }
  const PictureOrigin& origin() const { return origin_; }
  bool edited() const { return edited_; }
  UndoStore* history() const { return history_.get(); }
  int tool_no() const { return tool_no_; }
  ToolWindow* tool() const { return tool_; }
  // While a record is being restored no new record is written.
  bool restoring() const { return restoring_; }

  // A fresh history in folder (ClearUndoFolder at every open and paste);
  // made again when the undo setting changed.
  void ClearHistory(const QString& folder, bool enabled);
  // Where the history asks for free disk space (tests: a disk that fills).
  void set_drive_space_query(DriveSpaceQuery query, const QString& folder, bool enabled);

  // A picture just opened or pasted: its first snapshot, not edited.
  void Begin(DibImage picture, PictureOrigin origin, const QString& shown_path);
  // The first record of the tool in charge (after the tool was set up).
  void RecordOpening();
  // The pixels go (a new picture is being read); the path stays.
  void DropPicture() { picture_.Reset(); }
  // No picture any more.
  void Close();

  // An applied operation: the pixels change, a snapshot and a record of
  // the current tool are stored. False when op failed. whole_picture: the
  // whole picture scaled or turned, nothing cut, added or painted.
  bool Apply(const std::function<bool(DibImage&)>& op, bool whole_picture = false);
  // An instant turn or flip: kept even when undone (at worst a JPEG of it
  // loses the Exif preview).
  void MarkTurned() { origin_.turned = true; }
  // A change that is not an operation on the pixels (the resolution).
  void MarkEdited() { edited_ = true; }
  void MarkSaved() { edited_ = false; }

  // Undo and redo by one step, or to the previous or next picture; false
  // when there was no step to take.
  bool Undo(bool to_previous_picture);
  bool Redo(bool to_next_picture);

  // The tool window in charge (null: none holds anything pending).
  void SetCurrentTool(int tool_no, ToolWindow* tool);
  // A settled change of the tool's settings: a record when the state differs.
  void RecordToolState();

  // A pending result of the tool in charge: applied, dropped, or the
  // caller stops. ask: the question is wanted; without it the result is
  // dropped.
  PendingOutcome AskApplyPending(bool ask);
  // An edited picture about to be left: true when the caller must stop
  // (Cancel, or a save that did not happen). ask: the question is wanted.
  bool AskSaveEdited(SaveQuestion wording, bool ask);

 private:
  // The open picture as the history's next snapshot.
  void SaveSnapshot();
  // Shows a record's picture when it names another snapshot than the one
  // on screen, and the tool's state.
  void Restore(const std::optional<OpRecord>& record);
  void LoadSnapshot(const QString& name);

  SessionView& view_;
  Dialogs& dialogs_;
  QWidget* dialog_parent_;
  DibImage picture_;
  QString path_;
  PictureOrigin origin_;
  bool edited_ = false;
  std::unique_ptr<UndoStore> history_;
  DriveSpaceQuery drive_space_ = QueryDriveSpace;
  int tool_no_ = 0;
  ToolWindow* tool_ = nullptr;
  std::unique_ptr<ToolWindow> no_tool_;
  bool restoring_ = false;
};

}  // namespace kelmarin
